// The current preset of a preset list, its exchange with the audio side through the text parameters of
// "PCore", and remembering a preset for a later restore.
#include "presets/browser/ModulePresetList.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <algorithm>

std::optional<std::string> ModulePresetList::readCoreText(const char* key)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    const ZQ_ParameterInfo* parameter = bridge ? bridge->findParameter("PCore", key) : nullptr;
    if (!parameter) return std::nullopt;
    const char* text = static_cast<const char*>(bridge->getParameterValuePtr(parameter->ParamID));
    return std::string(text ? text : "");
}

void ModulePresetList::writeCoreText(const char* key, const std::string& text)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (const ZQ_ParameterInfo* parameter = bridge ? bridge->findParameter("PCore", key) : nullptr)
        bridge->setStringParameter(parameter, text.c_str());
}

void ModulePresetList::sendPresetNameToAudioMan(const char* name, const char* extension)
{
    const std::string shownExtension = extension ? extension : currentPresetExtension;
    std::string text = name ? name : currentPresetName;
    if (shownExtension.empty() || shownExtension.front() != '.') text += '.';
    text += shownExtension;
    ++audioSendDepth;
    writeCoreText("PFile", text);
    --audioSendDepth;
    ZQ_STD::logPrintf("ZQ_View_Interface::sendPresetNameToAudioMan() %s", text.c_str());
}

void ModulePresetList::sendFolderToAudioMan(PresetFolder* folder)
{
    if (!folder) folder = getCurrentFolder();
    if (folder) writeCoreText("PFold", folder->getPath().getText());
}

void ModulePresetList::storeDisplayRootFolder()
{
    if (!displayRootPath.empty()) writeCoreText("DFold", displayRootPath.getText());
}

void ModulePresetList::notifyPresetChanged(bool value)
{
    sendMessage(ZQ_Message_PresetChanged, value ? 1 : 0, moduleNameData());
    if (moduleName == "Presets")
        sendMessage(ZQ_Message_PresetName, 0, const_cast<char*>(currentPresetName.c_str()));
}

void ModulePresetList::setCurrentPreset(const char* name, const char* extension, int64_t presetID)
{
    setCurrentPreset(std::string(name ? name : ""), std::string(extension ? extension : ""),
                     presetID ? std::optional<int64_t>(presetID) : std::nullopt);
}

void ModulePresetList::setCurrentPreset(const std::string& name, const std::string& extension,
                                        std::optional<int64_t> presetID)
{
    if (audioSendDepth > 0) return;
    setDisplayRootFolderFromAudioMan();
    currentPresetName = name;
    currentPresetExtension = extension.empty() || extension.front() == '.' ? extension : "." + extension;

    if (presetID)
        currentPresetID = presetID;
    else if (isDatabaseReadable())
    {
        const ZQ_Presets::Database::Impl& impl = database->getImpl();
        if (!currentFolderPath.empty() && rootFolder && rootFolder->findFolderByPath(currentFolderPath, true))
            currentPresetID = impl.lookupPresetID(name, currentPresetExtension, currentFolderPath);
        else if (!currentPresetID)
            if (const std::vector<int64_t> found = impl.findPresetIDs(name, currentPresetExtension);
                !found.empty())
            {
                currentPresetID = found.front();
                if (std::none_of(items.begin(), items.end(),
                                 [&](const PresetListItem& item)
                                 { return item.record->presetID == found.front(); }))
                    currentFolderPath = impl.getPresetPath(found.front());
            }
    }

    if (PresetItemRef current = findCurrentPreset(); current.item)
    {
        currentPresetFolderPath = BrowserPath(current.item->record->browserPath.string());
        selection.clear();
        selectItem(current.item, 1);
    }
    if (!rememberedOnce)
    {
        rememberedOnce = true;
        rememberCurrentPreset();
    }
    notifyPresetChanged(false);
}

PresetItemRef ModulePresetList::findCurrentPreset()
{
    for (size_t index = 0; index < items.size(); ++index)
    {
        const PresetRecord& record = *items[index].record;
        if (record.name == currentPresetName && record.extension == currentPresetExtension &&
            (!currentPresetID || record.presetID == *currentPresetID))
            return {&items[index], int32_t(index)};
    }
    return {};
}

void ModulePresetList::rememberCurrentPreset()
{
    auto remembered = std::make_unique<RememberedPreset>();
    remembered->name = currentPresetName;
    remembered->extension = currentPresetExtension;
    if (PresetItemRef current = findCurrentPreset(); current.item)
        remembered->folderPath = BrowserPath(current.item->record->browserPath.string());
    remembered->presetID = currentPresetID;
    if (ZQ_View_Interface* bridge = viewMan.getViewInterface())
        remembered->state = bridge->getStateInfo(moduleName.c_str());
    rememberedPreset = std::move(remembered);
}

void ModulePresetList::restoreRememberedPreset()
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (!rememberedPreset || !bridge) return;
    // A copy: a report arriving during the loads may replace the remembered record.
    const RememberedPreset remembered = *rememberedPreset;
    const bool wholePlugin = moduleName == "Presets";
    bridge->setStateInfo(remembered.state.data(), remembered.state.size(), moduleName.c_str(), 0);
    if (wholePlugin)
    {
        sendPresetNameToAudioMan(nullptr, nullptr);
        sendFolderToAudioMan(nullptr);
    }
    recordStateUndo();

    currentPresetName = remembered.name;
    currentPresetExtension = remembered.extension;
    currentPresetID = remembered.presetID;
    if (!remembered.folderPath.empty()) currentPresetFolderPath = remembered.folderPath;

    ++audioSendDepth;
    bridge->setStateInfo(remembered.state.data(), remembered.state.size(), moduleName.c_str(), 0);
    if (!currentPresetFolderPath.empty() && !(currentPresetFolderPath == currentFolderPath))
    {
        currentFolderPath = currentPresetFolderPath;
        reloadCurrentFolder(true);
        sendFolderToAudioMan(nullptr);
        sendMessage(ZQ_Message_CurrentFolderChanged, 0, const_cast<char*>(moduleShortName.c_str()));
    }
    if (wholePlugin)
    {
        sendPresetNameToAudioMan(nullptr, nullptr);
        sendFolderToAudioMan(nullptr);
    }

    selection.clear();
    PresetListItem* current = currentPresetID ? findPresetItemByID(*currentPresetID, false) : nullptr;
    if (current)
        selectItem(current, 1);
    else
        sendMessage(ZQ_Message_PresetSelectionChanged, 0, this);
    notifyPresetChanged(true);
    --audioSendDepth;
}
