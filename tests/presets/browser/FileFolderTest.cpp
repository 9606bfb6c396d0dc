#include "BrowserFixture.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/database/PresetFormat.h"

using namespace browser_fixture;

namespace
{
class FileFolderTest : public BrowserFixture
{
  protected:
    // A drag of one file item of that clipboard type over the folder.
    ZQ_DragDrop::Feedback feedbackFor(PresetFolder* target, int32_t type, std::vector<fs::path> paths,
                                      uint32_t offered = ZQ_DragDrop::Move | ZQ_DragDrop::Copy,
                                      uint32_t keys = 0, bool promised = false)
    {
        ZQ_Clipboard::Paths files;
        for (const fs::path& path : paths)
            files.push_back(path.native());
        core.clipboard.items.clear();
        if (promised)
            core.clipboard.items.emplace_back(ZQ_Clipboard::filesType,
                                              static_cast<ZQ_Clipboard::Promiser*>(nullptr), type, true);
        else
            core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, files, type);
        core.clipboard.offeredOperations = offered;
        core.keyFlags = keys;
        return target->getDropFeedback(session);
    }

    ZQ_DragDrop::SessionCore core;
    ZQ_DragDrop::Session session{&core};
};

std::vector<std::string> namesOf(const std::vector<PresetListItem>& items)
{
    std::vector<std::string> names;
    for (const PresetListItem& item : items)
        names.push_back(item.displayName.empty() ? item.record->name : item.displayName);
    return names;
}
} // namespace

TEST_F(FileFolderTest, DraggedFoldersProposeDuplicateCopyOrMoveByWhereTheyLand)
{
    makeList();
    PresetFolder* soft = keys->findFolderByName("Soft", true);
    struct Case
    {
        const char* what;
        PresetFolder* target;
        fs::path dragged;
        int32_t count;
        const char* text;
        int32_t operation;
    } cases[] = {
        {"onto its own parent", local, library / "Local/Keys", 1, "Duplicate", ZQ_DragDrop::Copy},
        {"onto itself", keys, library / "Local/Keys", 0, "Not Allowed", 0},
        {"onto its own subfolder", soft, library / "Local/Keys", 1, "Copy To %1", ZQ_DragDrop::Copy},
        {"onto a sibling", bass, library / "Local/Keys", 1, "Move To %1", ZQ_DragDrop::Move},
        {"with a trailing separator", bass, library / "Local/Keys/", 1, "Move To %1", ZQ_DragDrop::Move},
    };
    for (const Case& c : cases)
    {
        const ZQ_DragDrop::Feedback feedback = feedbackFor(c.target, ZQ_Clipboard::kTypeFolder, {c.dragged});
        EXPECT_EQ(feedback.code, c.count) << c.what;
        EXPECT_EQ(feedback.message, c.text) << c.what;
        EXPECT_EQ(feedback.operation, c.operation) << c.what;
        EXPECT_EQ(feedback.insert,
                  feedback.message.find("%1") != std::string::npos ? c.target->getTitle() : "")
            << c.what;
    }
}

TEST_F(FileFolderTest, AFolderMayMoveIntoASubfolderOfASiblingThatSharesItsNamesStart)
{
    makeList();
    fs::create_directories(library / "Local/Pads/Sub");
    fs::create_directories(library / "Local/Pad");
    local->scanSubFolders();
    PresetFolder* sub = local->findFolderByName("Sub", true);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(feedbackFor(sub, ZQ_Clipboard::kTypeFolder, {library / "Local/Pad"}).operation,
              ZQ_DragDrop::Move);
    EXPECT_EQ(feedbackFor(sub, ZQ_Clipboard::kTypeFolder, {library / "Local/Pads"}).operation,
              ZQ_DragDrop::Copy);

    struct Case
    {
        const char* folder;
        const char* dragged;
        bool inside;
    } cases[] = {
        {"/x/Pads/Sub", "/x/Pad", false},   {"/x/Pads/Sub", "/x/Pads", true},
        {"/x/Pads/Sub/", "/x/Pads/", true}, {"/x/Pads/Sub/Deep", "/x/Pads", true},
        {"/x/Pads", "/x/Pads", false},      {"/x/Other", "/x/Pads", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isInsideDraggedFolder(c.folder, c.dragged), c.inside) << c.folder << " / " << c.dragged;
}

TEST_F(FileFolderTest, PresetsProposeMoveOrCopyByWhereTheyLieAndTheModifier)
{
    makeList();
    const std::vector<fs::path> bassPresets{library / "Local/Bass/Lead.qmp",
                                            library / "Local/Bass/Pad 2.qmp"};
    struct Case
    {
        const char* what;
        PresetFolder* target;
        uint32_t offered;
        uint32_t keys;
        int32_t count;
        const char* text;
        int32_t operation;
    } cases[] = {
        {"all already here, move offered", bass, ZQ_DragDrop::Move | ZQ_DragDrop::Copy, 0, 0, "Not Allowed",
         0},
        {"all already here, with the modifier", bass, ZQ_DragDrop::Move | ZQ_DragDrop::Copy,
         ZQ_DragDrop::ControlKey, 2, "Duplicate", ZQ_DragDrop::Copy},
        {"all already here, copy only", bass, ZQ_DragDrop::Copy, 0, 2, "Duplicate", ZQ_DragDrop::Copy},
        {"elsewhere, move offered", keys, ZQ_DragDrop::Move | ZQ_DragDrop::Copy, 0, 2, "Move To %1",
         ZQ_DragDrop::Move},
        {"elsewhere, with the modifier", keys, ZQ_DragDrop::Move | ZQ_DragDrop::Copy, ZQ_DragDrop::ControlKey,
         2, "Copy To %1", ZQ_DragDrop::Copy},
        {"neither offered", keys, 0, 0, 0, "Not Allowed", 0},
    };
    for (const Case& c : cases)
    {
        const ZQ_DragDrop::Feedback feedback =
            feedbackFor(c.target, ZQ_Clipboard::kTypePluginPreset, bassPresets, c.offered, c.keys);
        EXPECT_EQ(feedback.code, c.count) << c.what;
        EXPECT_EQ(feedback.message, c.text) << c.what;
        EXPECT_EQ(feedback.operation, c.operation) << c.what;
    }
    const ZQ_DragDrop::Feedback hosted =
        feedbackFor(keys, ZQ_Clipboard::kTypeHostFormatPreset, {library / "Local/Bass/Shared.fxp"});
    EXPECT_EQ(hosted.message, "Move To %1") << "this product's presets in a host format alone";
    EXPECT_EQ(hosted.code, 1);
    const ZQ_DragDrop::Feedback promised = feedbackFor(keys, ZQ_Clipboard::kTypePluginPreset, {},
                                                       ZQ_DragDrop::Move | ZQ_DragDrop::Copy, 0, true);
    EXPECT_EQ(promised.code, 1);
    EXPECT_EQ(promised.message, "Copy To %1");
}

TEST_F(FileFolderTest, AZipArchiveProposesToUnpackAndAPluginListAsksWithoutThrowing)
{
    for (int32_t kind : {PresetListPlugin, PresetListPluginAlt})
    {
        makeList(kind);
        const ZQ_DragDrop::Feedback feedback = feedbackFor(
            bass, ZQ_Clipboard::kTypeZipArchive, {tmp / "Pack.zip"}, ZQ_DragDrop::OfferedFromOutside);
        EXPECT_EQ(feedback.code, 1) << kind;
        EXPECT_EQ(feedback.message, "Unpack In %1") << kind;
        EXPECT_EQ(feedback.insert, "Bass") << kind;
        EXPECT_EQ(feedback.operation, ZQ_DragDrop::OfferedFromOutside) << kind;
        EXPECT_EQ(
            feedbackFor(bass, ZQ_Clipboard::kTypeZipArchive, {}, ZQ_DragDrop::OfferedFromOutside, 0, true)
                .message,
            "Not Allowed")
            << "a promised archive is not unpacked";
    }
}

TEST_F(FileFolderTest, TheTopOfTheTreeStaysInPlace)
{
    makeList();
    fs::create_directories(library / "Local/MIDI Programs");
    fs::create_directories(library / "Local/A/B/C/D/E");
    local->scanSubFolders();
    bass = static_cast<PresetFSFolder*>(local->findFolderByName("Bass", true)); // made again
    PresetFileFolder* midi = static_cast<PresetFileFolder*>(local->findFolderByName("MIDI Programs", true));
    PresetFileFolder* six = static_cast<PresetFileFolder*>(local->findFolderByName("E", true));
    ASSERT_EQ(six->getLevel(), 6);
    struct Case
    {
        const char* what;
        PresetFileFolder* folder;
        bool rename, move, remove, subFolder;
    } cases[] = {
        {"level 1", local, false, false, false, true},
        {"level 2", bass, true, true, true, true},
        {"MIDI Programs", midi, false, true, true, true},
        {"level 6", six, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.folder->canRename(), c.rename) << c.what;
        EXPECT_EQ(c.folder->canMove(), c.move) << c.what;
        EXPECT_EQ(c.folder->canDelete(), c.remove) << c.what;
        EXPECT_EQ(c.folder->canCreateSubFolder(), c.subFolder) << c.what;
    }
    fs::remove_all(library / "Local/Bass");
    EXPECT_FALSE(bass->canRename() || bass->canMove() || bass->canDelete() || bass->canCreateSubFolder())
        << "a vanished directory allows nothing";
}

TEST_F(FileFolderTest, DroppedFoldersSkipHiddenFilesAndRefuseUnknownOnes)
{
    makeList();
    writeFile(tmp / "Drop/Good.qmp");
    writeFile(tmp / "Drop/.notes", "plain text");
    EXPECT_TRUE(validateDroppedFolders({tmp / "Drop"}, "ZOF2", "main"));
    answerAll();
    EXPECT_TRUE(dialogs.boxes.empty());

    writeFile(tmp / "Drop/Deeper/notes", "plain text");
    EXPECT_FALSE(validateDroppedFolders({tmp / "Drop"}, "ZOF2", "main"));
    answerAll();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Drag & Drop Error");
    EXPECT_EQ(dialogs.boxes[0].text, "Folder contains files of unknown format.");
    EXPECT_EQ(dialogs.boxes[0].buttons, ZQ_Dialog::Buttons::Ok);

    struct Case
    {
        std::string content;
        const char* folderText;
        const char* presetText;
    } cases[] = {
        {"#ZQ=Other\n#cm=main\nvalue=1\n", "Folder contains presets designed for a different product.",
         "Presets in drag are designed for a different product."},
        {"#ZQ=ZOF2\n#cm=LFO1\nvalue=1\n", "Folder contains presets designed for a different module.",
         "Presets in drag are designed for a different module."},
        {"", "Folder files can't be accessed.", "Files can't be accessed."},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(tmp / "Drop");
        writeFile(tmp / "Drop/Lead.qmp", c.content);
        dialogs.boxes.clear();
        EXPECT_FALSE(validateDroppedFolders({tmp / "Drop"}, "ZOF2", "main"));
        ZQ_Clipboard::Item item(ZQ_Clipboard::filesType,
                                ZQ_Clipboard::Paths{(tmp / "Drop/Lead.qmp").native()},
                                ZQ_Clipboard::kTypePluginPreset);
        EXPECT_FALSE(validateDroppedPresets(*list, item));
        answerAll();
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[0].text, c.folderText);
        EXPECT_EQ(dialogs.boxes[1].text, c.presetText);
    }
}

TEST_F(FileFolderTest, PresetsSortNaturallyWithIdsInDirectoryOrder)
{
    makeList();
    std::vector<std::string> directoryOrder;
    for (const fs::directory_entry& entry : fs::directory_iterator(library / "Local/Bass"))
        if (isPresetFileOfAnyFormat(entry.path())) directoryOrder.push_back(entry.path().stem().string());
    const std::vector<PresetListItem> items = bass->getPresets();
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"Lead", "Pad 2", "Pad 10"}));
    for (const PresetListItem& item : items)
    {
        const auto at = std::find(directoryOrder.begin(), directoryOrder.end(), item.record->name);
        EXPECT_EQ(item.record->presetID, at - directoryOrder.begin()) << item.record->name;
        EXPECT_EQ(item.record->browserPath.string(), "\\Local\\Bass");
        EXPECT_EQ(item.folder, bass);
    }
    EXPECT_EQ(bass->countPresets(), 3);
    EXPECT_TRUE(bass->hasPresets());
    EXPECT_FALSE(keys->hasPresets());
}

TEST_F(FileFolderTest, EachListKindListsOnlyItsFiles)
{
    struct Case
    {
        int32_t kind;
        std::vector<std::string> names;
    } cases[] = {
        {PresetListTuning, {"Scale"}},
        {PresetListModule, {"Lead", "Pad 2", "Pad 10"}},
        {PresetListPlugin, {"Lead", "Pad 2", "Pad 10", "Shared (VST)"}},
    };
    for (const Case& c : cases)
    {
        writeFile(library / "Local/Bass/Shared.fxp");
        makeList(c.kind);
        EXPECT_EQ(namesOf(bass->getPresets()), c.names) << c.kind;
    }
}

TEST_F(FileFolderTest, AVanishedDirectoryListsNothingAndAsksForARefresh)
{
    makeList();
    fs::remove_all(library / "Local/Bass");
    EXPECT_TRUE(bass->getPresets().empty());
    EXPECT_FALSE(bass->hasPresets());
    EXPECT_EQ(bass->countPresets(), 0);
    EXPECT_TRUE(list->folderListRefreshRequested);
    answerAll();
    EXPECT_EQ(viewMan.boxes.size(), 2u) << "one report from each listing";
}

TEST_F(FileFolderTest, SubfoldersAreBuiltFromTheDiskSortedAndALinkBackUpIsLeftOut)
{
    makeList();
    fs::create_directories(library / "Local/Keys/Soft 10");
    fs::create_directories(library / "Local/Keys/Soft 2");
    fs::create_directory_symlink(library / "Local", library / "Local/Keys/Loop");
    fs::create_directory_symlink(library / "User", library / "Local/Keys/Elsewhere");
    keys->scanSubFolders();
    std::vector<std::string> names;
    for (PresetFolder* child : keys->getChildren())
        names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Elsewhere", "Soft", "Soft 2", "Soft 10"}));
    EXPECT_EQ(keys->getChildren()[1]->getPath().getText(), "\\Local\\Keys\\Soft");
    EXPECT_EQ(keys->getChildren()[1]->getLevel(), 3);

    PresetFolder* added = keys->addSubFolder("Hard");
    EXPECT_EQ(added->getPath().getText(), "\\Local\\Keys\\Hard");
    EXPECT_EQ(keys->getChildren()[1], added) << "sorted in";
    EXPECT_FALSE(fs::exists(library / "Local/Keys/Hard")) << "the directory is not created";
    static_cast<PresetFileFolder*>(added)->createDirectory();
    EXPECT_TRUE(fs::is_directory(library / "Local/Keys/Hard"));
    EXPECT_EQ(list->getRootFolder()->findFileFolderByFsPath(library / "Local/Keys/Hard"), added);
}

TEST_F(FileFolderTest, AFolderDragsItselfOrAPromisedArchive)
{
    makeList();
    std::vector<ZQ_Clipboard::Item> items;
    bass->describeDragItems(items, nullptr, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, ZQ_Clipboard::filesType);
    EXPECT_EQ(items[0].fileType, ZQ_Clipboard::kTypeFolder);
    EXPECT_FALSE(items[0].promised);
    EXPECT_EQ(boost::get<ZQ_Clipboard::Paths>(items[0].payload),
              ZQ_Clipboard::Paths{(library / "Local/Bass").native()});
    bass->describeDragItems(items, nullptr, 2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].fileType, ZQ_Clipboard::kTypeZipArchive);
    EXPECT_TRUE(items[1].promised);
    EXPECT_EQ(boost::any_cast<std::string>(items[1].getUserData("DropName")), "Bass.zip");
    EXPECT_EQ(bass->getDragOperations(0), 54);

    items[1].setUserData((tmp / "out/Bass.zip").string(), std::string("/src/Bass"));
    const auto origins = lookupPromisedOrigins(items[1], {tmp / "out/Bass.zip", tmp / "out/Other"});
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins[0], fs::path("/src/Bass"));
    EXPECT_FALSE(origins[1]);
}

TEST_F(FileFolderTest, ADirectoryWithATrailingSeparatorIsKeptWithoutIt)
{
    PresetFSFolder folder("Bass", "/presets/Bass/");
    EXPECT_EQ(folder.getFsPath(), fs::path("/presets/Bass"));
}
