#include "formats/clap/ZQ_CLAP_View_Interface.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/clap/ZQ_CLAP_Plugin.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"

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
    // CLAP's presets are the product's own files.
    presetSuffix = "qmp";
}

ZQ_AudioMan* ZQ_CLAP_View_Interface::getAudioMan()
{
    return plugin.getAudioMan();
}

// ---------------------------------------------------------------------------------------------
// Values and edits

void ZQ_CLAP_View_Interface::view_setParameter(int32_t index, const void* value)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !value) return;
    ZQ_AudioMan* audioMan = getAudioMan();
    if (info->kind() == ZQ_PARAM_BINARY)
        setComplexValue(index, *info, value);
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
    plugin.editor.resizeWindow(width, height);
    if (viewMan) plugin.editor.windowSizeChanged();
}

// ---------------------------------------------------------------------------------------------
// Presets and state

void ZQ_CLAP_View_Interface::nativePresetChanged()
{
    if (viewMan) viewMan->requestParameterRefresh();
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

    showLoadedValues();

    if (plugin.hostParamsComplete())
        plugin.hostParams->rescan(plugin.host, CLAP_PARAM_RESCAN_VALUES);
    else if (plugin.hostParams)
        plugin.partiallyImplemented("clap_host_params");
    return true;
}
