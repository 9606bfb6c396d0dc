#include "BrowserFixture.h"

#include "presets/browser/PresetVirtualFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <stdexcept>

using namespace browser_fixture;

namespace
{
class ModulePresetListTest : public BrowserFixture
{
  protected:
    std::vector<std::string> itemNames()
    {
        std::vector<std::string> names;
        for (const PresetListItem& item : list->getItems())
            names.push_back(item.record->name);
        return names;
    }
    PresetListItem* item(const std::string& name)
    {
        for (PresetListItem& candidate : list->getItems())
            if (candidate.record->name == name) return &candidate;
        return nullptr;
    }
};
} // namespace

TEST_F(ModulePresetListTest, FolderExpansionLevelReadsNamesAndNumbers)
{
    makeList();
    EXPECT_EQ(list->getFolderExpansionLevel(), 1) << "unset";
    struct Case
    {
        const char* stored;
        int32_t level;
    } cases[] = {
        {"none", 0},       {"top level only", 1},
        {"three down", 4}, {"all levels", 999},
        {"7", 999},        {"5", 999},
        {"2x", -1},        {"-3", -3},
    };
    for (const Case& c : cases)
    {
        viewMan.storePreference("PresetManager", "Folder Expansion Level", c.stored, 1, 0, true);
        EXPECT_EQ(list->getFolderExpansionLevel(), c.level) << c.stored;
    }
}

TEST_F(ModulePresetListTest, ExpansionLevelOpensExactlyTheFoldersUpToIt)
{
    makeList();
    viewMan.storePreference("PresetManager", "Folder Expansion Level", "top level only", 1, 0, true);
    bass->setExpanded(true);
    list->applyFolderExpansionLevel();
    EXPECT_TRUE(list->getRootFolder()->isExpanded());
    EXPECT_TRUE(local->isExpanded());
    EXPECT_FALSE(bass->isExpanded());
    EXPECT_FALSE(keys->findFolderByName("Soft", true)->isExpanded());
}

TEST_F(ModulePresetListTest, ClipboardTypeFollowsTheListKind)
{
    ModulePresetList plugin(viewMan, viewMan, "ZOF2", "Presets", "main", PresetListPlugin);
    ModulePresetList alternative(viewMan, viewMan, "ZOF2", "Presets", "main", PresetListPluginAlt);
    ModulePresetList module(viewMan, viewMan, "ZOF2", "LFO 1", "LFO1", PresetListModule);
    ModulePresetList tuning(viewMan, viewMan, "ZOF2", "Tuning", "Tuning", PresetListTuning);
    EXPECT_EQ(plugin.getClipboardType(), 3);
    EXPECT_EQ(alternative.getClipboardType(), 3) << "plug-in presets as kind 0";
    EXPECT_EQ(module.getClipboardType(), 5);
    EXPECT_EQ(tuning.getClipboardType(), 6);
    ModulePresetList other(viewMan, viewMan, "ZOF2", "Other", "Other", 3);
    EXPECT_THROW(
        {
            try
            {
                other.getClipboardType();
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "unsupported type");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(module.getDomainName(), "LFO");
    EXPECT_EQ(module.getDomainShortName(), "LFO");
}

TEST_F(ModulePresetListTest, CurrentPresetExtensionGetsItsDotAndThePresetFileNameFollows)
{
    makeList();
    list->setCurrentPreset("Lead", "qmp", std::nullopt);
    EXPECT_EQ(list->getCurrentPresetExtension(), ".qmp");
    list->sendPresetNameToAudioMan(nullptr, nullptr);
    EXPECT_EQ(coreText("PFile"), "Lead.qmp");
    list->setCurrentPreset("Lead", "", std::nullopt);
    EXPECT_EQ(list->getCurrentPresetExtension(), "");
    list->sendPresetNameToAudioMan(nullptr, nullptr);
    EXPECT_EQ(coreText("PFile"), "Lead.");
}

TEST_F(ModulePresetListTest, SettingAFolderListsItsPresetsAndSelectsTheCurrentPresetAgain)
{
    makeList();
    list->setCurrentFolder(bass, false);
    EXPECT_EQ(list->getCurrentFolder(), bass);
    EXPECT_EQ(itemNames(), (std::vector<std::string>{"Lead", "Pad 2", "Pad 10"}));
    EXPECT_EQ(messages.count(ZQ_Message_CurrentFolderChanged), 1);
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), 0) << "not notified";

    list->setCurrentPreset("Pad 2", ".qmp", std::optional<int64_t>(item("Pad 2")->record->presetID));
    ASSERT_EQ(list->getSelection().size(), 1u);
    EXPECT_EQ(list->getSelection()[0], library / "Local/Bass/Pad 2.qmp");
    list->setCurrentFolder(keys, true);
    EXPECT_TRUE(list->getSelection().empty());
    EXPECT_TRUE(local->isExpanded()) << "collapsed ancestors open";
    list->setCurrentFolder(bass, true);
    EXPECT_EQ(list->getSelection(), (std::vector<fs::path>{library / "Local/Bass/Pad 2.qmp"}));

    // The same folder again keeps only the selected paths that still have an item.
    list->selectItem(item("Lead"), 0);
    fs::remove(library / "Local/Bass/Lead.qmp");
    list->setCurrentFolder(bass, true);
    EXPECT_EQ(list->getSelection(), (std::vector<fs::path>{library / "Local/Bass/Pad 2.qmp"}));
}

TEST_F(ModulePresetListTest, AVanishedFolderIsNotMadeCurrentAndAsksForARefresh)
{
    makeList();
    list->setCurrentFolder(keys, false);
    fs::remove_all(library / "Local/Bass");
    list->setCurrentFolder(bass, true);
    EXPECT_EQ(list->getCurrentFolderPath(), keys->getPath());
    EXPECT_TRUE(list->folderListRefreshRequested);
    answerAll();
    EXPECT_TRUE(viewMan.boxes.empty()) << "checked without a message";
}

TEST_F(ModulePresetListTest, CheckFileExistsReportsAVanishedPathButNotADanglingLink)
{
    makeList();
    EXPECT_TRUE(list->checkFileExists(library / "Local/Bass/Lead.qmp", true));
    fs::create_symlink(library / "nowhere", library / "link");
    EXPECT_FALSE(list->checkFileExists(library / "link", true));
    EXPECT_FALSE(list->folderListRefreshRequested);
    answerAll();
    EXPECT_TRUE(viewMan.boxes.empty());
    EXPECT_FALSE(list->checkFileExists(library / "gone.qmp", true));
    EXPECT_TRUE(list->folderListRefreshRequested);
    answerAll();
    EXPECT_EQ(viewMan.boxes, (std::vector<std::string>{"Files/Folder Changed Error|File at " +
                                                       (library / "gone.qmp").string() +
                                                       " could not be found. Will refresh now."}));
}

TEST_F(ModulePresetListTest, AFolderOfTheStateIsFoundByPathThenWithASlashThenByName)
{
    makeList();
    for (const char* stored : {"\\Local\\Bass", "Local/Bass", "Elsewhere/Bass"})
    {
        list->setCurrentFolder(keys, false);
        setCoreText("PFold", stored);
        list->setDisplayRootFolderFromAudioMan();
        EXPECT_EQ(list->getCurrentFolder(), bass) << stored;
    }
    list->setCurrentFolder(keys, false);
    setCoreText("PFold", "\\Nowhere");
    list->setDisplayRootFolderFromAudioMan();
    EXPECT_EQ(list->getCurrentFolder(), keys);
}

TEST_F(ModulePresetListTest, AFolderOutsideTheStoredDisplayRootIsNotFollowed)
{
    makeList();
    list->setCurrentFolder(bass, false);
    setCoreText("DFold", "\\User");
    setCoreText("PFold", "\\Local\\Keys");
    list->setDisplayRootFolderFromAudioMan();
    EXPECT_EQ(list->getCurrentFolder(), bass);
    EXPECT_EQ(list->getDisplayRootPath().getText(), "\\") << "nothing followed, so the root stays";

    setCoreText("DFold", "\\Local");
    list->setDisplayRootFolderFromAudioMan();
    EXPECT_EQ(list->getCurrentFolder(), keys);
    EXPECT_EQ(list->getDisplayRootPath().getText(), "\\Local");
}

TEST_F(ModulePresetListTest, ACurrentVirtualFolderStaysWhileTheSelectionIsCleared)
{
    makeList();
    PresetFolder* favourites =
        list->getRootFolder()->addChild(std::make_unique<PresetVirtualFolder>("Favourites"));
    list->setCurrentFolder(favourites, false);
    PresetListItem loose(0, library / "Local/Bass/Lead.qmp", "\\Local\\Bass", bass);
    list->selectItem(&loose, 0);
    const int32_t before = messages.count(ZQ_Message_PresetSelectionChanged);
    setCoreText("PFold", "\\Local\\Bass");
    list->setDisplayRootFolderFromAudioMan();
    EXPECT_EQ(list->getCurrentFolderPath(), favourites->getPath());
    EXPECT_TRUE(list->getSelection().empty());
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), before + 1);
}

TEST_F(ModulePresetListTest, SelectionKeepsOrderAndAlwaysNotifiesWhenAsked)
{
    makeList();
    list->setCurrentFolder(bass, false);
    list->selectItem(item("Pad 10"), 0);
    list->selectItem(item("Lead"), 0);
    list->selectItem(item("Pad 10"), 1);
    EXPECT_EQ(list->getSelection(),
              (std::vector<fs::path>{library / "Local/Bass/Pad 10.qmp", library / "Local/Bass/Lead.qmp"}));
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), 1) << "also when already selected";

    list->deselectItem(item("Pad 2"), 1);
    EXPECT_EQ(list->getSelection().size(), 2u);
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), 2);
    list->deselectItem(item("Pad 10"), 0);
    EXPECT_EQ(list->getSelection(), (std::vector<fs::path>{library / "Local/Bass/Lead.qmp"}));
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), 2);
    list->deselectItem(nullptr, 1);
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), 2) << "a null item does nothing";
    EXPECT_FALSE(list->isSelected(nullptr));
}

TEST_F(ModulePresetListTest, LookupsCompareNamesExtensionsAndDirectories)
{
    makeList();
    list->setCurrentFolder(bass, false);
    const fs::path lead = library / "Local/Bass/Lead.qmp";
    EXPECT_EQ(list->findItemByFilePath(lead), item("Lead"));
    EXPECT_EQ(list->findPresetItemByPath(lead), item("Lead"));
    EXPECT_EQ(list->findPresetItemByPath(library / "Local/Keys/Lead.qmp"), nullptr);
    const PresetItemRef elsewhere = list->findPresetItemIndex(library / "Local/Keys/Lead.qmp");
    EXPECT_EQ(elsewhere.item, item("Lead")) << "the directory is not compared";
    EXPECT_EQ(elsewhere.index, 0);
    EXPECT_EQ(list->findPresetItemIndex(library / "Local/Bass/Lead.fxp").index, -1);
    const int64_t id = item("Pad 10")->record->presetID;
    EXPECT_EQ(list->findPresetItemByID(id, true)->record->name, "Pad 10");
}

TEST_F(ModulePresetListTest, OfTwoReportsBetweenTicksTheSecondApplies)
{
    makeList();
    list->setCurrentFolder(bass, false);
    list->postCurrentPreset("Lead", ".qmp");
    list->postCurrentPreset("Pad 2", ".qmp");
    EXPECT_STREQ(list->getCurrentPresetName(), "...");
    list->timerCallback();
    EXPECT_STREQ(list->getCurrentPresetName(), "Pad 2");
    EXPECT_EQ(list->getSelection(), (std::vector<fs::path>{library / "Local/Bass/Pad 2.qmp"}));
    EXPECT_EQ(messages.count(ZQ_Message_PresetChanged), 1);
    EXPECT_EQ(messages.count(ZQ_Message_PresetName), 1);
    EXPECT_TRUE(viewMan.isParameterRefreshPending());
    list->timerCallback();
    EXPECT_EQ(messages.count(ZQ_Message_PresetChanged), 1) << "nothing pending";
}

TEST_F(ModulePresetListTest, TheFirstReportIsRememberedAndCanBeRestored)
{
    makeList();
    list->setCurrentFolder(bass, false);
    list->setCurrentPreset("Lead", ".qmp", std::nullopt);
    ASSERT_NE(list->getRememberedPreset(), nullptr);
    EXPECT_EQ(list->getRememberedPreset()->name, "Lead");
    EXPECT_EQ(list->getRememberedPreset()->folderPath.getText(), "\\Local\\Bass");
    EXPECT_FALSE(list->getRememberedPreset()->state.empty());
    list->setCurrentPreset("Pad 2", ".qmp", std::nullopt);
    EXPECT_EQ(list->getRememberedPreset()->name, "Lead") << "only the first";

    list->setCurrentFolder(keys, false);
    ASSERT_EQ(viewMan.stateUndoSteps, 0);
    list->restoreRememberedPreset();
    ASSERT_EQ(viewMan.stateUndoSteps, 1) << "the restore is a step of the undo history";
    EXPECT_STREQ(list->getCurrentPresetName(), "Lead");
    EXPECT_EQ(list->getCurrentFolder(), bass);
    EXPECT_EQ(coreText("PFile"), "Lead.qmp");
    EXPECT_EQ(coreText("PFold"), "\\Local\\Bass");
}

TEST_F(ModulePresetListTest, ANewDisplayRootIsStoredOpenedAndAnnounced)
{
    makeList();
    list->setDisplayRootFolder(bass);
    EXPECT_EQ(list->getDisplayRootFolder(), bass);
    EXPECT_EQ(coreText("DFold"), "\\Local\\Bass");
    EXPECT_TRUE(bass->isExpanded());
    EXPECT_EQ(messages.count(ZQ_Message_DisplayRootChanged), 1);
    list->setDisplayRootFolder(bass);
    EXPECT_EQ(messages.count(ZQ_Message_DisplayRootChanged), 1) << "the same root again";
    PresetFolder* group = list->getRootFolder()->addChild(std::make_unique<PresetVirtualFolder>("Group"));
    list->setDisplayRootFolder(group);
    EXPECT_EQ(list->getDisplayRootFolder(), bass) << "a virtual folder cannot be a display root";
}

TEST_F(ModulePresetListTest, OptionsFollowTheStoreAndOnlyShowJunkReloads)
{
    viewMan.storePreference("PresetBrowser", "ShowJunk", "YES", 0, 1, true);
    makeList();
    EXPECT_TRUE(list->option(PresetBrowserOptions::ShowJunk));
    EXPECT_TRUE(list->option(PresetBrowserOptions::ShowTagInspector)) << "default YES";
    EXPECT_FALSE(list->option(PresetBrowserOptions::ShowEmptyFolders)) << "default NO";

    list->setCurrentFolder(bass, false);
    const int32_t before = messages.count(ZQ_Message_PresetSelectionChanged);
    list->option(PresetBrowserOptions::ShowJunk).notifyPreferenceChanged("ShowJunk", "NO");
    EXPECT_FALSE(list->option(PresetBrowserOptions::ShowJunk));
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), before + 1) << "reloaded";
    list->option(PresetBrowserOptions::ShowJunk).notifyPreferenceChanged("ShowJunk", "NO");
    list->option(PresetBrowserOptions::ShowJunk).notifyPreferenceChanged("Other", "YES");
    EXPECT_EQ(messages.count(ZQ_Message_PresetSelectionChanged), before + 1) << "no change";

    list->toggleTagInspector();
    EXPECT_STREQ(viewMan.getPreference("PresetBrowser", "ShowTagInspector", 0), "NO");
    EXPECT_EQ(messages.count(ZQ_Message_TagInspectorToggled), 1);

    std::vector<const ZQ_PreferenceDescription*> all;
    ModulePresetList::appendPresetBrowserOptionEntries(all);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_STREQ(all[4]->key, "Always Save Into User Folder");
    std::vector<std::string> offered;
    for (const ZQ_PreferenceDescription* entry : ModulePresetList::listPresetBrowserOptionEntries())
        offered.push_back(entry->key);
    EXPECT_EQ(offered, (std::vector<std::string>{"ShowJunk", "ShowEmptyFolders", "ShowTagInspector",
                                                 "ShowPresetInspector", "Duplicate Names Folder",
                                                 "Profile Preset Scan", "Slow Preset Scan",
                                                 "Show Folder Icons", "Consolidate Library"}));
}

TEST_F(ModulePresetListTest, ALeavingListUnregistersFromTimerAndPreferences)
{
    const size_t listeners = viewMan.getNumPreferenceListeners();
    makeList();
    EXPECT_TRUE(viewMan.timerClients().hasTimerClient(list.get()));
    EXPECT_EQ(viewMan.getNumPreferenceListeners(), listeners + 12);
    const ModulePresetList* gone = list.get();
    list.reset();
    EXPECT_FALSE(viewMan.timerClients().hasTimerClient(gone));
    EXPECT_EQ(viewMan.getNumPreferenceListeners(), listeners);
}

TEST_F(ModulePresetListTest, BackupsRotateThroughThreeNamesThenGoToTheTrash)
{
    const fs::path file = tmp / "Lead.qmp";
    const std::vector<std::string> contents{"first", "second", "third", "fourth"};
    for (const std::string& content : contents)
    {
        writeFile(file, content);
        backupPresetFile(file);
        EXPECT_FALSE(fs::exists(file));
    }
    auto read = [](const fs::path& path)
    {
        std::ifstream in(path.native());
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(tmp / "Lead.qmp.bak"), "fourth");
    EXPECT_FALSE(fs::exists(tmp / "Lead.qmp.bak1"));
    EXPECT_FALSE(fs::exists(tmp / "Lead.qmp.bak2"));
    std::vector<std::string> trashed;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp / "home/.local/share/Trash/files"))
        trashed.push_back(read(entry.path()));
    std::sort(trashed.begin(), trashed.end());
    EXPECT_EQ(trashed, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_THROW(backupPresetFile(tmp / "missing.qmp"), fs::filesystem_error);
}

TEST_F(ModulePresetListTest, TheTagInspectorStaysHiddenWhileTheTagModelHasOneGroup)
{
    struct Case
    {
        const char* what;
        std::string tags;
        bool shownAfter;
        const char* stored;
    } cases[] = {
        {"one group", "Favourites: 9\n", false, "YES"},
        {"the product's groups", "", false, "NO"},
    };
    for (const Case& c : cases)
    {
        ZQ_PresetManagerImpl manager;
        std::shared_ptr<ZQ_Presets::Database> database = openDatabase(manager, c.tags, false);
        ASSERT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady) << c.what;
        makeList();
        list->setDatabase(database);
        const int32_t toggled = messages.count(ZQ_Message_TagInspectorToggled);
        list->toggleTagInspector();
        EXPECT_EQ(list->isTagInspectorShown(), c.shownAfter) << c.what;
        EXPECT_STREQ(viewMan.getPreference("PresetBrowser", "ShowTagInspector", 0), c.stored) << c.what;
        EXPECT_EQ(messages.count(ZQ_Message_TagInspectorToggled), toggled + 1) << c.what;
        list.reset();
    }
}

TEST_F(ModulePresetListTest, TheDatabaseNamesTheCurrentPresetsIdByItsFolderOrAnywhere)
{
    makeList();
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openDatabase(manager, "", true);
    ASSERT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
    list->setDatabase(database);
    const std::vector<int64_t> leads = database->getImpl().findPresetIDs("Lead", ".qmp");
    ASSERT_EQ(leads.size(), 1u);

    // A current file folder asks for the preset in that folder only.
    list->setCurrentFolder(bass, false);
    list->setCurrentPreset("lead", "qmp", std::nullopt);
    EXPECT_EQ(list->getCurrentPresetID(), leads.front()) << "the folder's lookup ignores case";
    list->setCurrentFolder(keys, false);
    list->setCurrentPreset("Lead", ".qmp", std::nullopt);
    EXPECT_EQ(list->getCurrentPresetID(), std::nullopt) << "not in that folder";
    EXPECT_EQ(list->getCurrentFolderPath(), keys->getPath());

    // Elsewhere the preset is looked up anywhere, and its folder becomes the current folder's path.
    PresetFolder* favourites =
        list->getRootFolder()->addChild(std::make_unique<PresetVirtualFolder>("Favourites"));
    list->setCurrentFolder(favourites, false);
    list->setCurrentPreset("Lead", ".qmp", std::nullopt);
    EXPECT_EQ(list->getCurrentPresetID(), leads.front());
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Bass");

    list->setCurrentPreset("Pad 2", ".qmp", 77);
    EXPECT_EQ(list->getCurrentPresetID(), 77) << "a given presetID is taken";
    list.reset();
}
