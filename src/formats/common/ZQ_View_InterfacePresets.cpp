// The preset side of the editor bridge: preset lists, the browser's current preset, state texts,
// the selected module, patch formats and the FXP image.
#include "formats/common/ZQ_View_Interface.h"

#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ZQ_IPresetList* ZQ_View_Interface::createPresetList(const char* domainName, const char* shortName,
                                                    int32_t kind, uint32_t extra)
{
    ZQ_IPresetListMaker* maker = ZQ_IPresetListMaker::getInstance();
    if (!maker) return nullptr;
    ZQ_IPresetList* list = maker->createModulePresetList(viewMan, domainName, shortName, kind, extra);
    if (list) presetLists.push_back(list);
    return list;
}

void ZQ_IPresetList::savePreset(const char* name)
{
    ZQ_STD::logPrintf("%s: no preset saved as %s: this list does not save presets", getName(), name ? name : "");
}

ZQ_IPresetList* ZQ_View_Interface::findPresetList(const char* name)
{
    if (!name || !*name) return nullptr;
    for (ZQ_IPresetList* list : presetLists)
        if (std::strcmp(list->getName(), name) == 0) return list;
    return nullptr;
}

void ZQ_View_Interface::deletePresetLists()
{
    for (ZQ_IPresetList* list : presetLists)
        delete list;
    presetLists.clear();
}

const char* ZQ_View_Interface::getTuningList(const ZQ_ParameterInfo* tuningSelector)
{
    if (ZQ_IPresetList* existing = findPresetList("Tuning")) return existing->getName();
    uint32_t extra =
        tuningSelector && tuningSelector->maxValue > 0.0f ? uint32_t(tuningSelector->maxValue) : 0;
    ZQ_IPresetList* list = createPresetList("Tuning", "Tuning", PresetListTuning, extra);
    if (!list) return "not applicable";
    if (tuningSelector) list->setLinkedParameter(tuningSelector->ParamID + 1);
    return list->getName();
}

void ZQ_View_Interface::clearMidiLearn(int32_t)
{
    if (viewMan) viewMan->clearMidiLearnSelection();
}

void ZQ_View_Interface::presentPresetChanged()
{
    ZQ_IPresetList* presets = findPresetList("Presets");
    char current[256] = {};
    if (presets) ZQ_STD::snprintf(current, sizeof current, "%s", presets->getCurrentPresetName());
    if (!current[0])
    {
        ZQ_STD::logPrintf("ZQ_View_Interface::presentPresetChanged - NULL");
        return;
    }
    ZQ_STD::logPrintf("ZQ_View_Interface::presentPresetChanged - '%s'", current);
    bool initialize = std::strcmp(current, "initialize") == 0;
    if (!initialize && std::strcmp(current, "...") != 0) return;

    char stored[256] = {};
    ZQ_View_Interface* bound = viewMan && viewMan->getViewInterface() ? viewMan->getViewInterface() : this;
    if (const ZQ_ParameterInfo* file = bound->findParameter("PCore", "PFile"))
    {
        if (const char* text = static_cast<const char*>(bound->getParameterValuePtr(file->ParamID)))
            ZQ_STD::snprintf(stored, sizeof stored, "%s", text);
        ZQ_STD::logPrintf("ZQ_View_Interface::getPresetnameFromState %s", stored);
    }
    size_t length = std::strlen(stored);
    if (length > 4)
        for (size_t i = length - 1; i >= 1; --i)
            if (stored[i] == '.')
            {
                stored[i] = 0;
                break;
            }
    if (!stored[0]) return;
    ZQ_STD::logPrintf("ZQ_View_Interface::presentPresetChanged stored preset: '%s'", stored);
    if (initialize)
    {
        ZQ_STD::logPrintf("would normally return here... wrong?");
        return;
    }
    const char* name = stored;
    for (const char* at = stored; *at; ++at)
        if (*at == '/' || *at == '\\') name = at + 1;
    ZQ_STD::logPrintf("ZQ_View_Interface::presentPresetChanged settingpreset to '%s'", name);
    presets->postCurrentPreset(name, ".qmp");
}

const ZQ_ParameterInfo* ZQ_View_Interface::selectStateModule(const char* moduleDisplayName, bool verbose)
{
    ZQ_IPresetList* list = findPresetList(moduleDisplayName);
    if (!list || list->getKind() != PresetListModule) return nullptr;
    const ZQ_ModuleInfo* module = findModuleByDisplayName(moduleDisplayName);
    if (!module)
    {
        if (verbose) std::printf("getStateInfo Module not found: %s\n", moduleDisplayName);
        return nullptr;
    }
    const ZQ_ParameterInfo* selectModule = findCoreParameter("SelMod");
    if (!selectModule)
    {
        if (verbose) std::printf("findParameter ( PCore, SelMod ) FAILED\n");
        return nullptr;
    }
    float value = float(module->moduleID);
    if (verbose) std::printf("setting ModuleSelect %f - %s\n", double(value), moduleDisplayName);
    view_setParameter(selectModule->ParamID, &value);
    return selectModule;
}

void ZQ_View_Interface::clearStateModule(const ZQ_ParameterInfo* selectModule)
{
    // A module selection left standing would make every later state a single module's.
    if (!selectModule) return;
    float none = 0.0f;
    view_setParameter(selectModule->ParamID, &none);
}

std::vector<uint8_t> ZQ_View_Interface::getStateInfo(const char* moduleDisplayName)
{
    const ZQ_ParameterInfo* selectModule = selectStateModule(moduleDisplayName, true);
    std::vector<uint8_t> result;
    if (ZQ_AudioMan* audioMan = getAudioMan())
    {
        int32_t length = 0;
        if (const char* text = audioMan->getStateInfo(&length, nullptr); text && length > 0)
            result.assign(text, text + length);
    }
    clearStateModule(selectModule);
    return result;
}

void ZQ_View_Interface::setSelectedModule(const char* displayName, int32_t value)
{
    if (!displayName)
    {
        selectedModuleName[0] = 0;
        selectedModuleIndex = -1;
        selectedModuleValue = 0;
        return;
    }
    selectedModuleValue = value;
    const ZQ_ModuleInfo* module = findModuleByDisplayName(displayName);
    if (!module)
    {
        selectedModuleName[0] = 0;
        selectedModuleIndex = -1;
        return;
    }
    // The name up to its first '/', cut to the field.
    char cut[nameSize] = {};
    std::memcpy(cut, displayName, std::min(std::strcspn(displayName, "/"), sizeof cut - 1));
    ZQ_STD::logPrintf("module selected: %s as %s", displayName, cut);
    std::memcpy(selectedModuleName, cut, sizeof cut);
    selectedModuleIndex = module->moduleID;
}

std::string ZQ_View_Interface::exportJukeboxPatch()
{
    // No rows: the rack-extension map names modules of another product, none of ours.
    constexpr const char* deviceName = "ZOF2";
    constexpr const char* productID = "com.q-vo.ZOF2";
    std::string text;
    text.reserve(1000 * size_t(getNumAllParameters() > 0 ? getNumAllParameters() : 0) + 4000);
    text += "<?xml version=\"1.0\"?>\n<JukeboxPatch version=\"1.0\" >\n\t<DeviceNameInEnglish>\n\t\t";
    text += deviceName;
    text += "\n\t</DeviceNameInEnglish>\n";
    text += "\t<Properties deviceProductID=\"";
    text += productID;
    text += "\"  deviceVersion=\"0.0\" >\n\t\t<Object name=\"custom_properties\" >\n";
    text += "\t\t</Object>\n\t</Properties>\n</JukeboxPatch>";
    ZQ_STD::logPrintf("%s", text.c_str());
    return text;
}

FxpProgramImage ZQ_View_Interface::buildFxpImage()
{
    ZQ_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return {};
    int32_t length = 0;
    const char* state = audioMan->getStateInfo(&length, nullptr);
    if (!state || length <= 0) return {};
    ZQ_IPresetList* presets = findPresetList("Presets");
    return FxpProgramImage::build(audioMan->getPluginID(), getNumParameters(true),
                                  presets ? presets->getCurrentPresetName() : "", state, size_t(length));
}
