#pragma once
// The model behind the preset views of one preset domain ("Presets" for whole-instance presets, one per
// module that keeps presets, "Tuning"): its folder tree, the current folder, the display root, the
// current preset and the selection, its browser options, and the exchange of these with the audio side
// through the text parameters "PFold", "DFold" and "PFile" of module "PCore". It tells the editor's
// objects about changes by numbered broadcasts through the editor's root control, and its listeners
// (the preset views) by typed calls.
#include "formats/common/ZQ_IPresetBrowserList.h"
#include "formats/common/ZQ_IPresetList.h"
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_TimerClient.h"
#include "platform/ZQ_CallbackGuard.h"
#include "platform/ZQ_FilesystemObserver.h"
#include "presets/browser/ModulePresetListListener.h"
#include "presets/browser/PresetBrowserOptions.h"
#include "presets/browser/PresetRootFolder.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class PresetFileFolder;
class TransferList;
class ZQ_IPreferencesStorage;
class ZQ_IViewMan;
class ZQ_PresetStateFile;
struct VstPresetChunk;
namespace ZQ_Presets
{
class Database;
}
namespace ZQ_Sqlite
{
struct BoundQuery;
}
namespace ZQ_Tags
{
struct TagGroup;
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

// Where a file that a drag source produced came from.
struct ImportedFileOrigin
{
    boost::filesystem::path originPath;
    bool valid = false;
};

// Where a save goes: the file's extension (with its dot), the save format (0 the plug-in format's own
// file, 1 state text, 3 NKS, 45 rack-extension patch) and the file, empty when none can be named (an
// unusable NKS folder, no file folder).
struct SaveTarget
{
    std::string extension;
    int32_t format = 1;
    boost::filesystem::path path;
};

// Moves an existing file out of the way before it is overwritten: to ".bak", else ".bak1", else
// ".bak2"; with all three taken they go to the trash and ".bak" is used again. A failed move throws.
void backupPresetFile(const boost::filesystem::path& file);

class ModulePresetList : public ZQ_Presets::DatabaseUpdatesDelegate,
                         public ZQ_FilesystemObserver::Listener,
                         public ZQ_TimerClient,
                         public ZQ_IPresetList,
                         public ZQ_IPresetBrowserList
{
  public:
    using Path = boost::filesystem::path;
    using BrowserPath = ZQ_Presets::BrowserPath;

    // Registers with the view manager's timer and reads the twelve options; the tree comes later
    // (createRootFolder).
    ModulePresetList(ZQ_IViewMan& viewMan, ZQ_IPreferencesStorage& preferences, std::string productName,
                     std::string moduleName, std::string moduleShortName, int32_t kind);
    ~ModulePresetList() override;
    ModulePresetList(const ModulePresetList&) = delete;
    ModulePresetList& operator=(const ModulePresetList&) = delete;

    // The preset database's notifications: the tree, the rows and the views follow the database.
    void databaseStateChanged(ZQ_Presets::Database* database, int32_t state, int32_t flag) override;
    void databaseDidChange(ZQ_Presets::Database* database) override;
    void databaseWillChange(ZQ_Presets::Database* database) override;
    void databaseRescanned(ZQ_Presets::Database* database, bool full) override;
    void favouritesChanged(ZQ_Presets::Database* database) override;
    void presetFieldChanged(ZQ_Presets::Database* database, int32_t fieldKind) override;
    void searchesChanged(ZQ_Presets::Database* database) override;
    void searchResultsChanged(ZQ_Presets::Database* database) override;
    void databaseClosing(ZQ_Presets::Database* database) override;
    void requestRedraw(ZQ_Presets::Database* database) override;
    ZQ_TimerClientList* getTimerClients() override;
    // The file system's changes are only recorded; the batch's end acts on them (kind 1 a directory).
    void fileCreated(const std::filesystem::path& path, int32_t kind) override;
    void fileRemoved(const std::filesystem::path& path, int32_t kind) override;
    void fileModified(const std::filesystem::path& path, int32_t kind) override;
    void fileRenamed(const std::filesystem::path& from, const std::filesystem::path& to,
                     int32_t kind) override;
    void fileMoved(const std::filesystem::path& from, const std::filesystem::path& to, int32_t kind) override;
    void changesBegin() override;
    void changesComplete(bool inconclusive) override;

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
    // Called when the editor window gets the focus: follows what another process changed in the shared
    // database, or rescans after a scan that the lock's last holder left unfinished.
    void syncWithDatabaseChanges() override;
    // 3 for plug-in presets (kinds 0 and 1), 5 module presets, 6 tuning files; throws for other kinds.
    int32_t getClipboardType() const override;

    // ZQ_IPresetBrowserList, what the editor's commands and drag and drop ask (stepping, the tag
    // inspector, reloading and the rescan report are declared with their groups)
    bool getBrowserOption(BrowserOption option) const override;
    void setBrowserOption(BrowserOption option, bool on) override;
    bool hasPresetDatabase() const override { return database != nullptr; }
    // The database's state; 0 without one.
    int32_t getScanState() const override;
    // The tag model of the database while it is ready, else null.
    void* getPresetsBrowserData() override;

    // The views' listeners, not owned; a listener leaves before it goes.
    void addListener(ModulePresetListListener* listener);
    void removeListener(ModulePresetListListener* listener);

    // The tree
    PresetRootFolder* createRootFolder();
    PresetRootFolder* getRootFolder() const { return rootFolder.get(); }
    void setDatabase(std::shared_ptr<ZQ_Presets::Database> made) { database = std::move(made); }
    const std::shared_ptr<ZQ_Presets::Database>& getDatabase() const { return database; }

    // The tree after the database changed
    // The state-6 report: the tree is rebuilt when a scan came before, the views hear message 120.
    void onDatabaseReady(bool flag);
    // Once, with the database readable: from a current top folder into its start folder.
    void enterStartFolder();
    void updateFolderList();
    // The database folders from the directory cache (the "Local" folder from the disk without a
    // database); expanded file folders stay expanded.
    void rebuildFolderTree();
    void rescanPresets();
    void notifyRescanDone() override;
    // The top file folders "Local" and "User" that are there.
    std::vector<PresetFileFolder*> getLibraryRootFolders();
    // Where a list starts in a top folder: the folder itself when it lists presets or has no sub-folders,
    // else its sub-folder "Factory" with presets, else its first sub-folder with presets, else itself.
    static PresetFolder* startFolderWithin(PresetFolder* folder);

    // The rows of the preset manager view from the display root, and their time-sliced counts.
    std::vector<PresetFolderRow> collectFolderRows(bool includeCollapsed);
    // True when a count was refreshed; stops after the first count ending past 10 ms.
    bool refreshFolderRows(bool visible);
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setRowsClock(Clock clock) { rowsClock = std::move(clock); }

    // Options
    PreferencesSyncedValue<bool>& option(PresetBrowserOptions::Option which) { return options[which]; }
    static void appendPresetBrowserOptionEntries(std::vector<const ZQ_PreferenceDescription*>& entries);
    static std::vector<const ZQ_PreferenceDescription*> listPresetBrowserOptionEntries();
    bool isTagInspectorShown();
    void toggleTagInspector() override;
    // "Folder Expansion Level" of section "PresetManager": 1 when unset, 999 for "all levels" and for
    // numbers from 5 up, -1 for a text that is no number.
    int32_t getFolderExpansionLevel();
    // Opens exactly the folders whose level is at most the expansion level.
    void applyFolderExpansionLevel();

    // Current folder and display root
    PresetFolder* getCurrentFolder();
    PresetFolder* getDisplayRootFolder();
    void setCurrentFolder(PresetFolder* folder, bool notify);
    void reloadCurrentFolder(bool notify) override;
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
    void forgetRememberedPreset() { rememberedPreset.reset(); }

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

    // Loading presets. The loads hand the file's state to the audio side; every loader gives false
    // with its log line when the file is missing, broken or foreign, and reads nothing outside it.
    // A file that does not load is refused with a message naming it: the preset current before stays
    // current, and the selection and the audio side's texts stay as they were.
    bool loadPresetItem(PresetListItem* item);
    bool loadPresetFile(const Path& path);
    // By the list's kind, under the list's mutex; warns after a preset of a newer version.
    bool loadPresetFromFile(const Path& path);
    bool loadPresetByExtension(const Path& path);
    bool loadQmpFile(const Path& path);
    bool loadFxpFile(const Path& path);
    bool loadVstPresetFile(const Path& path);
    bool loadNksFile(const Path& path);
    bool loadTfxFile(const Path& path);
    bool loadModulePreset(const Path& path);
    // A ".tun" file into the parameter of tuneParameterID.
    bool loadTuningFile(const Path& path);
    // The index of the loaded item in the new current folder; -1 when none or after a wrap-around across
    // the folders. A search's results are stepped through round their ends: the search stays current.
    int32_t loadNextPreset() override;
    int32_t loadPreviousPreset() override;
    PresetListItem* selectFirstPresetAcrossFolders();
    PresetListItem* selectLastPresetAcrossFolders(bool fileFoldersOnly);

    // The database's meta data written back into ".qmp" files.
    void writeMetaDataOfPreset(int64_t presetID);
    void writeMetaDataOfItems(const std::vector<PresetListItem*>& presetItems);
    void writeMetaDataOfPaths(const std::vector<Path>& paths);

    // Tag, favourite and meta edits: the database first, then the ".qmp" file where the mode asks,
    // the visible records, the meta texts of "PCore" for the current preset, and the delegates last.
    // Mode 0 the database only, 1 also the file, 2 also the texts, the delegates and a box on refusal.
    void setFavourite(const std::vector<PresetListItem*>& presetItems, int32_t mark);
    int32_t setFavouriteForPaths(const std::vector<Path>& paths, int32_t mark);
    bool setCategoryTag(int64_t presetID, int64_t tagID, int32_t mode);
    bool applyTag(int64_t presetID, int64_t tagID, int32_t mode);
    int32_t setCategoryTagForPaths(const std::vector<Path>& paths, int64_t tagID);
    int32_t removeTagRangeForPaths(const std::vector<Path>& paths, int64_t minimum, int64_t maximum,
                                   bool writeFiles);
    void updateTagTextParameter(int64_t tagID);
    void updateCategoryParameter();
    void updateFeatureParameter();
    void updateCharacterParameter();
    void updateBankParameter();
    // Empties the seven meta texts, or none of them when one is missing.
    void clearMetaParameters();
    // Directories the tree shows as file folders, and files the predicate takes inside one.
    int32_t countLibraryPaths(const std::vector<Path>& paths, std::function<bool(const Path&)> predicate);
    // A file of another maker or product, or one that cannot be read, changes no mark.
    void importFavourites(const Path& path, bool clearFirst, std::optional<int32_t> sourceMark,
                          std::optional<int32_t> targetMark);
    // Rewrites the meta block of every ".qmp" preset in the folders and below them.
    void consolidatePresets(const std::vector<PresetFolder*>& folders);

    // Copy and move into a file folder's directory (its drops); false when nothing was transferred now.
    // Conflicts ask "Replace", "Keep Both" or "Cancel" and return false at once: the transfer runs once
    // answered, on the disk as it is then, and a transfer of folders rebuilds the tree.
    bool moveItemsToFolder(const std::vector<Path>& sources, PresetFileFolder* target);
    // Where each copied item went, in drop order.
    using Copied = std::function<void(const std::vector<Path>&)>;
    // `copied`, when given, gets the copies once made: inside the call, or after the answer.
    bool copyItemsToFolder(const std::vector<Path>& sources, PresetFileFolder* target, Copied copied);
    // After archives and folders arrived: the cache, the tree and the views follow the disk.
    void rebuildAfterArrival();
    // Registers files a drag source produced in a folder of the list; a copied preset takes over its
    // origin's favourite mark.
    void addImportedFiles(const std::vector<Path>& paths, const std::vector<ImportedFileOrigin>& origins);
    // The preset files at the paths and below the folders among them; false without a ready database.
    bool addFilesToDatabase(const std::vector<Path>& paths);
    // "Replace": the file or folder goes to the trash and leaves the database and the tree. False, with
    // nothing changed, while the database is not ready, when the trash refuses it, or when the folder is
    // current and no other folder can take its place.
    bool removeExistingTarget(const Path& path);

    // Author (kind 1) and bank (kind 7) changes of many presets, in the database and the ".qmp" files.
    // A name that presets under the display root already carry is taken only when the user agrees: the
    // question is asked, false returned, and the change made once agreed.
    bool renameMetaValue(int32_t fieldKind, const std::string& oldValue, const std::string& newValue);
    bool setMetaValue(int32_t fieldKind, const std::vector<Path>& paths, const std::string& value,
                      bool noQuestion);

    // File operations, saving and NKS conversion
    // Names typed by the user are refused with a box when they hold a character file names may not
    // carry or nothing but white space. The renames answer true when a rename was attempted or refused
    // with a box about the target, false when nothing happened.
    bool renamePreset(PresetListItem* item, std::string newName);
    bool renameFolder(PresetFileFolder* folder, std::string newName);
    // The new folder below the parent (a file folder) made current; null when refused or not shown.
    PresetFileFolder* createFolder(PresetFolder* parent, std::string name);
    // True when the folder left the tree; false while it is current without a neighbour to take its
    // place, and when the trash refuses it (rows and tree stay).
    bool deleteFolder(PresetFileFolder* folder, bool alreadyGone);
    // What a drag out of the editor moved away leaves the database: mode 1 folders, otherwise files.
    bool forgetRemovedFiles(const std::vector<Path>& paths, int32_t mode);
    // Copies under the next free numbered names (into "User" with "Always Save Into User Folder"), with
    // the favourite marks; the first copy is loaded, the others selected.
    bool duplicatePresets(const std::vector<PresetListItem*>& presetItems);
    // Saves the plug-in's state (kinds 0 and 1) or the module's (kind 2) under the name. noQuestion
    // replaces an existing file without asking, keepCurrent leaves the current preset and folder. An old
    // file is replaced only once the new bytes are there; a failed save leaves the current preset. True
    // once saved; a save that asks before replacing returns false and goes on when answered.
    bool savePreset(std::string name, bool noQuestion, bool keepCurrent, PresetFolder* folder);
    // The view manager's save dialog: asks before replacing, saves into the save folder.
    void savePreset(const char* name) override;
    bool savesFactoryPresetAsUsers() override;
    // The name the saver proposes: with "Generational Save" the next free numbered one.
    std::string makeSaveName(std::string name);
    PresetFileFolder* getSaveFolder();
    SaveTarget makeSaveTarget(const std::string& name, PresetFolder* folder, int32_t format);
    bool savePresetFile(const std::string& name, bool noQuestion, bool keepCurrent, PresetFolder* folder);
    bool saveModulePreset(const std::string& name);
    // Whether a file can be created beside the path; the path itself is not touched.
    bool testWriteFile(const Path& path);
    // Replaces the file's content in one step; false (logged) for empty bytes and failed writes.
    bool writeStateFile(const Path& path, const std::vector<uint8_t>& bytes);
    // The file in the NKS user folder, when the current user may write there.
    std::optional<Path> getNksPresetPath(const std::string& fileName);
    // The state without "PFold" and "DFold" as an NKS file; the plug-in keeps both texts.
    bool saveNksPreset(const std::string& name, const Path& path);
    // Saves each preset again in the current save format; the plug-in's state and current preset are as
    // before afterwards. When files of that name exist, the user is asked first and the call returns
    // false; the conversion runs once answered.
    bool convertPresets(const std::vector<PresetListItem*>& presetItems);

    // State the views and the other operations read
    ZQ_IViewMan& getViewMan() const { return viewMan; }
    // What binds the continuations of this list's questions, which must not run once it is gone.
    const ZQ_CallbackGuard& getCallbackGuard() const { return callbackGuard; }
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
    // The views edit the selection in place and announce it themselves.
    std::vector<Path>& getSelection() { return selection; }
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
    // Until the database is first readable: a top folder current then gives way to its start folder.
    bool startFolderPending = true;

    // The database is there and in state 6, 3 or 2.
    bool isDatabaseReadable() const;
    // The presets of a folder's condition (its values bound first), limited to the restriction's folder
    // and below, without junk unless "ShowJunk" is on; presets in natural order of their names. 0 and
    // nothing without a readable database or when the query fails (logged).
    int64_t countFolderPresets(const std::string& condition, const std::vector<std::string>& values,
                               const std::optional<BrowserPath>& restriction);
    std::vector<std::unique_ptr<PresetRecord>>
    queryFolderPresets(const std::string& condition, const std::vector<std::string>& values,
                       const std::optional<BrowserPath>& restriction);
    // The display root as a restriction; none while there is no display root.
    std::optional<BrowserPath> displayRootRestriction() const;
    // The current preset's text parameter of the field: "MetaA" for the author, "MetaB" for the bank.
    void refreshFieldParameter(int32_t fieldKind);

    // The database in state 6.
    bool isDatabaseReady() const;
    // databaseWillChange through the database, or straight to this list.
    void notifyUpdateBegin();

  private:
    // File operations, saving and NKS conversion
    // The overwrite question and the test write before a file is written: write gets the answer (1 back
    // up, 2 overwrite, -1 no question asked), at once or when the user answered, and not at all when the
    // save stops there. What write returned when it ran at once, else false.
    bool confirmOverwrite(const std::string& name, const Path& path, bool noQuestion, const char* what,
                          const std::function<bool(int32_t)>& write);
    bool writeIfWritable(const Path& path, const std::function<bool(int32_t)>& write);
    // The saves once the file may be written; the folder by its path, as it is now.
    bool writePresetFile(const std::string& name, const SaveTarget& target, int32_t answer, bool keepCurrent,
                         const BrowserPath& folderPath);
    bool writeModulePreset(const std::string& name, const Path& path, const std::vector<uint8_t>& bytes,
                           int32_t answer);
    // Asks with "Cancel" and the choice; then runs when the choice is taken.
    void whenUserAgrees(const std::string& title, const std::string& text, const std::string& choice,
                        std::function<void()> then);
    bool applyRenamedMetaValue(int32_t fieldKind, const std::string& oldValue, const std::string& newValue);
    bool applyMetaValue(int32_t fieldKind, const std::vector<Path>& paths, const std::string& value);
    bool transferItems(const std::vector<Path>& sources, const Path& targetDirectory, bool copy,
                       Copied copied);
    bool runTransfers(TransferList& transfers, bool copy, int32_t choice, const Copied& copied);
    // The preset of that id among the folder's items, the folder made current first.
    PresetListItem* findInFolder(int64_t presetID, const BrowserPath& folder);
    bool convertPresetIDs(const std::vector<int64_t>& ids, const BrowserPath& startFolder);
    // The bytes the format's file holds: the fxp image, the state text or the rack-extension patch.
    std::vector<uint8_t> makeSaveBytes(int32_t format);
    // The saved file's database entry, the current preset and folder, and the tree.
    void registerSavedPreset(const std::string& name, const SaveTarget& target, PresetFileFolder* folder,
                             bool existed, std::optional<int64_t> found, bool keepCurrent);
    // Moves the old file to its backup name; false, with a box, when that fails.
    bool backUpBeforeWrite(const Path& path, const char* what);
    void setCoreNumber(const char* key, float value);
    PresetFileFolder* findUserFolder();
    // Whether the save makes a factory preset the user's own: the current preset lies in the factory
    // library ("Local") and the save folder outside it. Such a preset takes the user's author and no
    // factory bank (the bank folders give it one).
    bool savesFactoryPresetAsUsers(PresetFileFolder* saveFolder);
    // The folder itself or one below the ancestor.
    static bool isInsideFolder(PresetFolder* folder, PresetFolder* ancestor);
    // maxNameLength as a limit in bytes, none when it is not set.
    size_t nameLimit() const;

    // The folder and the file parts of removeExistingTarget.
    bool removeExistingFolder(const Path& path);
    bool removeExistingFile(const Path& path);
    // The broadcast, then the listeners' call of that message, if any.
    void sendMessage(ZQ_Message message, int32_t value, void* data);
    void tellListeners(int32_t message, int32_t value);
    // The data of most messages: the module name's text.
    void* moduleNameData() { return const_cast<char*>(moduleName.c_str()); }
    // databaseDidChange through the database, or straight to this list.
    void notifyUpdateEnd();
    void onShowJunkChanged();
    void forEachFolder(void (PresetFolder::*notification)());
    // Reads or writes a text parameter of "PCore"; a missing parameter reads as none.
    std::optional<std::string> readCoreText(const char* key);
    void writeCoreText(const char* key, const std::string& text);
    void expandAncestorsOf(PresetFolder* folder);
    // A loader's reading after the existence check; a failure gives false and the loader's line, which
    // names the exception's text (after the path, with namesPath).
    bool runLoader(const Path& path, const char* failure, bool namesPath, const std::function<bool()>& read);
    // Hands the bytes to the audio side as the state of the list's module.
    void passState(const uint8_t* bytes, size_t size);
    // The state of a VST 3 preset's component entry: after its 'VstW' header, else its length word.
    void passComponentState(const ZQ_PresetStateFile& file, const VstPresetChunk& component);
    // Logs the first field of a ".tfx" header that is not this plug-in's; true when all fit.
    bool checkTfxHeader(const Path& path, const uint8_t* header, size_t fileSize);
    // The loads' shared tail: selection, the audio side's texts, the listeners and "AudioMan".
    void finishLoad(PresetListItem* item);
    // A box once marks start to wait for space on a full disk (none were kept before the edits).
    void tellOfUnwrittenMarks(bool keptBefore);
    // What a load makes current, and what a refused load gives back.
    struct LoadIdentity
    {
        std::string name, extension;
        BrowserPath presetFolderPath, folderPath;
        std::optional<int64_t> presetID;
    };
    LoadIdentity currentIdentity() const;
    void refuseLoad(const Path& path, const LoadIdentity& before);
    void recordStateUndo();
    // Makes folders current one by one, from the one after (or before) the start in display order,
    // until one has items; that folder, or null.
    PresetFolder* findFolderWithItems(PresetFolder* start, bool forward);
    // Makes the folder current; whether it now is and lists presets.
    bool showFolderWithItems(PresetFolder* folder);
    // The regular files at the paths and below the directories among them, each once, in order.
    static std::vector<Path> collectRegularFiles(const std::vector<Path>& paths);
    // A file event: kind 1 changes the folders, others the presets (listChanges: also which are listed).
    void recordFileChange(int32_t kind, bool listChanges);
    // Every folder of the tree, the root first; a folder may rebuild its own children when visited.
    void forEachFolderOfTree(const std::function<void(PresetFolder&)>& action);
    // Steps 3 and 4 of a sync: the tree, the views and the searches follow a changed counter.
    void followDatabaseChanges();
    // Whether the folder appears among the rows: "Junk" only while "ShowJunk" is on.
    bool isShownInRows(PresetFolder& folder) const;
    // Tells every delegate of the database.
    void tellDelegates(const std::function<void(ZQ_Presets::DatabaseUpdatesDelegate&)>& call);
    // The tags of the current preset in the groups, joined, into the text parameter.
    void writeTagTexts(const char* key, const std::vector<const ZQ_Tags::TagGroup*>& groups);
    ZQ_Sqlite::BoundQuery folderQuery(const std::string& condition, const std::vector<std::string>& values,
                                      const std::optional<BrowserPath>& restriction, bool count) const;
    // The presets under the display root whose field has the value, as a query of the kind's condition.
    ZQ_Sqlite::BoundQuery presetsWithFieldQuery(int32_t fieldKind, const std::string& value, bool count);
    // The current preset among the items of its own folder, made current for it; {} when it is not found.
    PresetItemRef locateCurrentPresetForStep();
    // Loads the item after (or before) the current preset among the items shown, round their ends; the
    // first (or last) item when the current preset is not among them. Its index, or -1 without items.
    int32_t stepWithinFolder(bool forward);
    // Loads the first of count items from the index on, the way the step goes and round the ends, that
    // loads: a refused file does not hold the steps up. Its index, or none when each was refused.
    std::optional<size_t> loadFirstLoadable(size_t from, bool forward, size_t count);
    // The folder "PFold" names, made current when it lies below the display root, which then follows.
    void followStoredFolder(const BrowserPath& wanted, PresetFolder* displayRoot);

    // Identity
    std::string moduleName;
    std::string moduleShortName;
    std::string domainName;
    std::string domainShortName;
    std::string productName;
    int32_t kind;
    ZQ_IViewMan& viewMan;                // not owned
    ZQ_IPreferencesStorage& preferences; // not owned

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

    // What the file system's current batch changed.
    bool pendingWillChange = false;
    bool pendingDidChange = false;
    bool foldersChanged = false;
    Clock rowsClock = &std::chrono::steady_clock::now;

    PresetBrowserOptions options;
    std::vector<ModulePresetListListener*> listeners;
    // Last: the answers to this list's questions are dropped once it goes.
    ZQ_CallbackGuard callbackGuard;
};
