#include "formats/common/ZQ_Base_View_Interface.h"

#include "audioman/ProcessDescription.h"
#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
float valueAt(const void* value)
{
    float number;
    std::memcpy(&number, value, sizeof number);
    return number;
}

// At most `count` characters of `text`, which need not end within them, as a terminated text.
void copyText(char* target, size_t size, const char* text, size_t count)
{
    const size_t length = std::min(strnlen(text, count), size - 1);
    std::memcpy(target, text, length);
    target[length] = 0;
}
} // namespace

ZQ_Base_View_Interface::ZQ_Base_View_Interface()
{
    ZQ_STD::logPrintf("ZQ_Base_View_Interface::ZQ_Base_View_Interface()");
    presetSuffix = "fxp";
}

ZQ_Base_View_Interface::~ZQ_Base_View_Interface()
{
    ZQ_STD::logPrintf("ZQ_Base_View_Interface::~ZQ_Base_View_Interface()");
    freeParameterCopies();
}

void ZQ_Base_View_Interface::freeParameterCopies()
{
    if (parameterInfos) ZQ_FREE(parameterInfos);
    if (automatableToInternal) ZQ_FREE(automatableToInternal);
    parameterInfos = nullptr;
    automatableToInternal = nullptr;
    numAllParameters = automatableCount = 0;
    modulationSelector = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Parameter provider, from the copies

const ZQ_ParameterInfo* ZQ_Base_View_Interface::getParamInfo(int32_t index, bool published)
{
    if (!parameterInfos) return nullptr;
    if (published)
    {
        if (!automatableToInternal || index < 0 || index >= automatableCount) return nullptr;
        index = automatableToInternal[index];
    }
    return index >= 0 && index < numAllParameters ? &parameterInfos[index] : nullptr;
}

const ZQ_ModuleInfo* ZQ_Base_View_Interface::getModuleInfo(int32_t index)
{
    return moduleInfos && index >= 0 && index < moduleCount ? &moduleInfos[index].info : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attaching

void ZQ_Base_View_Interface::attachViewMan(ZQ_IViewMan* newViewMan)
{
    if (!newViewMan)
    {
        // The next attach builds the modulator list again.
        if (ModSourceString) ZQ_FREE(ModSourceString);
        ModSourceString = nullptr;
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
    viewMan->announcePresetFolder();
}

void ZQ_Base_View_Interface::copyParameterInfos()
{
    freeParameterCopies();
    ZQ_AudioMan* audioMan = getAudioMan();
    const int32_t count = audioMan ? audioMan->getNumAllParameters() : 0;
    if (count <= 0) return;
    parameterInfos = static_cast<ZQ_ParameterInfo*>(ZQ_ALLOC(sizeof(ZQ_ParameterInfo) * size_t(count)));
    float widestSpan = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        parameterInfos[i] = info ? *info : ZQ_ParameterInfo{};
        if (!info) continue;
        if (info->flags & ZQ_PF_AUTOMATABLE) ++automatableCount;
        // The modulation-source selector: the one with the most choices, the first of equals.
        const float span = info->maxValue - info->minValue;
        if (info->type == ZQ_PARAM_INTEGER && (info->flags & ZQ_PF_MOD_SOURCE) &&
            (!modulationSelector || span > widestSpan))
        {
            modulationSelector = &parameterInfos[i];
            widestSpan = span;
        }
    }
    numAllParameters = count;
}

void ZQ_Base_View_Interface::buildPublishedMap()
{
    if (automatableCount <= 0) return;
    automatableToInternal = static_cast<int32_t*>(ZQ_ALLOC(sizeof(int32_t) * size_t(automatableCount)));
    for (int32_t i = 0; i < automatableCount; ++i)
        automatableToInternal[i] = -1;
    for (int32_t i = 0; i < numAllParameters; ++i)
    {
        const ZQ_ParameterInfo& info = parameterInfos[i];
        if (!(info.flags & ZQ_PF_AUTOMATABLE) || info.kind() == ZQ_PARAM_BINARY) continue;
        if (info.publishedIndex >= 0 && info.publishedIndex < automatableCount)
            automatableToInternal[info.publishedIndex] = i;
    }
}

// ---------------------------------------------------------------------------------------------
// Values, texts and edits

void* ZQ_Base_View_Interface::currentValuePtr(int32_t index, bool rounded)
{
    ZQ_AudioMan* audioMan = getAudioMan();
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (info && info->kind() == ZQ_PARAM_BINARY) return audioMan->getParameterValueComplex(index);
    valueScratch = index < 0 || !audioMan ? 0.0f : audioMan->getParameterValue(index, false);
    if (rounded && info && info->type == ZQ_PARAM_INTEGER) valueScratch = roundHalfUp(valueScratch);
    return &valueScratch;
}

void* ZQ_Base_View_Interface::getParameterValuePtr(int32_t index)
{
    return currentValuePtr(index, false);
}

void ZQ_Base_View_Interface::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    valueNameText(index, value, buffer, size);
}

void ZQ_Base_View_Interface::setComplexValue(int32_t index, const ZQ_ParameterInfo& info, const void* value)
{
    const int32_t size =
        info.isText() ? int32_t(std::strlen(static_cast<const char*>(value))) + 1 : int32_t(info.maxValue);
    getAudioMan()->setParameterValueComplex(index, value, size);
}

void ZQ_Base_View_Interface::showLoadedValues()
{
    for (int32_t i = 0; i < numAllParameters; ++i)
    {
        const ZQ_ParameterInfo& info = parameterInfos[i];
        if (info.type == ZQ_PARAM_METER || (info.flags & (ZQ_PF_HIDDEN | ZQ_PF_VOLATILE | ZQ_PF_INTERNAL)))
            continue;
        extern_setParameter(i, getParameterValuePtr(i), false);
    }
}

void ZQ_Base_View_Interface::view_setParameter(int32_t index, const void* value)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !value) return;
    if (info->kind() == ZQ_PARAM_BINARY)
        setComplexValue(index, *info, value);
    else
        getAudioMan()->setParameterValue(index, valueAt(value), false);
    extern_setParameter(index, value, false);
    if ((info->flags & ZQ_PF_PRESET_LIST) && viewMan) viewMan->requestParameterRefresh();
}

void ZQ_Base_View_Interface::getProcessDescription(ProcessDescription* description)
{
    ZQ_AudioMan* audioMan = getAudioMan();
    if (description && audioMan) *description = *audioMan->getInstanceInfo();
}

// ---------------------------------------------------------------------------------------------
// Presets

bool ZQ_Base_View_Interface::readPresetFile(char (&text)[presetFileCapacity + 1])
{
    text[0] = 0;
    const ZQ_ParameterInfo* file = findCoreParameter("PFile");
    if (!file) return false;
    if (const auto* stored = static_cast<const char*>(getParameterValuePtr(file->ParamID)))
        copyText(text, sizeof text, stored, presetFileCapacity);
    return true;
}

bool ZQ_Base_View_Interface::splitPresetFile(char* text, const char*& extension)
{
    extension = "";
    const size_t length = std::strlen(text);
    if (length <= 4) return false;
    for (size_t i = length - 1; i >= 1; --i)
        if (text[i] == '.')
        {
            text[i] = 0;
            extension = text + i + 1;
            break;
        }
    return true;
}

void ZQ_Base_View_Interface::nativePresetChanged()
{
    const ZQ_IPresetList* presets = findPresetList("Presets");
    std::printf("ZQ_Base_View_Interface::nativePresetChanged( %s )\n",
                presets ? presets->getCurrentPresetName() : "");
    if (!viewMan) return;
    viewMan->requestParameterRefresh();
    viewMan->announcePresetFolder();
}

void ZQ_Base_View_Interface::presentPresetChanged()
{
    ZQ_STD::logPrintf("ZQ_Base_View_Interface::presentPresetChanged()");
    ZQ_IPresetList* presets = findPresetList("Presets");
    char current[presetFileCapacity + 1] = {};
    if (presets) ZQ_STD::snprintf(current, sizeof current, "%s", presets->getCurrentPresetName());
    if (ignorePresetNotification)
    {
        ignorePresetNotification = false;
        ZQ_STD::logPrintf("ignorePresetNotification true");
        ZQ_View_Interface::presentPresetChanged();
        return;
    }
    if (presets)
        presets->setCurrentPreset(std::strcmp(current, "...") == 0 ? "initialize" : current,
                                  getPresetSuffix(), 0);

    char text[presetFileCapacity + 1];
    if (readPresetFile(text))
    {
        if (std::strcmp(text, "...") == 0) ZQ_STD::snprintf(text, sizeof text, "initialize");
        ZQ_STD::logPrintf("presentPresetChanged saved in state is %s", text);
        // The state names the preset, whatever the list showed before it came.
        const char* extension = "";
        if (splitPresetFile(text, extension) && presets) presets->postCurrentPreset(text, extension);
    }
    ZQ_View_Interface::presentPresetChanged();
}

void ZQ_Base_View_Interface::externSetPresetName(const char* name)
{
    if (ZQ_IPresetList* presets = findPresetList("Presets"); presets && name)
        presets->setCurrentPreset(name, ".fxp", 0);
    if (viewMan) viewMan->announcePresetFolder();
    ZQ_STD::logPrintf("externSetPresetName");
}
