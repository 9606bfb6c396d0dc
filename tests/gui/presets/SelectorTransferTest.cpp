// The preset selector in drags and drops: the items it drags out, the promised zip archive, the drop
// feedback and where a drop leaves the list scrolled.
#include "SelectorFixture.h"

#include "content/ZQ_FileArchive.h"
#include "formats/common/ZQ_DragDrop.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_ClipboardType.h"

#include <boost/filesystem/operations.hpp>
#include <zip.h>

#include <fstream>
#include <utility>

namespace
{
namespace fs = boost::filesystem;

class SelectorTransferTest : public SelectorFixture
{
  protected:
    // A press with these modifiers on the selected A03 arms the drag; the selector then fills the
    // clipboard as the system drag starts.
    ZQ_Clipboard::Clipboard dragFromA03(int32_t modifiers)
    {
        click(verticalCell(0, 1));
        click(verticalCell(0, 3), 1);
        click(verticalCell(0, 2), modifiers);
        ZQ_Clipboard::Clipboard clipboard;
        vertical->fillClipboard(clipboard);
        return clipboard;
    }
    // The session of a drag of the files from that source, over the vertical selector.
    ZQ_DragDrop::Session& dragOf(const std::vector<fs::path>& files, ZQ_Clipboard::Initiator* source)
    {
        ZQ_DragDrop::Session& session = editor.getViewMan().getDragSession();
        ZQ_DragDrop::SessionCore& core = *session.getCore();
        core.reset();
        ZQ_Clipboard::Paths paths;
        for (const fs::path& file : files)
            paths.push_back(ZQ_FilesystemSupport::toStdPath(file));
        core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, paths, ZQ_Clipboard::kTypePluginPreset);
        core.clipboard.initiator = source;
        core.clipboard.offeredOperations = ZQ_DragDrop::Copy | ZQ_DragDrop::CopyInto;
        core.state = ZQ_DragDrop::SessionCore::Dragging;
        core.x = 100;
        core.y = 50;
        return session;
    }
    static std::vector<std::string> members(const fs::path& archive)
    {
        std::vector<std::string> names;
        zip* opened = ZQ_FileArchive::openZipArchive(archive, 0);
        if (!opened) return names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(opened, 0); ++i)
            names.emplace_back(zip_get_name(opened, zip_uint64_t(i), 0));
        zip_discard(opened);
        return names;
    }
};

// A view of another kind: it drags no presets of this list's module.
struct OtherModuleView : ZQ_Clipboard::Initiator
{
    void collectItems(std::vector<ZQ_Clipboard::Item>&) override {}
    uint32_t getAllowedOperations() override { return ZQ_DragDrop::Copy; }
    void filesMovedAway(const std::vector<std::filesystem::path>&, bool) override {}
};
} // namespace

TEST_F(SelectorTransferTest, TheSelectedFilesDragOutInSelectionOrder)
{
    const ZQ_Clipboard::Clipboard clipboard = dragFromA03(0);
    EXPECT_EQ(clipboard.initiator, vertical);
    EXPECT_EQ(clipboard.offeredOperations, 55u);
    ASSERT_EQ(clipboard.items.size(), 1u);
    const ZQ_Clipboard::Item& item = clipboard.items.front();
    EXPECT_EQ(item.fileType, ZQ_Clipboard::kTypePluginPreset);
    EXPECT_FALSE(item.promised);
    const auto& paths = boost::get<ZQ_Clipboard::Paths>(item.payload);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].filename(), "A02.qmp");
    EXPECT_EQ(paths[2].filename(), "A04.qmp");
    EXPECT_EQ(boost::any_cast<ZQ_Clipboard::DropSource>(item.getUserData("DropSource")), 2);
    EXPECT_EQ(boost::any_cast<std::string>(item.getUserData("ShortModuleType")), "main");
    EXPECT_EQ((boost::any_cast<std::vector<std::pair<float, float>>>(item.getUserData("PathItemPositions")).size()),
              3u);
}

// Out of the editor: the selector pictures nothing, and files the target moved away leave the list.
TEST_F(SelectorTransferTest, ADragOutHasNoPictureAndFilesTheTargetMovedAwayLeaveTheList)
{
    click(verticalCell(0, 1));
    const ZQ_OffscreenWindows::Drag* drag = dragOutOfTheEditor(verticalCell(0, 1));
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->image.pixels.empty());
    ASSERT_TRUE(drag->uriList);
    const ZQ_Clipboard::Paths dragged = ZQ_DragDrop::pathsFromUriList(*drag->uriList);
    ASSERT_EQ(dragged.size(), 1u);
    const fs::path moved = ZQ_FilesystemSupport::toBoostPath(dragged[0]);
    ASSERT_NE(presets().findPresetItemIndex(moved).item, nullptr);
    fs::remove(moved);
    endDragOut(verticalCell(0, 1), ZQ_DropMove);
    paint();
    EXPECT_EQ(presets().findPresetItemIndex(moved).item, nullptr);
}

TEST_F(SelectorTransferTest, ShiftAndAltPromiseAZipOfTheSelectionUnderAFreeName)
{
    const ZQ_Clipboard::Clipboard clipboard = dragFromA03(1 | 8);
    ASSERT_EQ(clipboard.items.size(), 1u);
    const ZQ_Clipboard::Item& item = clipboard.items.front();
    EXPECT_TRUE(item.promised);
    EXPECT_EQ(item.fileType, ZQ_Clipboard::kTypeZipArchive);
    EXPECT_EQ(boost::any_cast<std::string>(item.getUserData("DropName")), "Presets.zip");

    const fs::path desktop = tmp / "Desktop";
    fs::create_directories(desktop);
    std::ofstream((desktop / "Presets.zip").native()) << "taken";
    std::ofstream((desktop / "Presets 1.zip").native()) << "taken";
    const ZQ_Clipboard::Paths made = item.getFiles(ZQ_FilesystemSupport::toStdPath(desktop));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().filename(), "Presets 2.zip");
    EXPECT_EQ(members(desktop / "Presets 2.zip"), (std::vector<std::string>{"A02.qmp", "A03.qmp", "A04.qmp"}));
}

TEST_F(SelectorTransferTest, TheArchiveNumbersSameNamesAndLeavesNothingWhenAFileIsMissing)
{
    std::vector<fs::path> files;
    for (const char* folder : {"x", "y", "z"})
    {
        files.push_back(tmp / folder / "Pad.qmp");
        writePreset(files.back(), 1, folder);
    }
    EXPECT_TRUE(vertical->writeZipArchive(tmp / "pads.zip", files));
    EXPECT_EQ(members(tmp / "pads.zip"), (std::vector<std::string>{"Pad.qmp", "Pad 2.qmp", "Pad 3.qmp"}));

    files.insert(files.begin() + 1, tmp / "gone.qmp");
    EXPECT_FALSE(vertical->writeZipArchive(tmp / "part.zip", files));
    EXPECT_FALSE(fs::exists(tmp / "part.zip")) << "no archive of part of the files";
}

TEST_F(SelectorTransferTest, DropsOfThisModulesPresetsGoIntoTheFolderAndScrollOnlyToHiddenOnes)
{
    OtherModuleView other;
    EXPECT_EQ(vertical->dragOver(dragOf({local / "Bank B/B1.qmp"}, &other)).message, "Not Allowed");
    EXPECT_NE(vertical->dragOver(dragOf({local / "Bank B/B1.qmp"}, vertical)).message, "Not Allowed");

    // Row 12 lies below the ten rows shown, though two columns show twenty presets.
    ASSERT_EQ(vertical->getFirst(), 0);
    ZQ_DragDrop::Session& hidden = dragOf({bankA(12)}, vertical);
    vertical->dragOver(hidden);
    EXPECT_TRUE(vertical->drop(hidden));
    paint();
    EXPECT_EQ(vertical->getFirst(), 2) << "scrolled to A12";

    ZQ_DragDrop::Session& visible = dragOf({bankA(4)}, vertical);
    vertical->dragOver(visible);
    EXPECT_TRUE(vertical->drop(visible));
    paint();
    EXPECT_EQ(vertical->getFirst(), 2) << "A04 is shown";
    editor.getViewMan().getDragSession().getCore()->reset();
}
