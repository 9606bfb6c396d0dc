#pragma once
// The model behind the preset views of one preset domain ("Presets" for whole-instance presets, one per
// module that keeps presets, "Tuning"): its folder tree, the current folder, the display root, the
// current preset and the selection, its browser options, and the exchange of these with the audio side
// through the text parameters "PFold", "DFold" and "PFile" of module "PCore". It tells the views about
// changes by numbered broadcasts through the editor's root control.
#include "formats/common/ZQ_IPresetList.h"
#include "foundation/ZQ_TimerClient.h"
#include "platform/ZQ_FilesystemObserver.h"
#include "presets/browser/PresetBrowserOptions.h"
#include "presets/browser/PresetRootFolder.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZQ_Presets
{
class Database;
}

// An item of the list and its position; {null, -1} when nothing was found.
struct PresetItemRef
{
    PresetListItem* item = nullptr;
    int32_t index = -1;
};

struct PresetFolderRow
{
    PresetFolder* folder = nullptr;
    int32_t depth = 0;
};

// What a later restore brings back: the preset's identity and the module's whole state.
struct RememberedPreset
{
    std::string name;
    std::string extension;
    ZQ_Presets::BrowserPath folderPath; // empty when the preset was not among the items
    std::optional<int64_t> presetID;
    std::vector<uint8_t> state;
};

// Moves an existing file out of the way before it is overwritten: to ".bak", else ".bak1", else
// ".bak2"; with all three taken they go to the trash and ".bak" is used again. A failed move throws.
void backupPresetFile(const boost::filesystem::path& file);

class ModulePresetList : public ZQ_Presets::DatabaseUpdatesDelegate,
                         public ZQ_FilesystemObserver::Listener,
                         public ZQ_TimerClient,
                         public ZQ_IPresetList
{
  public:
    using Path = boost::filesystem::path;
    using BrowserPath = ZQ_Presets::BrowserPath;

    // The broadcasts to the views.
    enum Message : int32_t
    {
        messagePresetName = 63,
        messagePresetChanged = 70,
        messageDatabaseWillChange = 71,
        messageDisplayRootChanged = 72,
        messageSearchesChanged = 114,
        messageCurrentFolderChanged = 116,
        messageTagInspectorToggled = 118,
        messageDatabaseReady = 120,
        messageDatabaseScanning = 121,
        messageDatabaseWriting = 122,
        messageSelectionChanged = 126,
    };

    // Registers with the view manager's timer and reads the twelve options; the tree comes later
    // (createRootFolder).
    ModulePresetList(ZQ_ViewMan* viewMan, std::string productName, std::string moduleName,
                     std::string moduleShortName, int32_t kind);
    ~ModulePresetList() override;
    ModulePresetList(const ModulePresetList&) = delete;
    ModulePresetList& operator=(const ModulePresetList&) = delete;

    // The preset database's notifications and the file-system listener; the list reacts to none of them
    // yet.
    void databaseStateChanged(ZQ_Presets::Database*, int32_t, int32_t) override {}
    void databaseDidChange(ZQ_Presets::Database*) override {}
    void databaseWillChange(ZQ_Presets::Database*) override {}
    void databaseRescanned(ZQ_Presets::Database*, bool) override {}
    void favouritesChanged(ZQ_Presets::Database*) override {}
    void presetFieldChanged(ZQ_Presets::Database*, int32_t) override {}
    void searchesChanged(ZQ_Presets::Database*) override {}
    void searchResultsChanged(ZQ_Presets::Database*) override {}
    void databaseClosing(ZQ_Presets::Database*) override {}
    void requestRedraw(ZQ_Presets::Database*) override {}
    ZQ_TimerClientList* getTimerClients() override;
    void fileCreated(const std::filesystem::path&, int32_t) override {}
    void fileRemoved(const std::filesystem::path&, int32_t) override {}
    void fileModified(const std::filesystem::path&, int32_t) override {}
    void fileRenamed(const std::filesystem::path&, const std::filesystem::path&, int32_t) override {}
    void fileMoved(const std::filesystem::path&, const std::filesystem::path&, int32_t) override {}
    void changesBegin() override {}
    void changesComplete(bool) override {}

    // Applies a preset report posted since the last tick; always true.
    bool timerCallback() override;

    // ZQ_IPresetList, the bridge's side
    const char* getName() const override { return moduleName.c_str(); }
    PresetListKind getKind() const override { return PresetListKind(kind); }
    const char* getCurrentPresetName() const override { return currentPresetName.c_str(); }
    const char* getCurrentSuffix() const override { return currentPresetExtension.c_str(); }
    // The tuning parameter as its index + 1.
    void setLinkedParameter(int32_t indexPlusOne) override;
    int32_t getLinkedParameter() const override { return tuneParameterID.value_or(0); }
    // From any thread: the report waits for the list's timer, the last one of a tick wins.
    void postCurrentPreset(const char* name, const char* extension) override;
    // A presetID of 0 stands for none here.
    void setCurrentPreset(const char* name, const char* extension, int64_t presetID) override;
    // The preset now loaded, as the plug-in side, saving, the timer and the preset undo step announce it.
    void setCurrentPreset(const std::string& name, const std::string& extension,
                          std::optional<int64_t> presetID);
    void syncWithDatabaseChanges() override {}
    // 3 for plug-in presets (kinds 0 and 1), 5 module presets, 6 tuning files; throws for other kinds.
    int32_t getClipboardType() const override;

    // The tree
    PresetRootFolder* createRootFolder();
    PresetRootFolder* getRootFolder() const { return rootFolder.get(); }
    void setDatabase(std::shared_ptr<ZQ_Presets::Database> made) { database = std::move(made); }
    const std::shared_ptr<ZQ_Presets::Database>& getDatabase() const { return database; }

    // Options
    PreferencesSyncedValue<bool>& option(PresetBrowserOptions::Option which) { return options[which]; }
    static void appendPresetBrowserOptionEntries(std::vector<const ZQ_PreferenceDescription*>& entries);
    static std::vector<const ZQ_PreferenceDescription*> listPresetBrowserOptionEntries();
    bool isTagInspectorShown();
    void toggleTagInspector();
    // "Folder Expansion Level" of section "PresetManager": 1 when unset, 999 for "all levels" and for
    // numbers from 5 up, -1 for a text that is no number.
    int32_t getFolderExpansionLevel();
    // Opens exactly the folders whose level is at most the expansion level.
    void applyFolderExpansionLevel();

    // Current folder and display root
    PresetFolder* getCurrentFolder();
    PresetFolder* getDisplayRootFolder();
    void setCurrentFolder(PresetFolder* folder, bool notify);
    void reloadCurrentFolder(bool notify);
    void setDisplayRootFolder(PresetFolder* folder);
    // Follows "PFold" and "DFold" after a state was loaded.
    void setDisplayRootFolderFromAudioMan();

    // The current preset and the audio side
    PresetItemRef findCurrentPreset();
    // Null arguments stand for the current preset's name and extension.
    void sendPresetNameToAudioMan(const char* name, const char* extension);
    // Null stands for the current folder.
    void sendFolderToAudioMan(PresetFolder* folder);
    void storeDisplayRootFolder();
    void notifyPresetChanged(bool value);
    void rememberCurrentPreset();
    void restoreRememberedPreset();

    // Selection and lookups
    void selectItem(PresetListItem* item, int32_t notify);
    void deselectItem(PresetListItem* item, int32_t notify);
    bool isSelected(const PresetListItem* item) const;
    PresetListItem* findItemByFilePath(const Path& file);
    PresetListItem* findPresetItemByPath(const Path& file);
    PresetItemRef findPresetItemIndex(const Path& file);
    PresetListItem* findPresetItemByID(int64_t presetID, bool reload);

    // Whether a file or folder the tree shows is still there; a vanished one asks the views to refresh
    // (with showMessage also telling the user). A dangling link only answers false.
    bool checkFileExists(const Path& path, bool showMessage);

    // State the views and the other operations read
    ZQ_ViewMan* getViewMan() const { return viewMan; }
    const std::string& getModuleName() const { return moduleName; }
    const std::string& getModuleShortName() const { return moduleShortName; }
    const std::string& getDomainName() const { return domainName; }
    const std::string& getDomainShortName() const { return domainShortName; }
    const std::string& getProductName() const { return productName; }
    const BrowserPath& getCurrentFolderPath() const { return currentFolderPath; }
    const BrowserPath& getDisplayRootPath() const { return displayRootPath; }
    const BrowserPath& getCurrentPresetFolderPath() const { return currentPresetFolderPath; }
    const std::string& getCurrentPresetExtension() const { return currentPresetExtension; }
    std::optional<int64_t> getCurrentPresetID() const { return currentPresetID; }
    const std::vector<PresetListItem>& getItems() const { return items; }
    std::vector<PresetListItem>& getItems() { return items; }
    const std::vector<Path>& getSelection() const { return selection; }
    const RememberedPreset* getRememberedPreset() const { return rememberedPreset.get(); }
    std::recursive_mutex& getMutex() { return mutex; }
    bool hasPendingPreset() const { return pendingPresetReport.load(); }
    std::string getPendingName() const;
    std::string getPendingExtension() const;

    int64_t maxNameLength = 0;
    bool suppressGenerationalSave = false;
    bool suppressUserFolderSave = false;
    bool folderListRefreshRequested = false;
    // 0 rows clean, 1 rows to be rebuilt, 2 rows built with counts still being refreshed.
    int32_t folderRowsState = 1;
    std::vector<PresetFolderRow> folderRows;
    std::optional<int32_t> nameParameter;
    bool treeRebuildPending = true;

  private:
    void sendMessage(int32_t message, int32_t value, void* data);
    // The data of most messages: the module name's text.
    void* moduleNameData() { return const_cast<char*>(moduleName.c_str()); }
    // The database is there and in state 6, 3 or 2.
    bool isDatabaseReadable() const;
    // databaseWillChange and databaseDidChange through the database, or straight to this list.
    void notifyUpdateBegin();
    void notifyUpdateEnd();
    void onShowJunkChanged();
    void forEachFolder(void (PresetFolder::*notification)());
    // Reads or writes a text parameter of "PCore"; a missing parameter reads as none.
    std::optional<std::string> readCoreText(const char* key);
    void writeCoreText(const char* key, const std::string& text);
    void expandAncestorsOf(PresetFolder* folder);
    // The folder "PFold" names, made current when it lies below the display root, which then follows.
    void followStoredFolder(const BrowserPath& wanted, PresetFolder* displayRoot);

    // Identity
    std::string moduleName;
    std::string moduleShortName;
    std::string domainName;
    std::string domainShortName;
    std::string productName;
    int32_t kind;
    ZQ_ViewMan* viewMan; // not owned

    // Tree and database
    std::unique_ptr<PresetRootFolder> rootFolder;
    std::shared_ptr<ZQ_Presets::Database> database;

    // Browser state
    BrowserPath currentFolderPath;
    BrowserPath displayRootPath;
    std::string currentPresetName = "...";
    std::string currentPresetExtension = "host";
    BrowserPath currentPresetFolderPath;
    bool rememberedOnce = false;
    std::optional<int64_t> currentPresetID;
    std::unique_ptr<RememberedPreset> rememberedPreset;
    std::vector<Path> selection;
    std::vector<PresetListItem> items;
    std::optional<int32_t> tuneParameterID;

    // Re-entrancy and the pending report
    mutable std::recursive_mutex mutex;
    int32_t audioSendDepth = 0;
    bool inSetCurrentFolder = false;
    bool applyingAudioReport = false;
    std::string pendingPresetName;
    std::string pendingPresetExtension;
    std::atomic<bool> pendingPresetReport{false};

    PresetBrowserOptions options;
};
