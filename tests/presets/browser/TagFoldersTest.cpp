// The tag folders of the "Presets" library, "[no Tags]" and "Duplicate Names": what they list and
// count below the display root, and what presets dropped on them propose and change.
#include "DatabaseFoldersFixture.h"

#include "presets/browser/PresetDoubleNameFolder.h"
#include "presets/browser/PresetTagFolder.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_TagsDescription.h"

using namespace browser_fixture;

namespace
{
std::string taggedPreset(const std::string& block)
{
    return "/*@Meta\n\n" + block + "\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n";
}

class TagFoldersTest : public DatabaseFoldersFixture
{
  protected:
    const ZQ_Tags::Description& tags() { return impl().getTagDescription(); }
    int64_t tagID(const char* name) { return tags().findTagIDs(name).at(0); }
    const ZQ_Tags::Tag& tag(const char* name)
    {
        const int64_t id = tagID(name);
        return *tags().owningGroup(id)->findTagByID(id);
    }
    PresetTagFolder* addTagFolder(const char* name, PresetFolder* parent = nullptr)
    {
        PresetFolder* under = parent ? parent : list->getRootFolder();
        return static_cast<PresetTagFolder*>(
            under->addChild(std::make_unique<PresetTagFolder>(tag(name), false)));
    }
    std::vector<std::string> tagNames(const char* preset)
    {
        std::vector<std::string> names;
        const std::unique_ptr<PresetMetaData> metaData = impl().getPresetMetaData(idOf(preset));
        for (const auto& [group, ids] : metaData->tags)
            for (int64_t id : ids)
                names.push_back(tags().getTagName(id, 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    ZQ_DragDrop::Session& presetDrag(TestDrag& drag, const std::vector<const char*>& files,
                                     bool control = false)
    {
        std::vector<fs::path> paths;
        for (const char* file : files)
            paths.push_back(library / "Local" / file);
        drag.core.clipboard.offeredOperations =
            ZQ_DragDrop::Move | ZQ_DragDrop::Copy | ZQ_DragDrop::MoveInto | ZQ_DragDrop::CopyInto;
        drag.core.keyFlags = control ? uint32_t(ZQ_DragDrop::ControlKey) : 0u;
        return drag.withFiles(ZQ_Clipboard::kTypePluginPreset, paths).session();
    }
};
} // namespace

TEST_F(TagFoldersTest, ADropOnATagFolderProposesWhatItWouldChange)
{
    makeTree({{"Local/Echo/One.qmp", taggedPreset("Categories:\n'Echo:Analog'")},
              {"Local/Echo/Two.qmp", taggedPreset("Categories:\n'Echo:Analog'")},
              {"Local/Echo/Three.qmp", taggedPreset("")}});
    PresetTagFolder* analog = addTagFolder("Echo:Analog");
    const struct
    {
        std::vector<const char*> files;
        bool control;
        int32_t code;
        const char* message;
        int32_t operation;
    } cases[] = {
        {{"Echo/One.qmp", "Echo/Two.qmp"}, false, 0, "Presets have already Tag %1", 0},
        {{"Echo/One.qmp"}, false, 0, "Preset has already Tag %1", 0},
        {{"Echo/One.qmp", "Echo/Three.qmp"}, true, 1, "Add Tag %1", ZQ_DragDrop::CopyInto},
        {{"Echo/Three.qmp"}, false, 1, "Add Tag %1", ZQ_DragDrop::CopyInto},
        {{"Echo/Three.qmp"}, true, 1, "Change Tag To %1", ZQ_DragDrop::MoveInto},
        {{"Echo/Notes.txt"}, false, 0, "Not Allowed", 0},
    };
    for (const auto& c : cases)
    {
        TestDrag drag;
        const ZQ_DragDrop::Feedback feedback = analog->getDropFeedback(presetDrag(drag, c.files, c.control));
        const std::string label = std::string(c.files.back()) + (c.control ? " with control" : "");
        EXPECT_EQ(feedback.code, c.code) << label;
        EXPECT_EQ(feedback.message, c.message) << label;
        EXPECT_EQ(feedback.operation, c.operation) << label;
        EXPECT_EQ(feedback.insert, c.code || c.operation || c.message[0] == 'P' ? "Analog" : "") << label;
    }
}

TEST_F(TagFoldersTest, ChangeTagToReplacesTheTagsOfEverySubCategoryOfTheCategory)
{
    makeTree({{"Local/Echo/One.qmp",
               taggedPreset("Categories:\n'Echo:Tape, Rhythmic:Dotted'\n\nCharacter:\n'Dark'")},
              {"Local/Echo/Two.qmp", taggedPreset("Categories:\n'Echo:Tape'")}});
    PresetTagFolder* wash = addTagFolder("Ambient:Wash");

    TestDrag change;
    ASSERT_EQ(wash->getDropFeedback(presetDrag(change, {"Echo/One.qmp"}, true)).message, "Change Tag To %1");
    EXPECT_TRUE(wash->acceptDrop(change.session()));
    EXPECT_EQ(tagNames("One"), (std::vector<std::string>{"Ambient:Wash", "Dark"}));
    const std::string file = readFile(library / "Local/Echo/One.qmp");
    EXPECT_NE(file.find("Ambient:Wash"), std::string::npos);
    EXPECT_EQ(file.find("Echo:Tape"), std::string::npos);

    TestDrag add;
    ASSERT_EQ(wash->getDropFeedback(presetDrag(add, {"Echo/Two.qmp"})).message, "Add Tag %1");
    EXPECT_TRUE(wash->acceptDrop(add.session()));
    EXPECT_EQ(tagNames("Two"), (std::vector<std::string>{"Ambient:Wash", "Echo:Tape"}));
}

TEST_F(TagFoldersTest, ATagFolderListsItsPresetsBelowTheDisplayRootAndRemovesItsTag)
{
    makeTree({{"Local/Echo/One.qmp", taggedPreset("Categories:\n'Echo:Analog'")},
              {"Local/Echo/Two.qmp", taggedPreset("Categories:\n'Echo:Analog, Echo:Tape'")},
              {"Local/Other/Three.qmp", taggedPreset("Categories:\n'Echo:Analog'")}});
    list->option(PresetBrowserOptions::ShowJunk).set(false);
    impl().setFavourite(idOf("One"), 0);
    PresetTagFolder* analog = addTagFolder("Echo:Analog");
    analog->refreshCount();
    EXPECT_EQ(analog->getDisplayName(), "Analog (2)") << "junk is not counted while ShowJunk is off";
    EXPECT_EQ(presetNames(analog), (std::vector<std::string>{"Three", "Two"}));
    impl().setFavourite(idOf("One"), -1);

    list->setDisplayRootFolder(folderAt("\\Local\\Other"));
    EXPECT_EQ(analog->getDisplayName(), "Analog (*)");
    analog->refreshCount();
    EXPECT_EQ(analog->getDisplayName(), "Analog (1)");
    list->setDisplayRootFolder(list->getRootFolder());

    EXPECT_EQ(analog->getRemoveActionName(), "Remove Tag 'Analog'");
    list->setCurrentFolder(analog, false);
    std::vector<PresetListItem*> items;
    for (PresetListItem& item : list->getItems())
        if (item.record->name == "Two") items.push_back(&item);
    analog->removeFromItems(items);
    EXPECT_EQ(tagNames("Two"), std::vector<std::string>{"Echo:Tape"});
    EXPECT_EQ(readFile(library / "Local/Echo/Two.qmp").find("Analog"), std::string::npos);
    EXPECT_EQ(tagNames("One"), std::vector<std::string>{"Echo:Analog"});
}

namespace
{
// A first group whose tags (10000 and up) the untagged folder does not count as tags.
const char* const moodTags = "Favourites: 3\n\nMood:\n'Calm, Wild'\n\nCategories:\n'Echo:Analog, Digital'\n";
} // namespace

TEST_F(TagFoldersTest, PresetsWithoutTagsFromTheThirdGroupOnAreUntaggedAndADropThereRemovesAllTags)
{
    makeLibrary({{"Local/Mood/Calm.qmp", taggedPreset("Mood:\n'Calm'")},
                 {"Local/Mood/Echo.qmp", taggedPreset("Categories:\n'Echo:Analog'")},
                 {"Local/Mood/Plain.qmp", taggedPreset("")}},
                moodTags);
    local->scanSubFolders();
    database->addDelegate(list.get());
    auto* untagged = static_cast<PresetUntaggedFolder*>(
        list->getRootFolder()->addChild(std::make_unique<PresetUntaggedFolder>()));
    list->setDisplayRootFolder(
        list->getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Mood"), true));
    EXPECT_EQ(presetNames(untagged), (std::vector<std::string>{"Calm", "Plain"}));

    TestDrag drag;
    const ZQ_DragDrop::Feedback feedback =
        untagged->getDropFeedback(presetDrag(drag, {"Mood/Calm.qmp", "Mood/Echo.qmp", "Mood/Plain.qmp"}));
    EXPECT_EQ(feedback.code, 2) << "the presets with a tag from 10000 on";
    EXPECT_EQ(feedback.message, "Remove All Tags");
    EXPECT_EQ(feedback.operation, ZQ_DragDrop::MoveInto);

    TestDrag calm;
    EXPECT_TRUE(untagged->acceptDrop(presetDrag(calm, {"Mood/Calm.qmp"})));
    EXPECT_TRUE(tagNames("Calm").empty());
    EXPECT_EQ(readFile(library / "Local/Mood/Calm.qmp").find("'Calm'"), std::string::npos);
    EXPECT_EQ(tagNames("Echo"), std::vector<std::string>{"Echo:Analog"});

    // A tag folder shows only the children that list presets.
    auto* mood = static_cast<PresetTagFolder*>(list->getRootFolder()->addChild(
        std::make_unique<PresetTagFolder>(ZQ_Tags::Tag{10000, "Mood", {}}, false)));
    PresetTagFolder* withPresets = addTagFolder("Echo:Analog", mood);
    PresetTagFolder* empty = addTagFolder("Echo:Digital", mood);
    withPresets->refreshCount();
    empty->refreshCount();
    EXPECT_EQ(mood->getChildren(), std::vector<PresetFolder*>{withPresets});
}

TEST_F(TagFoldersTest, DuplicateNamesCountWhatTheyListAndOnlyARenameMakesTheCountStale)
{
    makeTree({{"Local/Keys/Lead.qmp", taggedPreset("")},
              {"Local/Keys/Solo.qmp", taggedPreset("")},
              {"Local/Other/Solo.qmp", taggedPreset("")},
              {"Local/Other/Single.qmp", taggedPreset("")}});
    auto* duplicates = static_cast<PresetDoubleNameFolder*>(
        list->getRootFolder()->addChild(std::make_unique<PresetDoubleNameFolder>()));
    duplicates->refreshCount();
    EXPECT_EQ(duplicates->getDisplayName(), "Duplicate Names (4)");

    // Below Keys both names occur elsewhere too, but only the two presets there are listed and counted.
    list->setDisplayRootFolder(folderAt("\\Local\\Keys"));
    duplicates->refreshCount();
    EXPECT_EQ(presetNames(duplicates), (std::vector<std::string>{"Lead", "Solo"}));
    EXPECT_EQ(duplicates->getDisplayName(), "Duplicate Names (2)");

    duplicates->presetFieldChanged(7);
    EXPECT_FALSE(duplicates->needsRefresh) << "a bank change leaves the names";
    duplicates->presetFieldChanged(4);
    EXPECT_TRUE(duplicates->needsRefresh) << "a change of names makes the count stale";

    // A rename through the list: the folder counts again.
    list->setDisplayRootFolder(list->getRootFolder());
    duplicates->refreshCount();
    list->setCurrentFolder(folderAt("\\Local\\Other"), false);
    PresetListItem* single = nullptr;
    for (PresetListItem& item : list->getItems())
        if (item.record->name == "Single") single = &item;
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(list->renamePreset(single, "Lead"));
    EXPECT_EQ(duplicates->getDisplayName(), "Duplicate Names (*)");
    duplicates->refreshCount();
    EXPECT_EQ(duplicates->getDisplayName(), "Duplicate Names (5)");
}
