#include "formats/vst2/ZQ_VST_View_Interface.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/vst2/ZQ_VST_Editor.h"
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Log.h"

#include <cstdint>
#include <cstring>

namespace
{
float valueAt(const void* value)
{
    float number;
    std::memcpy(&number, value, sizeof number);
    return number;
}
} // namespace

ZQ_VST_View_Interface::ZQ_VST_View_Interface(ZQ_VST_Editor& editor) : editor(editor) {}

ZQ_VST_View_Interface::~ZQ_VST_View_Interface()
{
    // The base frees the copies.
    ZQ_STD::logPrintf("ZQ_VST_View_Interface::~ZQ_VST_View_Interface()");
    ZQ_STD::logPrintf("Complete: ZQ_VST_View_Interface::~ZQ_VST_View_Interface");
}

ZQ_VST_base& ZQ_VST_View_Interface::adapter() const
{
    return *editor.getAdapter();
}

ZQ_AudioMan* ZQ_VST_View_Interface::getAudioMan()
{
    return adapter().getAudioMan();
}

const ZQ_ParameterInfo* ZQ_VST_View_Interface::getParamInfo(int32_t index, bool published)
{
    return ZQ_View_Interface::getParamInfo(index, published);
}

uintptr_t ZQ_VST_View_Interface::getEditorWindowHandle()
{
    return editor.getWindowHandle();
}

void* ZQ_VST_View_Interface::getStaticRecord()
{
    alignas(16) static uint8_t record[staticRecordSize] = {};
    return record;
}

// ---------------------------------------------------------------------------------------------
// Attaching

void ZQ_VST_View_Interface::attachViewMan(ZQ_IViewMan* newViewMan)
{
    attached = false;
    ZQ_Base_View_Interface::attachViewMan(newViewMan);
    attached = newViewMan != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Values and edits

void ZQ_VST_View_Interface::view_setParameter(int32_t index, const void* value)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !value) return;
    if (info->kind() == ZQ_PARAM_BINARY)
        setComplexValue(index, *info, value);
    else
    {
        const float plain = valueAt(value);
        getAudioMan()->setParameterValue(index, plain, false);
        // The host hears of automatable parameters only, under their published index.
        if (info->flags & ZQ_PF_AUTOMATABLE)
            adapter().setParameterAutomated(info->publishedIndex, normalizeParamValue(info, plain));
    }
    ZQ_View_Interface::view_setParameter(index, value);
}

void ZQ_VST_View_Interface::setParameterGesture(int32_t index, bool begin)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !(info->flags & ZQ_PF_AUTOMATABLE)) return;
    if (begin)
        adapter().beginEdit(info->publishedIndex);
    else
        adapter().endEdit(info->publishedIndex);
}

void ZQ_VST_View_Interface::requestWindowSize(int32_t width, int32_t height)
{
    editor.resize(float(width), float(height));
}

// ---------------------------------------------------------------------------------------------
// Presets and state

void ZQ_VST_View_Interface::announcePresetFolder()
{
    if (viewMan) viewMan->announcePresetFolder();
}

void ZQ_VST_View_Interface::nativePresetChanged()
{
    if (viewMan) viewMan->requestParameterRefresh();
    announcePresetFolder();
    if (const ZQ_IPresetList* presets = findPresetList("Presets"))
        adapter().setCurrentProgramName(presets->getCurrentPresetName());
}

// Unlike the base, nothing is made current here: the name is posted alone.
void ZQ_VST_View_Interface::presentPresetChanged()
{
    if (!attached) return;
    ZQ_IPresetList* presets = findPresetList("Presets");
    char text[presetFileCapacity + 1];
    const char* extension = "";
    if (!presets || !readPresetFile(text) || !splitPresetFile(text, extension)) return;
    ZQ_STD::logPrintf("ZQ_VST_View_Interface::presentPresetChanged %s %s", text, extension);
    presets->postCurrentPreset(text, extension);
}

bool ZQ_VST_View_Interface::setStateInfo(const uint8_t* bytes, size_t size, const char* listName, int32_t)
{
    if (!bytes || size > size_t(INT32_MAX)) return false;
    const ZQ_ParameterInfo* selectModule = selectStateModule(listName, false);
    getAudioMan()->setStateInfo(reinterpret_cast<const char*>(bytes), int32_t(size), 0);
    adapter().updateDisplay();
    clearStateModule(selectModule);
    return true;
}

void ZQ_VST_View_Interface::externSetPresetName(const char* name)
{
    if (ZQ_IPresetList* presets = findPresetList("Presets");
        presets && std::strcmp(presets->getCurrentPresetName(), name) != 0)
        presets->setCurrentPreset(name, "fxp", 0);
    announcePresetFolder();
}
