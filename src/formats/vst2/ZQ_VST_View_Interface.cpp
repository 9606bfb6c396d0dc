#include "formats/vst2/ZQ_VST_View_Interface.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst2/ZQ_VST_Editor.h"
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"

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

constexpr size_t presetFileTextSize = 256;
} // namespace

ZQ_VST_View_Interface::ZQ_VST_View_Interface(ZQ_VST_Editor& editor) : editor(editor)
{
    presetSuffix = "fxp";
}

ZQ_VST_View_Interface::~ZQ_VST_View_Interface()
{
    ZQ_STD::logPrintf("ZQ_VST_View_Interface::~ZQ_VST_View_Interface()");
    freeCopies();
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

void ZQ_VST_View_Interface::freeCopies()
{
    if (parameterTable) ZQ_FREE(parameterTable);
    if (automatableToInternal) ZQ_FREE(automatableToInternal);
    parameterTable = nullptr;
    automatableToInternal = nullptr;
    numAllParameters = automatableCount = 0;
    modulationSelector = nullptr;
}

uintptr_t ZQ_VST_View_Interface::getEditorWindowHandle()
{
    return editor.getWindowHandle();
}

// ---------------------------------------------------------------------------------------------
// Attaching

void ZQ_VST_View_Interface::attachViewMan(ZQ_IViewMan* newViewMan)
{
    if (!newViewMan)
    {
        attached = false;
        ZQ_View_Interface::attachViewMan(nullptr);
        return;
    }
    copyModuleInfos();
    for (int32_t i = 0; i < moduleCount; ++i)
        moduleInfos[i].flags |= moduleInUse;
    copyParameterInfos();
    ZQ_View_Interface::attachViewMan(newViewMan);
    buildPublishedMap();
    if (modulationSelector) createModulatorList(modulationSelector);
    attached = true;
}

// Counts the automatable records and remembers, among the modulation-source selectors, the one of
// the widest range (the first of equal ones).
void ZQ_VST_View_Interface::copyParameterInfos()
{
    freeCopies();
    ZQ_AudioMan* audioMan = getAudioMan();
    const int32_t count = audioMan->getNumAllParameters();
    if (count <= 0) return;
    parameterTable = static_cast<ZQ_ParameterInfo*>(ZQ_ALLOC(sizeof(ZQ_ParameterInfo) * size_t(count)));
    float widest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        parameterTable[i] = info ? *info : ZQ_ParameterInfo{};
        if (!info) continue;
        if (info->flags & ZQ_PF_AUTOMATABLE) ++automatableCount;
        const float range = info->maxValue - info->minValue;
        if (info->type == ZQ_PARAM_INTEGER && (info->flags & ZQ_PF_MOD_SOURCE) && range > widest)
        {
            widest = range;
            modulationSelector = &parameterTable[i];
        }
    }
    numAllParameters = count;
}

void ZQ_VST_View_Interface::buildPublishedMap()
{
    if (automatableCount <= 0) return;
    automatableToInternal = static_cast<int32_t*>(ZQ_ALLOC(sizeof(int32_t) * size_t(automatableCount)));
    for (int32_t i = 0; i < automatableCount; ++i)
        automatableToInternal[i] = -1;
    for (int32_t i = 0; i < numAllParameters; ++i)
    {
        const ZQ_ParameterInfo& info = parameterTable[i];
        if (!(info.flags & ZQ_PF_AUTOMATABLE) || info.kind() == ZQ_PARAM_BINARY) continue;
        if (info.publishedIndex >= 0 && info.publishedIndex < automatableCount)
            automatableToInternal[info.publishedIndex] = i;
    }
}

// ---------------------------------------------------------------------------------------------
// Values and edits

void* ZQ_VST_View_Interface::getParameterValuePtr(int32_t index)
{
    ZQ_AudioMan* audioMan = getAudioMan();
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (info && info->kind() == ZQ_PARAM_BINARY) return audioMan->getParameterValueComplex(index);
    valueScratch = index < 0 ? 0.0f : audioMan->getParameterValue(index, false);
    return &valueScratch;
}

void ZQ_VST_View_Interface::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    valueNameText(index, value, buffer, size);
}

void ZQ_VST_View_Interface::view_setParameter(int32_t index, const void* value)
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
    else
    {
        const float plain = valueAt(value);
        audioMan->setParameterValue(index, plain, false);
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

void ZQ_VST_View_Interface::getProcessDescription(ProcessDescription* description)
{
    if (description) *description = *getAudioMan()->getInstanceInfo();
}

void ZQ_VST_View_Interface::requestWindowSize(int32_t width, int32_t height)
{
    editor.resize(float(width), float(height));
}

// ---------------------------------------------------------------------------------------------
// Presets and state

void ZQ_VST_View_Interface::announcePresetFolder()
{
    if (ZQ_AGG_ViewMan* bound = editor.getViewMan()) bound->announcePresetFolder();
}

void ZQ_VST_View_Interface::nativePresetChanged()
{
    if (viewMan) viewMan->requestParameterRefresh();
    announcePresetFolder();
    if (const ZQ_IPresetList* presets = findPresetList("Presets"))
        adapter().setCurrentProgramName(presets->getCurrentPresetName());
}

void ZQ_VST_View_Interface::presentPresetChanged()
{
    if (!attached) return;
    const ZQ_ParameterInfo* file = findCoreParameter("PFile");
    ZQ_IPresetList* presets = findPresetList("Presets");
    if (!file || !presets) return;
    const char* stored = static_cast<const char*>(getParameterValuePtr(file->ParamID));
    if (!stored) return;
    char text[presetFileTextSize] = {};
    ZQ_STD::snprintf(text, sizeof text, "%s", stored);
    const size_t length = std::strlen(text);
    if (length <= 4) return;
    // The last '.' after the first character ends the name.
    const char* extension = "";
    if (char* dot = std::strrchr(text + 1, '.'))
    {
        *dot = 0;
        extension = dot + 1;
    }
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
