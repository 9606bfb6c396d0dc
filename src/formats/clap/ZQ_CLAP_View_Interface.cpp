#include "formats/clap/ZQ_CLAP_View_Interface.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/clap/ZQ_CLAP_Plugin.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Object.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include <cstring>

namespace
{
using Kind = ZQ_CLAP_ParameterRing::Kind;

float valueAt(const void* value)
{
    float number;
    std::memcpy(&number, value, sizeof number);
    return number;
}
} // namespace

ZQ_CLAP_View_Interface::ZQ_CLAP_View_Interface(ZQ_CLAP_Plugin& plugin) : plugin(plugin)
{
    automatableCount = 0;
    automatableToInternal = nullptr;
    moduleCount = 0;
    moduleInfos = nullptr;
}

ZQ_CLAP_View_Interface::~ZQ_CLAP_View_Interface()
{
    freeCopies();
}

void ZQ_CLAP_View_Interface::freeCopies()
{
    if (parameterInfos) ZQ_FREE(parameterInfos);
    if (automatableToInternal) ZQ_FREE(automatableToInternal);
    parameterInfos = nullptr;
    automatableToInternal = nullptr;
    parameterCount = automatableCount = 0;
    modulationSelector = nullptr;
}

ZQ_AudioMan* ZQ_CLAP_View_Interface::getAudioMan()
{
    return plugin.getAudioMan();
}

const ZQ_ParameterInfo* ZQ_CLAP_View_Interface::getParamInfo(int32_t index, bool published)
{
    if (!parameterInfos) return nullptr;
    if (published)
    {
        if (!automatableToInternal || index < 0 || index >= automatableCount) return nullptr;
        index = automatableToInternal[index];
    }
    return index >= 0 && index < parameterCount ? &parameterInfos[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attaching

void ZQ_CLAP_View_Interface::attachViewMan(ZQ_IViewMan* newViewMan)
{
    if (!newViewMan)
    {
        ZQ_View_Interface::attachViewMan(nullptr);
        return;
    }
    copyModuleInfos();
    for (int32_t i = 0; i < moduleCount; ++i)
        moduleInfos[i].flags |= moduleInUse;
    copyParameterInfos();
    ZQ_View_Interface::attachViewMan(newViewMan);
    buildAutomatableTable();
    if (modulationSelector) createModulatorList(modulationSelector);
}

void ZQ_CLAP_View_Interface::copyParameterInfos()
{
    freeCopies();
    ZQ_AudioMan* audioMan = getAudioMan();
    const int32_t count = audioMan->getNumAllParameters();
    if (count <= 0) return;
    parameterInfos = static_cast<ZQ_ParameterInfo*>(ZQ_ALLOC(sizeof(ZQ_ParameterInfo) * size_t(count)));
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        parameterInfos[i] = info ? *info : ZQ_ParameterInfo{};
        if (!info) continue;
        if (info->flags & ZQ_PF_AUTOMATABLE) ++automatableCount;
        if (info->type == ZQ_PARAM_INTEGER && (info->flags & ZQ_PF_MOD_SOURCE))
            modulationSelector = &parameterInfos[i];
    }
    parameterCount = count;
}

void ZQ_CLAP_View_Interface::buildAutomatableTable()
{
    if (automatableCount <= 0) return;
    automatableToInternal = static_cast<int32_t*>(ZQ_ALLOC(sizeof(int32_t) * size_t(automatableCount)));
    for (int32_t i = 0; i < automatableCount; ++i)
        automatableToInternal[i] = -1;
    for (int32_t i = 0; i < parameterCount; ++i)
    {
        const ZQ_ParameterInfo& info = parameterInfos[i];
        if (!(info.flags & ZQ_PF_AUTOMATABLE) || info.kind() == ZQ_PARAM_BINARY) continue;
        if (info.publishedIndex >= 0 && info.publishedIndex < automatableCount)
            automatableToInternal[info.publishedIndex] = i;
    }
}

// ---------------------------------------------------------------------------------------------
// Values and edits

void* ZQ_CLAP_View_Interface::getParameterValuePtr(int32_t index)
{
    ZQ_AudioMan* audioMan = getAudioMan();
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (info && info->kind() == ZQ_PARAM_BINARY) return audioMan->getParameterValueComplex(index);
    scratchValue = index < 0 ? 0.0f : audioMan->getParameterValue(index, false);
    return &scratchValue;
}

void ZQ_CLAP_View_Interface::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    valueNameText(index, value, buffer, size);
}

void ZQ_CLAP_View_Interface::view_setParameter(int32_t index, const void* value)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !value) return;
    ZQ_AudioMan* audioMan = getAudioMan();
    if (info->kind() == ZQ_PARAM_BINARY)
    {
        const int32_t size = info->isText() ? int32_t(std::strlen(static_cast<const char*>(value))) + 1
                                            : int32_t(info->maxValue);
        audioMan->setParameterValueComplex(index, value, size);
    }
    else if (info->flags & ZQ_PF_AUTOMATABLE)
        plugin.queueEditorChange({info->publishedIndex, double(valueAt(value)), Kind::Value});
    else
        audioMan->setParameterValue(index, valueAt(value), false);
    // The controls, the value status and, for a preset-list parameter, the refresh.
    ZQ_View_Interface::view_setParameter(index, value);
}

void ZQ_CLAP_View_Interface::setParameterGesture(int32_t index, bool begin)
{
    if (!plugin.hostParams) return;
    if (!plugin.hostParamsComplete())
    {
        plugin.partiallyImplemented("clap_host_params");
        return;
    }
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || info->kind() == ZQ_PARAM_BINARY || !(info->flags & ZQ_PF_AUTOMATABLE)) return;
    const double current = double(getAudioMan()->getParameterValue(index, false));
    plugin.queueEditorChange({info->publishedIndex, current, begin ? Kind::GestureBegin : Kind::GestureEnd});
}

// ---------------------------------------------------------------------------------------------
// Window and host

void ZQ_CLAP_View_Interface::requestWindowSize(int32_t width, int32_t height)
{
    if (width < 0 || height < 0) return;
    const clap_host_gui* gui = plugin.hostGui;
    if (gui && gui->request_resize && !gui->request_resize(plugin.host, uint32_t(width), uint32_t(height)))
        return;
    // The host need not call set_size once it has agreed.
    if (plugin.window) plugin.window->resize(width, height);
    if (ZQ_AGG_ViewMan* bound = plugin.viewMan.get(); bound && viewMan)
    {
        bound->broadcast(0, ZQ_ViewMan::messageScaleChanged, 0, nullptr);
        bound->repaintAll();
    }
}

void ZQ_CLAP_View_Interface::getProcessDescription(ProcessDescription* description)
{
    if (description) *description = *getAudioMan()->getInstanceInfo();
}

// ---------------------------------------------------------------------------------------------
// Presets and state

void ZQ_CLAP_View_Interface::nativePresetChanged()
{
    if (viewMan) viewMan->requestParameterRefresh();
}

void ZQ_CLAP_View_Interface::presentPresetChanged()
{
    ZQ_IPresetList* presets = findPresetList("Presets");
    char name[256] = {};
    if (presets) ZQ_STD::snprintf(name, sizeof name, "%s", presets->getCurrentPresetName());
    if (ignorePresetNotification)
    {
        ignorePresetNotification = false;
        ZQ_STD::logPrintf("ignorePresetNotification true");
        ZQ_View_Interface::presentPresetChanged();
        return;
    }
    if (presets)
        presets->setCurrentPreset(std::strcmp(name, "...") == 0 ? "initialize" : name, getPresetSuffix(), 0);

    const ZQ_ParameterInfo* file = findCoreParameter("PFile");
    const char* stored = file ? static_cast<const char*>(getParameterValuePtr(file->ParamID)) : nullptr;
    if (stored)
    {
        char text[256] = {};
        ZQ_STD::snprintf(text, sizeof text, "%s", std::strcmp(stored, "...") == 0 ? "initialize" : stored);
        ZQ_STD::logPrintf("presentPresetChanged saved in state is %s", text);
        const size_t length = std::strlen(text);
        if (length > 4)
        {
            const char* extension = "";
            for (size_t i = length - 1; i >= 1; --i)
                if (text[i] == '.')
                {
                    text[i] = 0;
                    extension = text + i + 1;
                    break;
                }
            if (presets && std::strcmp(text, presets->getCurrentPresetName()) == 0)
                presets->postCurrentPreset(text, extension);
        }
    }
    ZQ_View_Interface::presentPresetChanged();
}

bool ZQ_CLAP_View_Interface::setStateInfo(const uint8_t* bytes, size_t size, const char* moduleDisplayName,
                                          int32_t)
{
    ZQ_AudioMan* audioMan = getAudioMan();
    ignorePresetNotification = true;
    const ZQ_IPresetList* list = findPresetList(moduleDisplayName);
    const ZQ_ModuleInfo* module = moduleDisplayName ? findModuleByDisplayName(moduleDisplayName) : nullptr;
    const int32_t selectModule = findCoreParameterIndex("SelMod");
    const bool modulePreset = list && list->getKind() == PresetListModule && module && selectModule >= 0;
    if (modulePreset) audioMan->setParameterValue(selectModule, float(module->moduleID), false);
    audioMan->setStateInfo(reinterpret_cast<const char*>(bytes), int32_t(size), 0);
    if (modulePreset) audioMan->setParameterValue(selectModule, 0.0f, false);

    for (int32_t i = 0; i < parameterCount; ++i)
    {
        const ZQ_ParameterInfo& info = parameterInfos[i];
        if (info.type == ZQ_PARAM_METER || (info.flags & (ZQ_PF_INTERNAL | ZQ_PF_HIDDEN | ZQ_PF_VOLATILE)))
            continue;
        extern_setParameter(i, getParameterValuePtr(i), false);
    }

    if (plugin.hostParamsComplete())
        plugin.hostParams->rescan(plugin.host, CLAP_PARAM_RESCAN_VALUES);
    else if (plugin.hostParams)
        plugin.partiallyImplemented("clap_host_params");
    return true;
}
