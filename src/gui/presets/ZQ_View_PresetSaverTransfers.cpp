// The preset saver in transfers: the module settings copied and pasted through the process's settings
// clip, the whole settings text on the system clipboard, and the one-file drop.
#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_Base_View_Interface.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/TextCut.h"
#include "gui/presets/ZQ_View_PresetSaver.h"
#include "params/ZQ_StateCheck.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/any.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// One module's settings, shared by every saver of every instance in the process.
struct SettingsClip
{
    std::string domain;
    std::string presetName;
    std::vector<uint8_t> state;
};

std::optional<SettingsClip>& settingsClip()
{
    static std::optional<SettingsClip> clip;
    return clip;
}

constexpr const char* nameLinePrefix = "#pgm=";
constexpr size_t maxPresetNameBytes = 255;

// "PCore" "PFile" without its extension: cut at its last dot after the first character.
std::string presetFileStem(ZQ_View_Interface& bridge)
{
    const ZQ_ParameterInfo* file = bridge.findParameter("PCore", "PFile");
    const auto* text = file ? static_cast<const char*>(bridge.getParameterValuePtr(file->ParamID)) : nullptr;
    std::string name = text ? std::string(text, strnlen(text, maxPresetNameBytes)) : std::string();
    if (name.size() > 4)
        if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot >= 1) name.resize(dot);
    return name;
}

std::string shortModuleTypeOf(const ZQ_Clipboard::Item& item)
{
    const boost::any value = item.getUserData("ShortModuleType");
    const auto* text = boost::any_cast<std::string>(&value);
    return text ? *text : std::string();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Module settings

void ZQ_View_PresetSaver::copy()
{
    ZQ_STD::logPrintf("void ZQ_View_PresetSaver::copy()");
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    std::optional<SettingsClip>& clip = settingsClip();
    if (!clip) clip.emplace();
    clip->state = bridge->getStateInfo(listName.c_str());
    clip->domain = presetDomainFromModuleName(listName);
    clip->presetName = shownName;
}

bool ZQ_View_PresetSaver::canPaste()
{
    const std::optional<SettingsClip>& clip = settingsClip();
    return clip && clip->domain == presetDomainFromModuleName(listName);
}

void ZQ_View_PresetSaver::paste()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge || !canPaste()) return;
    const SettingsClip& clip = *settingsClip();
    viewMan->addUndoObject(new ZQ_ViewControl_StateUndo(viewMan, this));
    bridge->setStateInfo(clip.state.data(), clip.state.size(), listName.c_str(), 0);
    setNameParameter(clip.presetName);
    bridge->refreshAllParameters();
}

// ---------------------------------------------------------------------------------------------
// The settings text on the system clipboard

void ZQ_View_PresetSaver::copyStateToClipboard()
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    if (!bridge) return;
    const std::string name = presetFileStem(*bridge);
    ZQ_STD::logPrintf("ZQ_View_Interface::getPresetnameFromState %s", name.c_str());
    const std::vector<uint8_t> state = bridge->getStateInfo(clipboardProduct);
    std::string text = nameLinePrefix + name + "\n";
    text.append(state.begin(), state.end());
    viewMan->copyTextToClipboard(text.c_str());
}

void ZQ_View_PresetSaver::loadStateFromClipboard()
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    if (!bridge) return;
    const std::string text = viewMan->getClipboardText();
    if (text.empty())
    {
        ZQ_STD::logPrintf("menuCommand_LoadPresetFromClipBoard -> clipboard is empty?");
        return;
    }
    std::string settings = text;
    std::optional<std::string> name;
    if (text.rfind(nameLinePrefix, 0) == 0)
    {
        const size_t lineEnd = std::min(text.find('\n'), text.size());
        const size_t start = std::strlen(nameLinePrefix);
        name = text.substr(start, std::min(lineEnd - start, maxPresetNameBytes));
        settings = text.substr(lineEnd);
    }
    // Outside text: the whole of it is checked before any of it reaches the instance.
    ZQ_AudioMan* audioMan = bridge->getAudioMan();
    const std::optional<std::string> refused =
        !audioMan || !audioMan->getParaMan()
            ? std::optional<std::string>("there is no plug-in to check it against")
            : ZQ_StateCheck::refusal(settings.c_str(), int32_t(settings.size() + 1), *audioMan->getParaMan());
    if (refused)
    {
        ZQ_STD::logPrintf("Load settings from clipboard refused: %s", refused->c_str());
        return;
    }
    if (auto* named = dynamic_cast<ZQ_Base_View_Interface*>(bridge); named && name)
    {
        named->presentPresetChanged();
        named->externSetPresetName(name->c_str());
    }
    bridge->setStateInfo(reinterpret_cast<const uint8_t*>(settings.data()), settings.size(), clipboardProduct, 0);
}

// ---------------------------------------------------------------------------------------------
// Drops

int32_t ZQ_View_PresetSaver::listClipboardType(const ModulePresetList& list) const
{
    try
    {
        return list.getClipboardType();
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ZQ_View_PresetSaver: %s", error.what());
        return ZQ_Clipboard::kTypeUnusable;
    }
}

ZQ_DragDrop::Feedback ZQ_View_PresetSaver::dragOver(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::Feedback feedback;
    ZQ_DragDrop::SessionCore* core = session.getCore();
    ModulePresetList* list = findList();
    if (!core || !list || (list->getDatabase() && !list->isDatabaseReady())) return feedback;
    const ZQ_Clipboard::Item* item = firstFileItem(core->clipboard.items, listClipboardType(*list));
    const auto* paths = item ? boost::get<ZQ_Clipboard::Paths>(&item->payload) : nullptr;
    if (!paths || paths->size() != 1) return feedback;
    const int32_t kind = list->getKind();
    if (kind == PresetListModule && shortModuleTypeOf(*item) != presetDomainFromModuleShortName(moduleKey))
        return feedback;
    if (ZQ_DragDrop::chooseDropOperation(feedback, session, ZQ_DragDrop::OfferedFromOutside, false) !=
        ZQ_DragDrop::OfferedFromOutside)
        return feedback;
    feedback.code = int32_t(paths->size());
    feedback.insert = paths->front().stem().string();
    feedback.message = kind == PresetListModule   ? "Load " + listName + " Preset %1"
                       : kind == PresetListTuning ? "Load Tune File %1"
                                                  : "Load Preset %1";
    return feedback;
}

bool ZQ_View_PresetSaver::drop(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::SessionCore* core = session.getCore();
    ModulePresetList* list = findList();
    if (!core || !list) return false;
    const ZQ_Clipboard::Item* item = firstFileItem(core->clipboard.items, listClipboardType(*list));
    const auto* paths = item ? boost::get<ZQ_Clipboard::Paths>(&item->payload) : nullptr;
    if (!paths || paths->empty()) return false;
    const boost::filesystem::path file = ZQ_FilesystemSupport::toBoostPath(paths->front());
    // Through the list's loader, as a click in the browser loads it; a refused file keeps the name.
    if (!list->loadPresetFile(file)) return true;
    // The list's name size keeps its terminator; a list without one limits nothing here.
    const size_t limit = list->maxNameLength > 0 ? size_t(list->maxNameLength - 1) : std::string::npos;
    setNameParameter(cutAtCharacter(file.stem().string(), limit));
    return true;
}
