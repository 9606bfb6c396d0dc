// The controller side of ZQ_VST3_Processor: parameter identifiers and conversions, the program
// parameter and its list, one unit per module, and the MIDI-mapping parameters through which the
// host delivers controllers, channel pressure and pitch bend.
#include "audioman/ZQ_InstanceRecs.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_MidiEvent.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ParameterSteps.h"
#include "formats/vst3/QvoParameter.h"
#include "formats/vst3/ZQ_VST3_Processor.h"
#include "formats/vst3/ZQ_VST3_Text.h"
#include "formats/vst3/ZQ_VST3_ViewInterface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
int32_t sevenBit(double normalized)
{
    return int32_t(roundHalfUp(float(normalized * 127.0)));
}
} // namespace

int32_t ZQ_VST3_Processor::numPublished()
{
    return audioMan ? audioMan->getNumParameters(true) : 0;
}

const ZQ_ParameterInfo* ZQ_VST3_Processor::recordOf(vst3::ParamID id, bool& published)
{
    if (!audioMan || id >= midiMappingBase) return nullptr;
    published = id < QvoParameter::internalBase;
    const int32_t index = int32_t(published ? id : id - QvoParameter::internalBase);
    return audioMan->getParamInfo(index, published);
}

const ZQ_ParameterInfo* ZQ_VST3_Processor::publishedRecord(vst3::ParamID id)
{
    if (!audioMan || id >= vst3::ParamID(numPublished())) return nullptr;
    return audioMan->getParamInfo(int32_t(id), true);
}

// ---------------------------------------------------------------------------------------------
// Parameter list

vst3::int32 ZQ_VST3_Processor::getParameterCount()
{
    return numPublished() + numMidiMappings + (hostIsCubase ? 0 : 1);
}

vst3::tresult ZQ_VST3_Processor::getParameterInfo(vst3::int32 index, vst3::ParameterInfo& info)
{
    const int32_t n = numPublished();
    if (index < 0) return vst3::kInvalidArgument;
    info = {}; // no units, the root unit and no steps unless a branch says otherwise
    if (!hostIsCubase && index == n + numMidiMappings)
    {
        info.id = programID;
        ZQ_VST3_Text::widen(info.title, 128, "Program");
        ZQ_VST3_Text::widen(info.shortTitle, 128, "PRG");
        info.stepCount = numPrograms - 1;
        info.defaultNormalizedValue = 0.0;
        info.unitId = vst3::kRootUnitId;
        // The program list names every step.
        info.flags = vst3::ParameterInfo::kIsProgramChange | vst3::ParameterInfo::kIsList;
        return vst3::kResultOk;
    }
    if (index >= n)
    {
        const int32_t k = index - n;
        if (k >= numMidiMappings) return vst3::kInvalidArgument;
        char title[32];
        std::snprintf(title, sizeof title, "CC %d, CH %d", k / midiChannels, k % midiChannels + 1);
        info.id = midiMappingBase + vst3::ParamID(k);
        ZQ_VST3_Text::widen(info.title, 128, title);
        ZQ_VST3_Text::widen(info.shortTitle, 128, title);
        info.stepCount = 127;
        info.defaultNormalizedValue = 0.0;
        // The host's MIDI input arrives through these; no one automates or edits them.
        info.flags = vst3::ParameterInfo::kIsHidden;
        return vst3::kResultOk;
    }
    const ZQ_ParameterInfo* record = audioMan->getParamInfo(index, true);
    if (!record) return vst3::kInvalidArgument;
    ZQ_VST3_Text::widen(info.title, 128, record->name);
    ZQ_VST3_Text::widen(info.shortTitle, 128, record->key);
    info.id = vst3::ParamID(index);
    info.flags = QvoParameter::isAutomatable(*record) ? vst3::ParameterInfo::kCanAutomate : 0;
    if (ZQ_ParameterSteps::isBypass(*record)) info.flags |= vst3::ParameterInfo::kIsBypass;
    // Stepped as in every other format, so a host writes only the values the engine keeps.
    info.stepCount = ZQ_ParameterSteps::stepCount(*record);
    const ZQ_ValueName* names = nullptr;
    if (info.stepCount > 0 && audioMan->getValueStrings(index, &names, true) > 0 && names)
        info.flags |= vst3::ParameterInfo::kIsList;
    info.defaultNormalizedValue = normalizeParamValue(record, record->defaultValue);
    info.unitId = record->moduleID + 1;
    return vst3::kResultOk;
}

// ---------------------------------------------------------------------------------------------
// Conversions

vst3::tresult ZQ_VST3_Processor::getParamStringByValue(vst3::ParamID id, vst3::ParamValue x,
                                                       vst3::String128 string)
{
    if (isProgramID(id) || isMidiMappingID(id))
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d", sevenBit(x));
        ZQ_VST3_Text::widen(string, 128, text);
        return vst3::kResultOk;
    }
    const ZQ_ParameterInfo* record = publishedRecord(id);
    if (!record) return vst3::kInvalidArgument;
    const QvoParameter parameter(*record);
    if (record->kind() == ZQ_PARAM_INTEGER)
    {
        const ZQ_ValueName* names = nullptr;
        const int32_t count = audioMan->getValueStrings(int32_t(id), &names, true);
        const int32_t entry = int32_t(parameter.toPlain(x) - record->minValue);
        if (names && entry >= 0 && entry < count)
        {
            char text[sizeof names[0] + 1] = {};
            std::memcpy(text, names[entry], sizeof names[0]);
            ZQ_VST3_Text::widen(string, 128, text);
            return vst3::kResultOk;
        }
    }
    parameter.toString(x, string);
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                       vst3::ParamValue& valueNormalized)
{
    if (isProgramID(id) || isMidiMappingID(id))
    {
        char text[128];
        ZQ_VST3_Text::narrow(text, sizeof text, string);
        if (text[0] == 0) return vst3::kInvalidArgument;
        int64_t number = 0;
        if (std::sscanf(text, "%" SCNd64, &number) != 1) number = 0;
        valueNormalized = double(number) / 127.0;
        return vst3::kResultOk;
    }
    const ZQ_ParameterInfo* record = publishedRecord(id);
    if (!record) return vst3::kInvalidArgument;
    QvoParameter(*record).fromString(string, valueNormalized);
    return vst3::kResultOk;
}

// An identifier without a record answers 0: a value, never a result code.
vst3::ParamValue ZQ_VST3_Processor::normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue x)
{
    if (isProgramID(id)) return std::min(127.0, x * 127.0);
    if (isMidiMappingID(id)) return sevenBit(x);
    const ZQ_ParameterInfo* record = publishedRecord(id);
    return record ? ZQ_ParameterInfo::denormalize(record, float(x)) : 0.0;
}

vst3::ParamValue ZQ_VST3_Processor::plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plain)
{
    if (isProgramID(id) || isMidiMappingID(id)) return plain / 127.0;
    const ZQ_ParameterInfo* record = publishedRecord(id);
    return record ? QvoParameter::normalizedOf(*record, plain) : 0.0;
}

vst3::ParamValue ZQ_VST3_Processor::getParamNormalized(vst3::ParamID id)
{
    if (isProgramID(id)) return currentProgram / 127.0;
    if (isMidiMappingID(id)) return midiMappingValues[id - midiMappingBase] / 127.0;
    const ZQ_ParameterInfo* record = publishedRecord(id);
    return record ? QvoParameter::normalizedOf(*record, audioMan->getParameterValue(int32_t(id), true)) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Setting values (main thread) and the changes inside the process call (audio thread)

void ZQ_VST3_Processor::selectProgram(int32_t program)
{
    currentProgram = program;
    audioMan->setMidiProgram(program, nullptr);
}

void ZQ_VST3_Processor::applyMidiMapping(vst3::ParamID id, double x, int32_t sampleOffset)
{
    const int32_t k = int32_t(id - midiMappingBase);
    const int32_t value = sevenBit(x);
    midiMappingValues[k] = uint8_t(std::clamp(value, 0, 127));
    const int32_t controller = k / midiChannels, channel = k % midiChannels;
    if (controller == vst3::kAfterTouch)
        audioMan->handleMidiEvent(ZQ_MIDI_AFTERTOUCH, channel, -1.0f, float(x), sampleOffset);
    else if (controller == vst3::kPitchBend)
        audioMan->handleMidiEvent(ZQ_MIDI_PITCH_BEND, channel, 0.0f, float(2.0 * x - 1.0), sampleOffset);
    else
        audioMan->handleMidiController(channel, controller, value, sampleOffset);
}

vst3::tresult ZQ_VST3_Processor::setParamNormalized(vst3::ParamID id, vst3::ParamValue x)
{
    if (!audioMan) return vst3::kInvalidArgument;
    if (isProgramID(id))
    {
        const int32_t program = sevenBit(x);
        if (program == currentProgram) return vst3::kResultOk;
        selectProgram(program);
        if (view) view->presentPresetChanged();
        return vst3::kResultOk;
    }
    if (isMidiMappingID(id))
    {
        applyMidiMapping(id, x, 0);
        return vst3::kResultOk;
    }
    const ZQ_ParameterInfo* record = publishedRecord(id);
    if (!record) return vst3::kInvalidArgument;
    const float plain = setPublished(*record, id, x);
    if (view) view->extern_setParameter(int32_t(id), &plain, true);
    return vst3::kResultOk;
}

float ZQ_VST3_Processor::setPublished(const ZQ_ParameterInfo& record, vst3::ParamID id, vst3::ParamValue x)
{
    const float plain = ZQ_ParameterInfo::denormalize(&record, float(x));
    audioMan->setParameterValue(int32_t(id), plain, true);
    return plain;
}

void ZQ_VST3_Processor::processParameterChanges(vst3::IParameterChanges* changes)
{
    if (!changes) return;
    const vst3::int32 count = changes->getParameterCount();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue) continue;
        const vst3::int32 points = queue->getPointCount();
        vst3::int32 offset = 0;
        vst3::ParamValue x = 0.0;
        // Only the last point counts.
        if (points <= 0 || queue->getPoint(points - 1, offset, x) != vst3::kResultOk) continue;
        const vst3::ParamID id = queue->getParameterId();
        bool published = false;
        if (id < midiMappingBase)
        {
            if (const ZQ_ParameterInfo* record = recordOf(id, published))
            {
                audioMan->setParameterValue(record->ParamID, float(QvoParameter::plainOf(*record, x)), false);
                changedForEditor.mark(record->ParamID);
            }
        }
        else if (isMidiMappingID(id))
        {
            applyMidiMapping(id, x, offset);
            if (id - midiMappingBase < vst3::ParamID(midiChannels)) // bank select renames the programs
                pendingRestartFlags.fetch_or(vst3::kParamTitlesChanged);
        }
        else if (id == bypassID)
        {
            const bool bypassed = x > 0.5;
            if (bypassed != hostBypassed)
            {
                hostBypassed = bypassed;
                audioMan->setHostBypass(bypassed);
            }
        }
        else if (isProgramID(id))
        {
            const int32_t program = sevenBit(x);
            if (program == currentProgram) continue;
            ZQ_STD::logPrintf("Program %d -> %d", currentProgram, program);
            selectProgram(program);
            // The editor's timer shows it: its preset lists are the main thread's.
            presetChangedForEditor.store(true, std::memory_order_release);
            pendingRestartFlags.fetch_or(vst3::kParamValuesChanged | vst3::kParamTitlesChanged);
        }
        else
            ZQ_STD::logPrintf("VST3 got bad parameter %d", int32_t(id));
    }
}

// The audio manager reports from either thread (MIDI learn runs in the process call), so the editor
// takes the value on its timer.
void ZQ_VST3_Processor::parameterNotification(int32_t internalIndex)
{
    const ZQ_ParameterInfo* record = audioMan->getParamInfo(internalIndex, false);
    if (!record) return;
    if (record->kind() != ZQ_PARAM_BINARY && QvoParameter::isAutomatable(*record))
    {
        const auto id = vst3::ParamID(record->publishedIndex);
        if (const ZQ_ParameterInfo* published = publishedRecord(id))
            setPublished(
                *published, id,
                QvoParameter::normalizedOf(*record, audioMan->getParameterValue(internalIndex, false)));
    }
    changedForEditor.mark(internalIndex);
}

void ZQ_VST3_Processor::deliverEditorChanges()
{
    if (!view) return;
    if (presetChangedForEditor.exchange(false, std::memory_order_acq_rel)) view->presentPresetChanged();
    changedForEditor.drain([this](int32_t index)
                           { view->extern_setParameter(index, view->getParameterValuePtr(index), false); });
}

void ZQ_VST3_Processor::clearEditorChanges()
{
    changedForEditor.clear();
    presetChangedForEditor.store(false);
}

vst3::tresult ZQ_VST3_Processor::setComponentHandler(vst3::IComponentHandler* handler)
{
    if (handler == componentHandler) return vst3::kResultOk;
    if (componentHandler) componentHandler->release();
    componentHandler = handler;
    if (componentHandler) componentHandler->addRef();
    return vst3::kResultOk;
}

// Only the one event bus and the controllers that have a mapping parameter: any other number would
// name the parameter of another controller or channel.
vst3::tresult ZQ_VST3_Processor::getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                             vst3::CtrlNumber controller, vst3::ParamID& id)
{
    if (busIndex != 0 || channel < 0 || channel >= midiChannels || controller < 0 ||
        controller >= midiControllers)
        return vst3::kResultFalse;
    id = midiMappingBase + vst3::ParamID(midiChannels * controller + channel);
    return vst3::kResultTrue;
}

// ---------------------------------------------------------------------------------------------
// Units and programs

vst3::int32 ZQ_VST3_Processor::getUnitCount()
{
    return (audioMan ? audioMan->getNumModules() : 0) + 1;
}

vst3::tresult ZQ_VST3_Processor::getUnitInfo(vst3::int32 index, vst3::UnitInfo& info)
{
    if (index == 0)
    {
        info.id = vst3::kRootUnitId;
        info.parentUnitId = vst3::kNoParentUnitId;
        info.programListId = 0;
        ZQ_VST3_Text::widen(info.name, 128, "Root");
        return vst3::kResultOk;
    }
    const ZQ_ModuleInfo* module = audioMan && index > 0 ? audioMan->getModuleInfo(index - 1) : nullptr;
    if (!module) return vst3::kInvalidArgument;
    info.id = index;
    info.parentUnitId = vst3::kRootUnitId;
    info.programListId = vst3::kNoProgramListId;
    char name[sizeof module->displayName + 1] = {};
    std::memcpy(name, module->displayName, sizeof module->displayName);
    ZQ_VST3_Text::widen(info.name, 128, name);
    return vst3::kResultOk;
}

vst3::int32 ZQ_VST3_Processor::getProgramListCount()
{
    return hostIsCubase ? 0 : 1;
}

vst3::tresult ZQ_VST3_Processor::getProgramListInfo(vst3::int32 index, vst3::ProgramListInfo& info)
{
    if (hostIsCubase) return vst3::kNotImplemented;
    if (index != 0) return vst3::kInvalidArgument;
    info.id = 0;
    ZQ_VST3_Text::widen(info.name, 128, "program");
    info.programCount = numPrograms;
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::getProgramName(vst3::ProgramListID, vst3::int32 program,
                                                vst3::String128 name)
{
    if (hostIsCubase) return vst3::kNotImplemented;
    // The program of the current bank from the instance record's list, else a made-up name.
    const ZQ_InstanceRec* record = audioMan ? audioMan->getInstanceRec() : nullptr;
    if (record && record->programs)
        for (const ZQ_MidiProgram& entry : *record->programs)
            if (entry.bank == audioMan->getMidiBank() && entry.program == program)
            {
                char text[ZQ_MidiProgram::nameSize + 1] = {};
                std::memcpy(text, entry.name, sizeof entry.name);
                ZQ_VST3_Text::widen(name, 128, text);
                return vst3::kResultOk;
            }
    char text[64];
    std::snprintf(text, sizeof text, "Program %d", program);
    ZQ_VST3_Text::widen(name, 128, text);
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::getProgramInfo(vst3::ProgramListID, vst3::int32, vst3::CString,
                                                vst3::String128)
{
    return vst3::kNotImplemented;
}

vst3::tresult ZQ_VST3_Processor::hasProgramPitchNames(vst3::ProgramListID, vst3::int32)
{
    return vst3::kNotImplemented;
}

vst3::tresult ZQ_VST3_Processor::getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16,
                                                     vst3::String128)
{
    return vst3::kNotImplemented;
}

vst3::UnitID ZQ_VST3_Processor::getSelectedUnit()
{
    return vst3::kRootUnitId;
}

vst3::tresult ZQ_VST3_Processor::selectUnit(vst3::UnitID unitId)
{
    return unitId == vst3::kRootUnitId ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult ZQ_VST3_Processor::getUnitByBus(vst3::MediaType, vst3::BusDirection, vst3::int32, vst3::int32,
                                              vst3::UnitID& unitId)
{
    unitId = vst3::kRootUnitId;
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*)
{
    return vst3::kNotImplemented;
}
