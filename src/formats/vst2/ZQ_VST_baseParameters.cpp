// The parameters, the one program and the state chunks of ZQ_VST_base. A host index below 10000 is
// a published index; from 10000 on it is the internal index plus 10000, which only the adapter uses
// for parameters that are not automatable.
#include "audioman/ZQ_HostName.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/vst2/ZQ_VST_View_Interface.h"
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "params/ZQ_StateCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Process-wide: set by the first chunk of any instance that arrives while its project loads.
std::atomic<bool> projectLoadSeen{false};

constexpr size_t shownProgramName = 23;
constexpr size_t keptProgramName = 20;
constexpr size_t longestParameterName = 23;
constexpr size_t longestChunkName = 255;
} // namespace

const ZQ_ParameterInfo* ZQ_VST_base::recordOf(VstInt32 index, bool& published) const
{
    if (!audioMan || index < 0) return nullptr;
    published = index < internalIndexBase;
    return audioMan->getParamInfo(valueIndexOf(index), published);
}

VstInt32 ZQ_VST_base::valueIndexOf(VstInt32 index)
{
    return index < internalIndexBase ? index : index - internalIndexBase;
}

// ---------------------------------------------------------------------------------------------
// Values

// A value outside 0 to 1 is taken at the nearer end; one that is no number is ignored.
void ZQ_VST_base::setParameter(VstInt32 index, float normalized)
{
    bool published = false;
    const ZQ_ParameterInfo* record = recordOf(index, published);
    if (!record || std::isnan(normalized)) return;
    normalized = std::clamp(normalized, 0.0f, 1.0f);
    float plain = record->minValue + (record->maxValue - record->minValue) * normalized;
    if (record->kind() == ZQ_PARAM_INTEGER || record->kind() == ZQ_PARAM_REFERENCE)
        plain = roundHalfUp(plain);
    audioMan->setParameterValue(record->ParamID, plain, false);
    editorChanges.mark(record->ParamID);
}

float ZQ_VST_base::getParameter(VstInt32 index)
{
    bool published = false;
    const ZQ_ParameterInfo* record = recordOf(index, published);
    if (!record || record->maxValue == record->minValue) return 0.0f;
    const float plain = audioMan->getParameterValue(valueIndexOf(index), published);
    return (plain - record->minValue) / (record->maxValue - record->minValue);
}

// ---------------------------------------------------------------------------------------------
// Texts (each written into the dispatcher's buffer of textCapacity bytes)

void ZQ_VST_base::getParameterName(VstInt32 index, char* text)
{
    if (!audioMan)
    {
        std::strcpy(text, "empty");
        return;
    }
    bool published = false;
    const ZQ_ParameterInfo* record = recordOf(index, published);
    if (!record) return;
    const ZQ_ModuleInfo* module = audioMan->getModuleInfo(record->moduleID);
    // The module's first section name and the parameter's first key, each within its field.
    const int sectionLength = module ? int(strnlen(module->shortID, sizeof module->shortID)) : 0;
    const char* section = module ? module->shortID : "";
    const int nameLength = int(strnlen(record->name, sizeof record->name));
    std::snprintf(text, textCapacity, "%.*s: %.*s", sectionLength, section, nameLength, record->name);
    if (std::strlen(text) > longestParameterName)
        std::snprintf(text, textCapacity, "%.*s: %.*s", sectionLength, section,
                      int(strnlen(record->key, sizeof record->key)), record->key);
}

void ZQ_VST_base::getParameterDisplay(VstInt32 index, char* text)
{
    if (!audioMan)
    {
        std::strcpy(text, "empty");
        return;
    }
    bool published = false;
    const ZQ_ParameterInfo* record = recordOf(index, published);
    if (!record) return;
    const float value = audioMan->getParameterValue(valueIndexOf(index), published);
    if (record->kind() == ZQ_PARAM_INTEGER)
    {
        const ZQ_ValueName* names = nullptr;
        const int32_t count = audioMan->getValueStrings(valueIndexOf(index), &names, published);
        const int32_t entry = int32_t(value - record->minValue);
        if (names && count > 0 && entry >= 0 && entry < count)
        {
            std::snprintf(text, textCapacity, "%.*s", int(strnlen(names[entry], sizeof names[entry])),
                          names[entry]);
            return;
        }
    }
    std::snprintf(text, textCapacity, "%.2f", value);
}

void ZQ_VST_base::getParameterLabel(VstInt32 index, char* text)
{
    bool published = false;
    const ZQ_ParameterInfo* record = recordOf(index, published);
    if (!record)
    {
        ZQ_STD::logPrintf("Warning: ZQ_VST_base::getParameterLabel paramInfo is null. That's unexpected!");
        std::strcpy(text, "unit");
        return;
    }
    if (record->unit[0] == 0)
    {
        const bool percent =
            record->maxValue == 100.0f && (record->minValue == 0.0f || record->minValue == -100.0f);
        std::strcpy(text, percent ? "%" : "");
        return;
    }
    std::snprintf(text, textCapacity, "%.*s", int(strnlen(record->unit, sizeof record->unit)), record->unit);
}

// ---------------------------------------------------------------------------------------------
// The one program

void ZQ_VST_base::setProgram(VstInt32 program)
{
    programIndex = program;
}

void ZQ_VST_base::setCurrentProgramName(const char* name)
{
    const size_t length = strnlen(name, programNameSize - 1);
    std::memcpy(programName, name, length);
    programName[length] = 0;
    updateDisplay();
}

void ZQ_VST_base::setProgramName(char* name)
{
    if (std::strcmp(name, programName) == 0) return;
    setCurrentProgramName(name);
    if (ZQ_VST_View_Interface* view = editorViewInterface()) view->externSetPresetName(name);
}

void ZQ_VST_base::getProgramName(char* text)
{
    if (!text) return;
    if (std::strlen(programName) <= shownProgramName)
        std::strcpy(text, programName);
    else
        std::snprintf(text, textCapacity, "%.*s...", int(keptProgramName), programName);
    if (audioMan && std::strcmp(audioMan->getHostName(), "Tracktion") == 0)
        std::replace(text, text + std::strlen(text), char(0xAB), '_');
}

bool ZQ_VST_base::getProgramNameIndexed(VstInt32, VstInt32, char* text)
{
    getProgramName(text);
    return true;
}

// ---------------------------------------------------------------------------------------------
// State chunks

VstInt32 ZQ_VST_base::getChunk(void** data, bool isPreset)
{
    if (!audioMan) return 0;
    int32_t size = 0;
    const char* text = nullptr;
    if (isPreset)
        text = audioMan->getStateInfo(&size, nullptr);
    else
    {
        char name[textCapacity] = {};
        getProgramName(name);
        char header[textCapacity + 8];
        std::snprintf(header, sizeof header, "#pgm=%s", name);
        text = audioMan->getStateInfo(&size, header);
    }
    if (!text || size <= 0) return 0;
    *data = const_cast<char*>(text);
    return size;
}

bool ZQ_VST_base::isProjectLoad(uint32_t seconds)
{
    if (seconds < 2 && getProcessedBlocks() < 2)
    {
        projectLoadSeen = true;
        audioMan->setInSong(true);
        return true;
    }
    if (projectLoadSeen) audioMan->setInSong(true);
    return false;
}

VstInt32 ZQ_VST_base::setChunk(void* data, VstInt32 byteSize, bool)
{
    if (!audioMan) return 0;
    if (!data || byteSize <= 8) return 1;
    const char* text = static_cast<const char*>(data);
    // Checked whole first: a refused chunk changes nothing, not even the program's name.
    if (const auto why = ZQ_StateCheck::refusal(text, byteSize, *audioMan->getParaMan()))
    {
        ZQ_STD::logPrintf("Refused the plug-in state: %s", why->c_str());
        return 0;
    }
    const uint32_t seconds =
        isHostCakewalk(audioMan->getHostName()) ? 0 : (tickCount() - constructionTick) / 1000;
    const bool projectLoad = isProjectLoad(seconds);
    const bool namedByChunk = std::strncmp(text, "#pgm=", 5) == 0;
    if (namedByChunk)
    {
        const char* start = text + 5;
        const size_t room = std::min(size_t(byteSize) - 5, longestChunkName);
        const char* end = static_cast<const char*>(std::memchr(start, '\n', room));
        char name[longestChunkName + 1] = {};
        std::memcpy(name, start, end ? size_t(end - start) : strnlen(start, room));
        setProgramName(name);
        updateDisplay();
    }
    audioMan->setStateInfo(text, byteSize, projectLoad ? 1 : 0);
    if (ZQ_VST_View_Interface* view = editorViewInterface())
    {
        view->presentPresetChanged();
        if (namedByChunk && std::strcmp(programName, "...") == 0)
            ZQ_STD::logPrintf("Program Name is ...");
        else if (namedByChunk)
            view->externSetPresetName(programName);
    }
    audioMan->broadcast(0, ZQ_Message_HostChunk, int32_t(seconds), nullptr);
    return 1;
}
