#include "DragTestViewMan.h"
#include "support/CapturedLog.h"

#include "formats/common/ZQ_DropTarget.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

namespace
{
class DropTargetTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_WindowBackend::setCurrent(&windows);
        host = windows.createHostWindow(0, 400, 300);
        window = std::make_unique<ZQ_WindowsWindow>(400, 300, host, &viewMan);
        handle = window->getHandle();
    }
    void TearDown() override
    {
        window.reset();
        ZQ_WindowBackend::setCurrent(nullptr);
    }
    ZQ_DragDrop::SessionCore& core() { return *viewMan.getDragSession().getCore(); }
    // A view of the editor starts dragging the initiator's items; the pointer then leaves the window.
    void dragOut()
    {
        core().state = ZQ_DragDrop::SessionCore::Armed;
        core().clipboard.initiator = &initiator;
        ZQ_WindowEvent move;
        move.type = ZQ_WindowEvent::MouseMove;
        move.x = 450;
        move.y = 20;
        move.state = ZQ_WindowEvent::LeftButton;
        windows.inject(handle, move);
    }

    ZQ_OffscreenWindows windows;
    uintptr_t host = 0;
    DetachedBridge bridge;
    DragTestViewMan viewMan{&bridge};
    TestInitiator initiator;
    std::unique_ptr<ZQ_WindowsWindow> window;
    uintptr_t handle = 0;
};
} // namespace

TEST_F(DropTargetTest, TheWindowRegistersItsTargetAndRemovesItWhenItGoes)
{
    EXPECT_EQ(windows.getDropTarget(handle), window->getDropTarget());
    window.reset();
    EXPECT_EQ(windows.getDropTarget(handle), nullptr);
}

TEST_F(DropTargetTest, AnOutsideDragOffersItsActionsAndDropsWhatTheReceiverAccepts)
{
    struct Case
    {
        uint32_t allowed;
        uint32_t accepted;
        uint32_t keys;
        uint32_t offered;
        uint32_t effect;
    };
    for (const Case& c :
         {Case{ZQ_DropCopy, 4, 0, 1 | 4, ZQ_DropCopy}, Case{ZQ_DropCopy, 16, 0, 1 | 4, ZQ_DropNone},
          Case{ZQ_DropCopy | ZQ_DropMove, 7, 0, 1 | 2 | 4, ZQ_DropMove},
          Case{ZQ_DropCopy | ZQ_DropMove, 7, ZQ_WindowEvent::Control, 1 | 2 | 4, ZQ_DropCopy},
          Case{ZQ_DropLink, 8, ZQ_WindowEvent::Shift, 1 | 8, ZQ_DropNone}}) // link is never preferred
    {
        viewMan.accepted = c.accepted;
        viewMan.drops = 0;
        ZQ_NativeDropTarget* target = windows.getDropTarget(handle);
        target->dragEnter(std::string("file:///presets/Warm%20Echo.qmp\r\nfile:///presets/b.qmp\r\n"),
                          c.allowed, c.keys, 10, 20);
        EXPECT_EQ(viewMan.enteredFiles, (ZQ_Clipboard::Paths{"/presets/Warm Echo.qmp", "/presets/b.qmp"}));
        EXPECT_EQ(viewMan.offered, c.offered);
        EXPECT_EQ(target->dragOver(c.keys, 10, 20), c.effect) << "accepted " << c.accepted;
        EXPECT_EQ(viewMan.lastKeyFlags, c.keys & 7u);
        EXPECT_EQ(core().x, 10.0f);
        EXPECT_EQ(target->drop(c.keys, 10, 20), c.effect);
        EXPECT_EQ(viewMan.drops, 1);
        EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
        EXPECT_TRUE(core().clipboard.items.empty());
    }
}

TEST_F(DropTargetTest, TheFeedbackShowsBesideThePointerUntilTheDragLeaves)
{
    viewMan.accepted = 4;
    ZQ_NativeDropTarget* target = windows.getDropTarget(handle);
    target->dragEnter(std::nullopt, ZQ_DropCopy, 0, 5, 5);
    EXPECT_TRUE(viewMan.enteredFiles.empty());
    target->dragOver(0, 5, 5);
    EXPECT_EQ(window->getDropTarget()->getDropDescription().text, "Drop on Presets");
    EXPECT_EQ(window->getDropTarget()->getDropDescription().imageType, 1);
    target->dragLeave();
    EXPECT_EQ(window->getDropTarget()->getDropDescription().imageType, -1);
    EXPECT_EQ(viewMan.leaves, 1);
    EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
}

TEST_F(DropTargetTest, WithoutAStatusDisplayTheDescriptionIsSetButShownNowhere)
{
    ZQ_DragDrop::DropDescription description;
    EXPECT_FALSE(ZQ_DragDrop::setClipboardSymbolAndText(viewMan, description, 6, "Move into %1", "Pads"));
    EXPECT_EQ(description.imageType, 6);
    EXPECT_EQ(description.text, "Move into Pads");
    ZQ_DragDrop::clearClipboardSymbolAndText(viewMan, description);
    EXPECT_EQ(description.imageType, -1);
    EXPECT_EQ(description.text, "");
}

TEST_F(DropTargetTest, AViewsDragLeavingTheWindowRunsAsASystemDragOfItsFiles)
{
    const std::filesystem::path promises =
        std::filesystem::temp_directory_path() / "com.q-vo.clipboard-promises";
    struct Case
    {
        const char* name;
        ZQ_Clipboard::Item item;
        uint32_t performed;
        bool moved;
        std::filesystem::path pictured; // empty: the drag's own item
    };
    const ZQ_Clipboard::Paths files{"/presets/a.qmp", "/presets/b c.qmp"};
    for (const Case& c :
         {Case{"files moved", {ZQ_Clipboard::filesType, files}, ZQ_DropMove, true, files[0]},
          Case{"files copied", {ZQ_Clipboard::filesType, files}, ZQ_DropCopy, false, files[0]},
          Case{"promised moved", {ZQ_Clipboard::filesType, &initiator, 0, true}, ZQ_DropMove, false, {}},
          Case{"no files", {3, ZQ_Clipboard::Bytes{1, 2}}, ZQ_DropMove, false, {}}})
    {
        initiator.items = {c.item};
        initiator.moved.clear();
        initiator.described.clear();
        dragOut();
        const ZQ_OffscreenWindows::Drag* drag = windows.getDrag(handle);
        ASSERT_NE(drag, nullptr) << c.name;
        EXPECT_EQ(drag->allowedEffects, uint32_t(ZQ_DropMove | ZQ_DropCopy | ZQ_DropLink));
        EXPECT_EQ(initiator.described, std::vector<std::filesystem::path>{c.pictured}) << c.name;
        const std::string pictureText = c.pictured.empty() ? "own item" : c.pictured.filename().string();
        EXPECT_EQ(drag->image.width, int32_t(pictureText.size())) << "the picture the initiator described";
        EXPECT_EQ(drag->image.height, 4);
        EXPECT_TRUE(window->getDropTarget()->isInSystemDrag());
        EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Dragging);
        ZQ_Clipboard::Paths dragged =
            drag->uriList ? ZQ_DragDrop::pathsFromUriList(*drag->uriList) : ZQ_Clipboard::Paths{};
        if (c.item.promised)
        {
            ASSERT_EQ(dragged.size(), 1u) << c.name;
            EXPECT_EQ(dragged[0].parent_path().parent_path(), promises);
            EXPECT_TRUE(std::filesystem::exists(dragged[0])) << "produced before the drag starts";
        }
        else if (c.item.type == ZQ_Clipboard::filesType)
            EXPECT_EQ(dragged, files);
        else
            EXPECT_FALSE(drag->uriList) << "items without files drag with no uri-list";

        ASSERT_TRUE(windows.finishDrag(handle, c.performed));
        EXPECT_EQ(initiator.moved.size(), c.moved ? 1u : 0u) << c.name;
        if (c.moved)
        {
            EXPECT_EQ(initiator.moved[0], std::make_pair(files, false));
        }
        if (c.item.promised)
        {
            EXPECT_FALSE(std::filesystem::exists(dragged[0].parent_path())) << "removed after the finish";
        }
        EXPECT_FALSE(window->getDropTarget()->isInSystemDrag());
        EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
    }
}

TEST_F(DropTargetTest, TheEditorsOwnDragDroppedOnItselfKeepsItsSessionUntilTheEnd)
{
    const ZQ_Clipboard::Paths files{"/presets/a.qmp"};
    initiator.items = {{ZQ_Clipboard::filesType, files}};
    viewMan.accepted = 2;
    dragOut();
    ZQ_NativeDropTarget* target = windows.getDropTarget(handle);
    ASSERT_NE(windows.getDrag(handle), nullptr);
    target->dragEnter(windows.getDrag(handle)->uriList, ZQ_DropMove | ZQ_DropCopy, 0, 30, 30);
    EXPECT_EQ(viewMan.enters, 0) << "the session is the editor's own, not a new one";
    EXPECT_EQ(target->dragOver(0, 30, 30), uint32_t(ZQ_DropMove));
    EXPECT_EQ(target->drop(0, 30, 30), uint32_t(ZQ_DropMove));
    EXPECT_EQ(core().clipboard.items.size(), 1u) << "kept until the system drag ends";
    windows.finishDrag(handle, ZQ_DropMove);
    ASSERT_EQ(initiator.moved.size(), 1u);
    EXPECT_EQ(initiator.moved[0], std::make_pair(files, true));
    EXPECT_TRUE(core().clipboard.items.empty());
}

TEST_F(DropTargetTest, AFileItemWithoutPathsEndsTheDragWithALogLine)
{
    initiator.items = {{ZQ_Clipboard::filesType, std::string("not paths")}};
    startLogCapture();
    dragOut();
    const std::string log = capturedLog();
    EXPECT_EQ(windows.getDrag(handle), nullptr);
    EXPECT_NE(log.find("Error: performSystemDrag - boost::bad_get: failed value get using boost::get"),
              std::string::npos);
    EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
}

TEST_F(DropTargetTest, TheClipboardCarriesTextsAndFiles)
{
    ZQ_NativeWindow& native = *window->getNativeWindow();
    ZQ_Clipboard::copyToSystem(
        native, {{0, std::string("Grüße")}, {ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{"/a b"}}}, false);
    std::vector<ZQ_Clipboard::Item> pasted = ZQ_Clipboard::pasteFromSystem(native, false);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(boost::get<ZQ_Clipboard::Paths>(pasted[0].payload), ZQ_Clipboard::Paths{"/a b"});
    EXPECT_EQ(boost::any_cast<ZQ_Clipboard::DropSource>(pasted[0].getUserData("DropSource")), 0);
    EXPECT_EQ(boost::get<std::string>(pasted[1].payload), "Grüße");
    EXPECT_TRUE(ZQ_Clipboard::pasteFromSystem(native, true).empty())
        << "the selected text is another clipboard";
}
