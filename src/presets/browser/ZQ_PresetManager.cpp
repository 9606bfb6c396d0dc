#include "presets/browser/ZQ_PresetManager.h"

#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetDBFolder.h"
#include "presets/browser/PresetFSFolder.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "presets/database/ZQ_SqliteLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace
{
void installSqliteLog()
{
    const int result = sqlite3_config(SQLITE_CONFIG_LOG, ZQ_Sqlite::sqliteLogCallback, nullptr);
    if (result == SQLITE_OK)
        ZQ_STD::logPrintf("sqlite log installed.\n");
    else
        ZQ_STD::logPrintf("sqlite log install error: %d.\n", result);
}

// The manager of the process, with the log hook installed before any database of it opens.
struct Instance
{
    Instance() { installSqliteLog(); }
    ZQ_PresetManager manager;
};

// The directory kind of the scan roots by list kind: module folders, tuning files or user presets.
int32_t scanRootKind(int32_t kind)
{
    if (kind == PresetListModule) return ZQ_FolderKind::ModuleData;
    if (kind == PresetListTuning) return ZQ_FolderKind::TuningFiles;
    return ZQ_FolderKind::Presets;
}
} // namespace

ZQ_PresetManager::~ZQ_PresetManager()
{
    // No scan thread may outlive the code it runs: the plug-in is being unloaded.
    for (const std::shared_ptr<ZQ_Presets::Database>& database : impl.getDatabases())
        database->getImpl().abortScan();
}

ZQ_PresetManager& ZQ_PresetManager::getInstance()
{
    static Instance instance;
    return instance.manager;
}

void ZQ_PresetManager::install()
{
    ZQ_IPresetListMaker::setInstance(&getInstance());
}

ZQ_IPresetList* ZQ_PresetManager::createModulePresetList(ZQ_IViewMan* viewMan, const char* moduleName,
                                                         const char* shortName, int32_t kind,
                                                         uint32_t maxNameLength)
{
    return viewMan ? createModulePresetList(*viewMan, moduleName, shortName, kind, uint64_t(maxNameLength))
                   : nullptr;
}

ModulePresetList* ZQ_PresetManager::createModulePresetList(ZQ_IViewMan& viewMan, const char* module,
                                                           const char* shortName, int32_t kind,
                                                           uint64_t maxNameLength)
{
    const std::string moduleName = module ? module : "", moduleShortName = shortName ? shortName : "";
    const std::string domain = presetDomainFromModuleName(moduleName);
    registerPresetDomainName(presetDomainFromModuleShortName(moduleShortName), domain);
    ProcessDescription description{};
    if (ZQ_View_Interface* bridge = viewMan.getViewInterface()) bridge->getProcessDescription(&description);
    auto* list = new ModulePresetList(viewMan, viewMan.getPreferences(), description.productName, moduleName,
                                      moduleShortName, kind);
    if (moduleName == "Presets")
    {
        // Without a script folder there is neither a tags text nor a library.
        if (const std::optional<std::filesystem::path> scripts = viewMan.getPath(3);
            scripts && !scripts->empty())
        {
            const Path scriptFolder = ZQ_FilesystemSupport::toBoostPath(*scripts);
            ZQ_FilesystemSupport::createDirectory(scriptFolder);
            initPresetLibrary(*list, kind, domain, description, scriptFolder);
        }
    }
    else
        initModuleFolders(*list, kind, domain, description);
    list->maxNameLength = int64_t(maxNameLength);
    return list;
}

void ZQ_PresetManager::initModuleFolders(ModulePresetList& list, int32_t kind, const std::string& domain,
                                         const ProcessDescription& description)
{
    PresetRootFolder* root = list.createRootFolder();
    const ZQ_ProductNames names = namesOf(description);
    const std::optional<Path> directory =
        kind == PresetListTuning
            ? findPluginDirectory(ZQ_FolderKind::TuningFiles, 1, &names, ZQ_FolderMode::Create)
            : SFindModuleDirectory(1, names.makerWord, names.folderName, names.productName, domain);
    if (directory) addLocalFileFolder(list, *root, *directory);
    list.applyFolderExpansionLevel();
}

void ZQ_PresetManager::addLocalFileFolder(ModulePresetList& list, PresetFolder& root, const Path& directory)
{
    auto made = std::make_unique<PresetFSFolder>("Local", directory);
    made->dragEnabled = false;
    PresetFolder* local = root.addChild(std::move(made));
    list.setCurrentFolder(ModulePresetList::startFolderWithin(local), true);
}

ZQ_ProductNames ZQ_PresetManager::namesOf(const ProcessDescription& description)
{
    return {description.makerWord, description.folderName, description.productName};
}

void ZQ_PresetManager::initPresetLibrary(ModulePresetList& list, int32_t kind, const std::string& domain,
                                         const ProcessDescription& description, const Path& scriptFolder)
{
    const int32_t rootKind = scanRootKind(kind);
    PresetRootFolder* root = list.createRootFolder();
    std::unique_ptr<PresetDBFolder> local = createDomainFolder(rootKind, 1, "Local", description, domain);
    std::unique_ptr<PresetDBFolder> user = createDomainFolder(rootKind, 0, "User", description, domain);

    const ZQ_ProductNames names = namesOf(description);
    // A read-only installation keeps its database in the user's folder.
    const std::optional<Path> databaseFolder = findWritableDirectory(ZQ_FolderKind::PresetDatabase, 0, names);
    if (!databaseFolder)
    {
        ZQ_STD::logPrintf("Failed to initialize the database");
        return;
    }
    const std::string product = description.productName;
    const Path nksMapping =
        product.empty() ? Path(scriptFolder.string() + ".nksmap") : scriptFolder / (product + ".nksmap");
    const Path databasePath = *databaseFolder / (product + "_" + domain + ".presetsdb");
    const Path tagsText = scriptFolder / (product + "_" + domain + ".tags");
    ZQ_PresetManagerImpl::moveOldDatabase(databasePath);
    std::shared_ptr<ZQ_Presets::Database> database = impl.openDatabase(databasePath);

    const auto start = std::chrono::steady_clock::now();
    PresetDBFolder* firstRoot = nullptr;
    for (std::unique_ptr<PresetDBFolder>* made : {&local, &user})
    {
        if (!*made) continue;
        auto* attached = static_cast<PresetDBFolder*>(root->addChild(std::move(*made)));
        database->addScanRoot(attached->getPath(), attached->getFsPath());
        if (!firstRoot) firstRoot = attached;
    }
    ZQ_STD::logPrintf("added folders for '%s' in %.3f sec.\n", domain.c_str(),
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Without a scan root the database stays open, never set up.
    if (!firstRoot) return;

    impl.setupDatabase(database, tagsText, nksMapping, list.option(PresetBrowserOptions::ProfilePresetScan),
                       list.option(PresetBrowserOptions::ScanOnStartup),
                       list.option(PresetBrowserOptions::SlowPresetScan));
    list.setDatabase(database);
    addVirtualFolders(list, *root, *database);
    list.setCurrentFolder(firstRoot, true);
    // A database that is ready already reports so at once: the list then follows its stored folder.
    database->addDelegate(&list);
    list.applyFolderExpansionLevel();
}
