// The preset saver's menus: the module button's (copy and paste, save, reveal, the current folder's
// presets, the lock of the tuning table), the save button's formats, tag pane and settings text, and
// what their entries and the edit menu's "Attach Pane" do.
#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PresetSaver.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
constexpr const char* tagPaneName = "TagPane";
// The edit menu's entries that name a control, its "Attach Pane" entries among them.
constexpr int32_t listedControlKind = 16;

constexpr int32_t commandOf(int32_t value)
{
    return value >> 16;
}

bool isNksFormat(std::string_view text)
{
    return text == "nksf" || text == "nksfx";
}

bool pathExists(const boost::filesystem::path& path)
{
    boost::system::error_code error;
    return boost::filesystem::exists(path, error);
}
} // namespace

void ZQ_View_PresetSaver::addCommand(int32_t command, const char* text, uint32_t flags, void* data)
{
    viewMan->addMenuItem(0, command << 16 | ownCommandKind, text, nullptr, flags | ZQ_Menu::flagCopiedText, data);
}

// ---------------------------------------------------------------------------------------------
// The module button's menu

void ZQ_View_PresetSaver::showSaverMenu(ZQ_Point point)
{
    viewMan->beginMenu(this, point, 0);
    const int32_t kind = getPresetKind();
    if (canCopyPaste)
    {
        addCommand(commandCopy, "Copy");
        addCommand(commandPaste, "Paste", canPaste() ? 0u : ZQ_Menu::flagDisabled);
    }
    if (kind != kindTuning && canSave)
        addCommand(commandSave, fmt::format("Save {} Settings", ports[portPreset].parameter->name).c_str());
    if (!listName.empty()) addCommand(commandReveal, "Show in Explorer");
    addPresetEntries();
    if (ports[portLockable].parameter)
    {
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
        buildMidiLearnMenu(0);
    }
    viewMan->showMenu(0, 0);
}

void ZQ_View_PresetSaver::addPresetEntries()
{
    menuFiles.clear();
    ModulePresetList* list = findList();
    if (!list) return;
    list->reloadCurrentFolder(true);
    const std::vector<PresetListItem>& items = list->getItems();
    if (items.empty()) return;
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    // Reserved whole first: the entries point at their files.
    menuFiles.reserve(items.size());
    for (const PresetListItem& item : items)
    {
        menuFiles.push_back(item.getFilePath());
        const std::string& text = item.displayName.empty() ? item.record->name : item.displayName;
        addCommand(commandPreset, text.c_str(), 0, &menuFiles.back());
    }
}

// ---------------------------------------------------------------------------------------------
// The save button's menu

void ZQ_View_PresetSaver::showFormatMenu(ZQ_Point point, const ZQ_ParameterInfo& format)
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    if (!bridge) return;
    viewMan->beginMenu(this, point, 0);
    const char* suffix = bridge->getPresetSuffix();
    const bool nativeIsQmp = suffix && std::strcmp(suffix, "qmp") == 0;
    for (float value = format.minValue; value <= format.maxValue; value += 1.0f)
    {
        char text[64] = {};
        bridge->getParameterText(format.ParamID, &value, text, sizeof text);
        if (isNksFormat(text) && !bridge->allowsNKSPatchFormat()) continue;
        uint32_t flags = ZQ_Menu::flagCheckable;
        if (value == float(bridge->getPatchFormat())) flags |= ZQ_Menu::flagChecked;
        if (nativeIsQmp && std::strcmp(text, "native") == 0) flags |= ZQ_Menu::flagDisabled;
        // By the value, not by the order added: a skipped format shifts no later entry.
        addCommand(commandFirstFormat + int32_t(value - format.minValue), text, flags);
    }
    addTagPaneEntry();
    if (std::strcmp(viewMan->getProcessDescription().productName, clipboardProduct) == 0)
    {
        addCommand(commandCopyState, "Copy current settings to clipboard");
        addCommand(commandLoadState, "Load settings from clipboard");
    }
    viewMan->showMenu(0, 0);
}

void ZQ_View_PresetSaver::addTagPaneEntry()
{
    ZQ_ViewControl* tags = findInTree(tagPaneName);
    if (!tags) return;
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    if (tags->isVisible())
    {
        addCommand(commandCloseTags, "Close Tags");
        return;
    }
    const ModulePresetList* list = findList();
    addCommand(commandShowTags, "Tag this Patch", list && list->isDatabaseReady() ? 0u : ZQ_Menu::flagDisabled);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool ZQ_View_PresetSaver::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t kind = entry->value & 0xFFFF;
    if (menuType == ZQ_ViewMan::editMenuType)
    {
        if (kind != listedControlKind) return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
        attachClientPane(static_cast<ZQ_ViewControl*>(entry->userData));
        return true;
    }
    if (kind != ownCommandKind) return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    runCommand(commandOf(entry->value), *entry);
    return true;
}

void ZQ_View_PresetSaver::runCommand(int32_t command, const ZQ_MenuEntry& entry)
{
    switch (command)
    {
    case commandSave:
        saveModuleSettings();
        break;
    case commandReveal:
        revealInExplorer();
        break;
    case commandPreset:
        loadMenuPreset(entry);
        break;
    case commandCopy:
        copy();
        break;
    case commandPaste:
        paste();
        break;
    case commandShowTags:
    case commandCloseTags:
        if (ZQ_ViewControl* tags = findInTree(tagPaneName)) tags->setVisible(command == commandShowTags, allLayers, false);
        break;
    case commandCopyState:
        copyStateToClipboard();
        break;
    case commandLoadState:
        loadStateFromClipboard();
        break;
    default:
        if (command >= commandFirstFormat) chooseFormat(command - commandFirstFormat);
        break;
    }
}

void ZQ_View_PresetSaver::saveModuleSettings()
{
    const ZQ_ParameterInfo* parameter = ports[portPreset].parameter;
    ModulePresetList* list = findList();
    if (!parameter || !list) return;
    const std::string name = list->makeSaveName(nameParameterText());
    list->nameParameter = parameter->ParamID;
    viewMan->showSavePresetDialog(parameter->name, name.c_str(), int32_t(parameter->maxValue));
}

void ZQ_View_PresetSaver::revealInExplorer()
{
    if (listName.empty()) return;
    ModulePresetList* list = findList();
    if (list && !shownName.empty())
    {
        const PresetListItem* shown = nullptr;
        for (const PresetListItem& item : list->getItems())
            if (item.record->name == shownName) shown = &item;
        if (shown && pathExists(shown->getFilePath()))
        {
            ZQ_FilesystemSupport::revealInExplorer(shown->getFilePath());
            return;
        }
    }
    const ProcessDescription& process = viewMan->getProcessDescription();
    const std::optional<boost::filesystem::path> folder =
        SFindModuleDirectory(0, process.makerWord, process.folderName, process.productName,
                             presetDomainFromModuleName(listName));
    if (folder && pathExists(*folder)) ZQ_FilesystemSupport::revealInExplorer(*folder);
}

void ZQ_View_PresetSaver::loadMenuPreset(const ZQ_MenuEntry& entry)
{
    ModulePresetList* list = findList();
    const auto* file = static_cast<const boost::filesystem::path*>(entry.userData);
    PresetListItem* item = list && file ? list->findPresetItemByPath(*file) : nullptr;
    if (!item) return;
    // The load may replace the items.
    const std::string name = item->record->name;
    viewMan->addUndoObject(new ZQ_ViewControl_StateUndo(viewMan, this));
    if (list->loadPresetItem(item)) setNameParameter(name);
}

void ZQ_View_PresetSaver::chooseFormat(int32_t index)
{
    ZQ_STD::logPrintf("menuCommand_FirstFormat -> %d", index);
    float value = float(index);
    if (const ZQ_ParameterInfo* format = ports[portFormat].parameter)
    {
        value += format->minValue;
        ParameterValueSet(portFormat, &value);
        ZQ_STD::logPrintf("menuCommand_FirstFormat ParameterValueSet -> %f", double(value));
    }
    if (ZQ_View_Interface* bridge = viewMan->getViewInterface()) bridge->setPatchFormat(int32_t(value));
}
