#include "presets/browser/ModulePresetList.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_ObjectHost.h"
#include "params/ZQ_IPreferencesStorage.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

ModulePresetList::ModulePresetList(ZQ_IViewMan& viewMan, ZQ_IPreferencesStorage& preferences,
                                   std::string productName, std::string moduleName,
                                   std::string moduleShortName, int32_t kind)
    : moduleName(std::move(moduleName)), moduleShortName(std::move(moduleShortName)),
      domainName(presetDomainFromModuleName(this->moduleName)),
      domainShortName(presetDomainFromModuleShortName(this->moduleShortName)),
      productName(std::move(productName)), kind(kind), viewMan(viewMan), preferences(preferences),
      options(preferences, [this](bool) { onShowJunkChanged(); })
{
    if (ZQ_TimerClientList* timers = getTimerClients(); timers && !timers->hasTimerClient(this))
        timers->addTimerClient(this);
}

ModulePresetList::~ModulePresetList()
{
    if (ZQ_TimerClientList* timers = getTimerClients()) timers->removeTimerClient(this);
    if (database) database->removeDelegate(this);
}

ZQ_TimerClientList* ModulePresetList::getTimerClients()
{
    return &viewMan.getTimerClientList();
}

int32_t ModulePresetList::getClipboardType() const
{
    switch (kind)
    {
    case PresetListPlugin:
    case PresetListPluginAlt: // the same plug-in presets: its file folders ask on every drag
        return ZQ_Clipboard::kTypePluginPreset;
    case PresetListModule:
        return ZQ_Clipboard::kTypeModulePreset;
    case PresetListTuning:
        return ZQ_Clipboard::kTypeTuningFile;
    default:
        throw std::runtime_error("unsupported type");
    }
}

void ModulePresetList::addListener(ModulePresetListListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ModulePresetList::removeListener(ModulePresetListListener* listener)
{
    std::erase(listeners, listener);
}

PresetRootFolder* ModulePresetList::createRootFolder()
{
    rootFolder = makeRootFolder(this);
    currentFolderPath = rootFolder->getPath();
    displayRootPath = rootFolder->getPath();
    return rootFolder.get();
}

void ModulePresetList::setLinkedParameter(int32_t indexPlusOne)
{
    if (indexPlusOne > 0)
        tuneParameterID = indexPlusOne;
    else
        tuneParameterID.reset();
}

// Options

void ModulePresetList::appendPresetBrowserOptionEntries(std::vector<const ZQ_PreferenceDescription*>& entries)
{
    PresetBrowserOptions::appendEntries(entries);
}

std::vector<const ZQ_PreferenceDescription*> ModulePresetList::listPresetBrowserOptionEntries()
{
    return PresetBrowserOptions::listEntries();
}

void ModulePresetList::onShowJunkChanged()
{
    forEachFolder(&PresetFolder::favouritesChanged);
    folderRowsState = 1;
    notifyUpdateEnd();
    reloadCurrentFolder(true);
}

bool ModulePresetList::isTagInspectorShown()
{
    if (isDatabaseReadable() && database->getImpl().getTagDescription().groups.size() < 2) return false;
    return options[PresetBrowserOptions::ShowTagInspector];
}

void ModulePresetList::toggleTagInspector()
{
    options[PresetBrowserOptions::ShowTagInspector].set(!isTagInspectorShown());
    sendMessage(ZQ_Message_TagInspectorToggled, 0, moduleNameData());
}

int32_t ModulePresetList::getFolderExpansionLevel()
{
    const char* stored = preferences.getPreference("PresetManager", "Folder Expansion Level", 1);
    if (!stored) return 1;
    static constexpr const char* levelNames[] = {"none",     "top level only", "one down",
                                                 "two down", "three down",     "all levels"};
    for (int32_t index = 0; index < 6; ++index)
        if (std::string_view(stored) == levelNames[index]) return index == 5 ? 999 : index;
    char* end = nullptr;
    const long number = std::strtol(stored, &end, 10);
    if (end == stored || *end != 0) return -1;
    return number >= 5 ? 999 : int32_t(number);
}

void ModulePresetList::applyFolderExpansionLevel()
{
    if (!rootFolder) return;
    const int32_t expansion = getFolderExpansionLevel();
    rootFolder->setExpanded(true);
    for (PresetFolder* folder = rootFolder->nextFolder(true); folder; folder = folder->nextFolder(true))
        folder->setExpanded(folder->getLevel() <= expansion);
}

// Selection and lookups

void ModulePresetList::selectItem(PresetListItem* item, int32_t notify)
{
    if (item && !isSelected(item)) selection.push_back(item->getFilePath());
    if (notify == 1) sendMessage(ZQ_Message_PresetSelectionChanged, 0, this);
}

void ModulePresetList::deselectItem(PresetListItem* item, int32_t notify)
{
    if (!item) return;
    const Path file = item->getFilePath();
    if (auto found = std::find(selection.begin(), selection.end(), file); found != selection.end())
        selection.erase(found);
    if (notify == 1) sendMessage(ZQ_Message_PresetSelectionChanged, 0, this);
}

bool ModulePresetList::isSelected(const PresetListItem* item) const
{
    return item && std::find(selection.begin(), selection.end(), item->getFilePath()) != selection.end();
}

PresetListItem* ModulePresetList::findItemByFilePath(const Path& file)
{
    for (PresetListItem& item : items)
        if (item.getFilePath() == file) return &item;
    return nullptr;
}

PresetListItem* ModulePresetList::findPresetItemByPath(const Path& file)
{
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    for (PresetListItem& item : items)
        if (item.record->name == stem && item.record->extension == extension &&
            item.record->directory == file.parent_path())
            return &item;
    return nullptr;
}

PresetItemRef ModulePresetList::findPresetItemIndex(const Path& file)
{
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    for (size_t index = 0; index < items.size(); ++index)
        if (items[index].record->name == stem && items[index].record->extension == extension)
            return {&items[index], int32_t(index)};
    return {};
}

PresetListItem* ModulePresetList::findPresetItemByID(int64_t presetID, bool reload)
{
    if (reload)
        if (PresetFolder* current = getCurrentFolder()) items = current->getPresets();
    for (PresetListItem& item : items)
        if (item.record->presetID == presetID) return &item;
    return nullptr;
}

bool ModulePresetList::checkFileExists(const Path& path, bool showMessage)
{
    boost::system::error_code error;
    if (boost::filesystem::exists(path, error)) return true;
    if (boost::filesystem::is_symlink(boost::filesystem::symlink_status(path, error))) return false;
    if (showMessage)
        viewMan.queueMessageBox("Files/Folder Changed Error",
                                "File at " + path.string() + " could not be found. Will refresh now.");
    folderListRefreshRequested = true;
    return false;
}

// The pending report

void ModulePresetList::postCurrentPreset(const char* name, const char* extension)
{
    std::lock_guard guard(mutex);
    pendingPresetName = name ? name : "";
    pendingPresetExtension = extension ? extension : "";
    pendingPresetReport.exchange(true);
}

std::string ModulePresetList::getPendingName() const
{
    std::lock_guard guard(mutex);
    return pendingPresetName;
}

std::string ModulePresetList::getPendingExtension() const
{
    std::lock_guard guard(mutex);
    return pendingPresetExtension;
}

bool ModulePresetList::timerCallback()
{
    if (!pendingPresetReport.load()) return true;
    std::string name, extension;
    {
        std::lock_guard guard(mutex);
        name = pendingPresetName;
        extension = pendingPresetExtension;
        pendingPresetReport.exchange(false);
    }
    applyingAudioReport = true;
    setCurrentPreset(name, extension, std::nullopt);
    applyingAudioReport = false;
    viewMan.requestParameterRefresh();
    return true;
}

// Messages and notifications

void ModulePresetList::sendMessage(ZQ_Message message, int32_t value, void* data)
{
    ZQ_Object* root = viewMan.getRootObject();
    if (root && root->getHost()) root->getHost()->broadcast(nullptr, 0, message, value, data);
    tellListeners(message, value);
}

void ModulePresetList::tellListeners(int32_t message, int32_t value)
{
    // A copy: a listener may leave while it is told.
    const std::vector<ModulePresetListListener*> told = listeners;
    for (ModulePresetListListener* listener : told)
        switch (message)
        {
        case ZQ_Message_CurrentFolderChanged:
            listener->currentFolderChanged(*this);
            break;
        case ZQ_Message_PresetChanged:
        case ZQ_Message_DatabaseWillChange:
        case ZQ_Message_DisplayRootChanged:
        case ZQ_Message_SearchesChanged:
        case ZQ_Message_PresetSelectionChanged:
            listener->rowsChanged(*this);
            break;
        case ZQ_Message_PresetName:
            listener->presetLoaded(*this);
            break;
        case ZQ_Message_DatabaseWriting:
            listener->scanStateChanged(*this, ZQ_Presets::kStateWriting);
            break;
        case ZQ_Message_DatabaseScanning:
            listener->scanStateChanged(*this, ZQ_Presets::kStateRescanning + value);
            break;
        case ZQ_Message_DatabaseReady:
            listener->scanStateChanged(*this, ZQ_Presets::kStateReady);
            break;
        default:
            break;
        }
}

bool ModulePresetList::isDatabaseReadable() const
{
    if (!database) return false;
    const int32_t state = database->getImpl().getState();
    return state == ZQ_Presets::kStateReady || state == ZQ_Presets::kStateParsing ||
           state == ZQ_Presets::kStateRescanning;
}

void ModulePresetList::notifyUpdateBegin()
{
    if (database)
        database->getImpl().notifyUpdateBegin(this);
    else
        databaseWillChange(nullptr);
}

void ModulePresetList::notifyUpdateEnd()
{
    if (database)
        database->getImpl().notifyUpdateEnd(this);
    else
        databaseDidChange(nullptr);
}

void ModulePresetList::forEachFolder(void (PresetFolder::*notification)())
{
    forEachFolderOfTree([notification](PresetFolder& folder) { (folder.*notification)(); });
}

void ModulePresetList::forEachFolderOfTree(const std::function<void(PresetFolder&)>& action)
{
    if (rootFolder) PresetFolder::forEachPresetFolder(rootFolder.get(), action);
}
