#include "formats/vst3/ZQ_VST3_Processor.h"

#include "audioman/ZQ_HostName.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_MidiEvent.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/vst3/QvoParameter.h"
#include "formats/vst3/ZQ_VST3_Text.h"
#include "formats/vst3/ZQ_VST3_ViewInterface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_StateCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace
{
constexpr size_t stateReadPiece = 65536;

std::string lowercase(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(uint8_t(c)));
    return text;
}

vst3::tresult failedRead(vst3::tresult result)
{
    ZQ_STD::logPrintf("Failed to read plugin state");
    return result != vst3::kResultOk ? result : vst3::kResultFalse;
}

// Reads `length` bytes in pieces, so that a length field larger than the stream allocates no more
// than the stream holds.
vst3::tresult readText(vst3::IBStream* stream, int32_t length, std::string& text)
{
    while (text.size() < size_t(length))
    {
        const size_t start = text.size();
        const size_t piece = std::min(stateReadPiece, size_t(length) - start);
        text.resize(start + piece);
        vst3::int32 got = 0;
        vst3::tresult result = stream->read(text.data() + start, vst3::int32(piece), &got);
        if (result != vst3::kResultOk || got <= 0 || size_t(got) > piece) return failedRead(result);
        text.resize(start + size_t(got));
    }
    return vst3::kResultOk;
}
} // namespace

ZQ_VST3_Processor::ZQ_VST3_Processor(int32_t pluginID) : pluginID(pluginID) {}

ZQ_VST3_Processor::~ZQ_VST3_Processor()
{
    ZQ_STD::logPrintf("ZQ_VST3_Processor::~ZQ_VST3_Processor");
    // The view goes at its last reference, which may be the host's; it reaches this adapter no more.
    if (view) view->release();
    view = nullptr;
    deleteAudioMan();
    if (componentHandler) componentHandler->release();
    if (peer) peer->release();
    if (hostContext) hostContext->release();
}

// ---------------------------------------------------------------------------------------------
// FUnknown

vst3::tresult ZQ_VST3_Processor::queryInterface(const vst3::TUID iid, void** object)
{
    if (!object) return vst3::kInvalidArgument;
    void* found = nullptr;
    if (vst3::FUnknown::iid.equals(iid) || vst3::IPluginBase::iid.equals(iid) ||
        vst3::IComponent::iid.equals(iid))
        found = static_cast<vst3::IComponent*>(this);
    else if (vst3::IAudioProcessor::iid.equals(iid))
        found = static_cast<vst3::IAudioProcessor*>(this);
    else if (vst3::IProcessContextRequirements::iid.equals(iid))
        found = static_cast<vst3::IProcessContextRequirements*>(this);
    else if (vst3::IConnectionPoint::iid.equals(iid))
        found = static_cast<vst3::IConnectionPoint*>(this);
    else if (vst3::IEditController::iid.equals(iid))
        found = static_cast<vst3::IEditController*>(this);
    else if (vst3::IMidiMapping::iid.equals(iid))
        found = static_cast<vst3::IMidiMapping*>(this);
    else if (vst3::IUnitInfo::iid.equals(iid))
        found = static_cast<vst3::IUnitInfo*>(this);
    *object = found;
    if (!found) return vst3::kNoInterface;
    addRef();
    return vst3::kResultOk;
}

vst3::uint32 ZQ_VST3_Processor::addRef()
{
    return ++referenceCount;
}

vst3::uint32 ZQ_VST3_Processor::release()
{
    const uint32_t left = --referenceCount;
    if (left == 0) delete this;
    return left;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

vst3::tresult ZQ_VST3_Processor::initialize(vst3::FUnknown* context)
{
    if (hostContext) return vst3::kResultFalse;
    hostContext = context;
    if (hostContext) hostContext->addRef();
    readHostName(context);
    createAudioMan();
    addBuses();
    return vst3::kResultOk;
}

void ZQ_VST3_Processor::readHostName(vst3::FUnknown* context)
{
    char name[256] = "Unknown";
    vst3::IHostApplication* application = nullptr;
    if (context &&
        context->queryInterface(vst3::IHostApplication::iid.data(), reinterpret_cast<void**>(&application)) ==
            vst3::kResultOk &&
        application)
    {
        vst3::String128 text = {};
        if (application->getName(text) == vst3::kResultOk && text[0] != 0)
            ZQ_VST3_Text::narrow(name, sizeof name, text);
        application->release();
    }
    hostIsCubase = lowercase(name).find("cubase") != std::string::npos ? 1 : 0;
}

void ZQ_VST3_Processor::createAudioMan()
{
    ZQ_STD::logPrintf("INIT AudioProcessor %d", pluginID);
    audioMan = new ZOF2_AudioMan(pluginID);
    const std::string executable = executableHostName();
    if (!executable.empty()) audioMan->setHostName(executable.c_str());
    audioMan->setPluginAPI("VST3");
    audioMan->engage();
    changedForEditor.resize(audioMan->getNumAllParameters());
    if (ZQ_ParaMan* paraMan = audioMan->getParaMan())
    {
        paraMan->meterListener = this;
        if (std::strcmp(paraMan->PFile, "default.qmp") == 0 || std::strcmp(paraMan->PFile, "...") == 0)
            audioMan->setPresetName("initialize");
    }
    initialisationTime = std::chrono::steady_clock::now();
    audioMan->setHostCallback(&ZQ_VST3_Processor::hostCallback, this);
    ZQ_STD::logPrintf("Created AudioMan at %d", pluginID);
    ZQ_STD::logPrintf("/ INIT AudioProcessor %d", pluginID);
}

void ZQ_VST3_Processor::addBuses()
{
    const ZQ_PluginDefinition* definition = ZQ_PluginDefinition::findByID(audioMan->getPluginID());
    if (!definition)
    {
        ZQ_STD::logPrintf("ALERT! No plug-in definition for Plug-In ID %X",
                          uint32_t(audioMan->getPluginID()));
        return;
    }
    const vst3::SpeakerArrangement arrangement =
        definition->channelsPerBus == 2 ? vst3::SpeakerArr::kStereo : 0xFF;
    buses.addAudioBus(vst3::kInput, "Audio Input", vst3::kMain, arrangement);
    if (definition->inputBusses == 2)
        buses.addAudioBus(vst3::kInput, "Audio Sidechain", vst3::kAux, arrangement);
    buses.addAudioBus(vst3::kOutput, "Audio Output", vst3::kMain, arrangement);
    buses.addEventBus(vst3::kInput, "Midi In", 16);
}

vst3::tresult ZQ_VST3_Processor::terminate()
{
    ZQ_STD::logPrintf("ZQ_VST3_Processor::terminate");
    deleteAudioMan();
    buses.clear();
    if (peer) peer->release();
    peer = nullptr;
    if (hostContext) hostContext->release();
    hostContext = nullptr;
    return vst3::kResultOk;
}

void ZQ_VST3_Processor::deleteAudioMan()
{
    if (!audioMan) return;
    if (audioMan->getInstanceCount() == 1) audioMan->saveMidiAssigns();
    audioMan->beforeDelete();
    delete audioMan;
    audioMan = nullptr;
}

// ---------------------------------------------------------------------------------------------
// IComponent

vst3::tresult ZQ_VST3_Processor::getControllerClassId(vst3::TUID)
{
    return vst3::kResultFalse; // processor and controller are this one object
}

vst3::tresult ZQ_VST3_Processor::setIoMode(vst3::IoMode)
{
    return vst3::kNotImplemented;
}

vst3::int32 ZQ_VST3_Processor::getBusCount(vst3::MediaType type, vst3::BusDirection direction)
{
    return buses.count(type, direction);
}

vst3::tresult ZQ_VST3_Processor::getBusInfo(vst3::MediaType type, vst3::BusDirection direction,
                                            vst3::int32 index, vst3::BusInfo& bus)
{
    return buses.describe(type, direction, index, bus);
}

vst3::tresult ZQ_VST3_Processor::getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&)
{
    return vst3::kNotImplemented;
}

vst3::tresult ZQ_VST3_Processor::activateBus(vst3::MediaType type, vst3::BusDirection direction,
                                             vst3::int32 index, vst3::TBool state)
{
    return buses.activate(type, direction, index, state != 0);
}

vst3::tresult ZQ_VST3_Processor::setActive(vst3::TBool)
{
    return vst3::kResultOk;
}

// ---------------------------------------------------------------------------------------------
// IAudioProcessor

vst3::tresult ZQ_VST3_Processor::setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                    vst3::SpeakerArrangement* outputs, vst3::int32 numOuts)
{
    if (!audioMan)
    {
        ZQ_STD::logPrintf("AudioMan == NULL in ZQ_VST3_Processor::setBusArrangements");
        return vst3::kResultFalse;
    }
    // Stored before the decision: the mono rule of the channel set-up reads them either way.
    if (inputs && numIns >= 1) inputArrangement = inputs[0];
    if (inputs && numIns >= 2) sideChainArrangement = inputs[1];
    if (outputs && numOuts >= 1) outputArrangement = outputs[0];
    const ProcessDescription* description = audioMan->getInstanceInfo();
    ZQ_STD::logPrintf("ZQ_VST3_Processor::setBusArrangements %d %d vs %d %d", numIns, numOuts,
                      description->inputBusses, description->outputBusses);
    if (numIns == description->inputBusses && numOuts == description->outputBusses) return vst3::kResultOk;
    const bool outputsFit = description->outputBusses == 0 || numOuts == 1 || numOuts == 2;
    const bool inputsFit = description->inputBusses == 0 ? numIns == 0 : numIns <= 2;
    return outputsFit && inputsFit ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult ZQ_VST3_Processor::getBusArrangement(vst3::BusDirection direction, vst3::int32 index,
                                                   vst3::SpeakerArrangement& arrangement)
{
    const ZQ_VST3_Bus* bus = buses.find(vst3::kAudio, direction, index);
    if (!bus) return vst3::kInvalidArgument;
    arrangement = bus->arrangement;
    return vst3::kResultTrue;
}

vst3::tresult ZQ_VST3_Processor::canProcessSampleSize(vst3::int32 symbolicSampleSize)
{
    return symbolicSampleSize == vst3::kSample32 ? vst3::kResultTrue : vst3::kResultFalse;
}

vst3::uint32 ZQ_VST3_Processor::getLatencySamples()
{
    if (!audioMan) return 0;
    const int32_t latency = audioMan->getInstanceInfo()->latencySamples;
    if (latencyChanged)
    {
        ZQ_STD::logPrintf("ZQ_VST3_Processor::getLatencySamples (%d)", latency);
        latencyChanged = 0;
    }
    return vst3::uint32(std::max(latency, 0));
}

vst3::tresult ZQ_VST3_Processor::setupProcessing(vst3::ProcessSetup& setup)
{
    if (setup.symbolicSampleSize != vst3::kSample32) return vst3::kResultFalse;
    processMode = setup.processMode;
    if (audioMan)
    {
        audioMan->setRenderMode(processMode == vst3::kRealtime ? 0 : 1);
        audioMan->getRenderContext()->setSampleRate(setup.sampleRate);
        audioMan->reset();
        preparedSampleRate = audioMan->getRenderContext()->sampleRateD;
    }
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::setProcessing(vst3::TBool)
{
    return vst3::kNotImplemented;
}

vst3::tresult ZQ_VST3_Processor::process(vst3::ProcessData& data)
{
    return VST3Process(data);
}

vst3::uint32 ZQ_VST3_Processor::getTailSamples()
{
    if (!audioMan) return vst3::kNoTail;
    const uint32_t tail = audioMan->getReportedTail();
    return tail == ZOF2_AudioMan::infiniteTail ? vst3::kInfiniteTail : tail;
}

vst3::uint32 ZQ_VST3_Processor::getProcessContextRequirements()
{
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The process call (audio thread)

vst3::tresult ZQ_VST3_Processor::VST3Process(vst3::ProcessData& data)
{
    if (!audioMan) return vst3::kResultOk;
    ZQ_STD::LogRing::Scope logScope(audioMan->getLogRing());
    if (!processBlock(data)) return vst3::kResultOk;
    // Kept until a handler is set.
    if (componentHandler && pendingRestartFlags.load() != 0) restart(pendingRestartFlags.exchange(0));
    return vst3::kResultOk;
}

bool ZQ_VST3_Processor::processBlock(vst3::ProcessData& data)
{
    // While a load on another thread owns the tree, the audio manager drops the block's parameter
    // changes (the loaded state replaces every value and the host is told), its notes wait in the
    // queue, the transport stays as it was and the output is the fade's mute.
    const ZQ_TreeGate::Use tree(audioMan->getTreeGate());
    processParameterChanges(data.inputParameterChanges);
    passEvents(data.inputEvents);
    ZQ_RenderContext* context = audioMan->getRenderContext();
    context->numSamples = uint32_t(std::max(data.numSamples, 0));
    if (!tree.held()) passTransport(data.processContext);
    if (data.numSamples <= 0) return true;
    if (!setChannels(data)) return false;
    audioMan->process();
    if (tree.held()) return true;
    sendParameterReports(data.outputParameterChanges);
    // The host asks for the tail again after a latency restart.
    if (audioMan->updateReportedTail()) pendingRestartFlags.fetch_or(vst3::kLatencyChanged);
    return true;
}

void ZQ_VST3_Processor::passEvents(vst3::IEventList* events)
{
    if (!events) return;
    const vst3::int32 count = events->getEventCount();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::Event event{};
        if (events->getEvent(i, event) != vst3::kResultOk) continue;
        switch (event.type)
        {
        case vst3::Event::kNoteOnEvent:
        {
            const auto& note = event.noteOn;
            if (note.pitch < 0 || note.pitch > 127) break; // -1: a note without a pitch
            const int32_t channel = note.channel > 15 ? 0 : note.channel;
            audioMan->handleMidiEvent(ZQ_MIDI_NOTE, channel, float(note.pitch) + note.tuning * 0.01f,
                                      note.velocity * 127.0f, event.sampleOffset);
            break;
        }
        case vst3::Event::kNoteOffEvent:
        {
            const auto& note = event.noteOff;
            if (note.pitch < 0 || note.pitch > 127) break;
            const int32_t channel = note.channel > 15 ? 0 : note.channel;
            audioMan->handleMidiEvent(ZQ_MIDI_NOTE, channel, float(note.pitch) + note.tuning * 0.01f, 0.0f,
                                      event.sampleOffset);
            break;
        }
        case vst3::Event::kPolyPressureEvent:
        {
            const auto& pressure = event.polyPressure;
            if (pressure.pitch < 0 || pressure.pitch > 127) break;
            audioMan->handleMidiEvent(ZQ_MIDI_AFTERTOUCH, pressure.channel, float(pressure.pitch),
                                      pressure.pressure, event.sampleOffset);
            break;
        }
        default:
            break;
        }
    }
}

void ZQ_VST3_Processor::passTransport(const vst3::ProcessContext* transport)
{
    ZQ_RenderContext* context = audioMan->getRenderContext();
    double tempo = 120.0, position = 0.0, barStart = 0.0;
    double numerator = 4.0, denominator = 4.0;
    bool playing = false;
    if (transport)
    {
        playing = (transport->state & vst3::ProcessContext::kPlaying) != 0;
        tempo = transport->tempo;
        numerator = transport->timeSigNumerator;
        denominator = transport->timeSigDenominator;
        position = transport->projectTimeMusic;
        barStart = transport->barPositionMusic;
        if (!(tempo > 0.0) || std::isnan(tempo)) tempo = 120.0;
        // A signature without a denominator counts as 4/4 rather than an endless bar.
        if (denominator <= 0.0 || numerator <= 0.0) numerator = denominator = 4.0;
    }
    if (uint8_t(playing) != lastPlaying)
    {
        lastPlaying = uint8_t(playing);
        audioMan->raiseLatencyEvent(2);
        // The tree was prepared for this rate on the main thread, so this reset only clears;
        // at any other rate it would allocate, and is left to the next processing set-up.
        if (playing && context->sampleRateD == preparedSampleRate) audioMan->reset();
    }
    context->tempo = tempo;
    context->QuartersPerBar = float(numerator * 4.0 / denominator);
    context->setCurrentQuarter(position, barStart, playing);
    context->UpBeatQuarter = barStart;
}

bool ZQ_VST3_Processor::setChannels(vst3::ProcessData& data)
{
    ZQ_RenderContext* context = audioMan->getRenderContext();
    const vst3::AudioBusBuffers* output = data.numOutputs >= 1 && data.outputs ? &data.outputs[0] : nullptr;
    if (!output || output->numChannels <= 0 || !output->channelBuffers32) return false;
    const vst3::AudioBusBuffers* input = data.numInputs >= 1 && data.inputs ? &data.inputs[0] : nullptr;
    const int32_t inputChannels = input && input->channelBuffers32 ? input->numChannels : 0;
    const ProcessDescription* description = audioMan->getInstanceInfo();
    constexpr int32_t slots = ZQ_RenderContext::maxChannels;
    std::fill_n(context->inputs, slots, nullptr);
    std::fill_n(context->outputs, slots, nullptr);
    std::fill_n(context->sideChainInputs, slots, nullptr);

    if (inputChannels >= 4)
    {
        if (description->inputBusses > 0)
            std::copy_n(input->channelBuffers32, std::min(inputChannels, slots), context->inputs);
        std::copy_n(output->channelBuffers32, std::min(output->numChannels, slots), context->outputs);
        if (output->numChannels == 1) context->outputs[1] = context->outputs[0];
        return true;
    }
    if (description->inputBusses > 0 && inputChannels > 0)
    {
        float* const* channels = input->channelBuffers32;
        context->inputs[0] = channels[0];
        context->inputs[1] =
            inputChannels >= 2 && inputArrangement != vst3::SpeakerArr::kMono ? channels[1] : channels[0];
    }
    if (description->inputBusses > 1 && data.numInputs > 1 && data.inputs[1].channelBuffers32 &&
        data.inputs[1].numChannels >= 1)
    {
        float* const* channels = data.inputs[1].channelBuffers32;
        context->sideChainInputs[0] = channels[0];
        context->sideChainInputs[1] =
            data.inputs[1].numChannels >= 2 && sideChainArrangement != vst3::SpeakerArr::kMono ? channels[1]
                                                                                               : channels[0];
    }
    float* const* channels = output->channelBuffers32;
    context->outputs[0] = channels[0];
    if (outputArrangement == vst3::SpeakerArr::kMono)
        context->outputs[1] = channels[0];
    else if (output->numChannels >= 2)
        context->outputs[1] = channels[1];
    return true;
}

void ZQ_VST3_Processor::parameterChanged(int32_t internalIndex, float value)
{
    if (numReports >= reportCapacity) return; // later reports of this block are lost
    reports[numReports++] = {internalIndex, value};
}

void ZQ_VST3_Processor::sendParameterReports(vst3::IParameterChanges* outputs)
{
    for (int32_t i = 0; outputs && i < numReports; ++i)
    {
        const ZQ_ParameterInfo* record = audioMan->getParamInfo(reports[i].index, false);
        if (!record || !QvoParameter::isAutomatable(record[0])) continue;
        const vst3::ParamID id = vst3::ParamID(record->publishedIndex);
        vst3::int32 queueIndex = 0, pointIndex = 0;
        if (vst3::IParamValueQueue* queue = outputs->addParameterData(id, queueIndex))
            queue->addPoint(0, QvoParameter::normalizedOf(*record, reports[i].value), pointIndex);
    }
    numReports = 0;
}

void ZQ_VST3_Processor::restart(int32_t flags)
{
    if (componentHandler) componentHandler->restartComponent(flags);
}

// ---------------------------------------------------------------------------------------------
// State

vst3::tresult ZQ_VST3_Processor::getState(vst3::IBStream* stream)
{
    if (!stream) return vst3::kInvalidArgument;
    if (!audioMan || !audioMan->getParaMan()) return vst3::kResultFalse;
    char header[128];
    std::snprintf(header, sizeof header, "#pgm=%s", audioMan->getParaMan()->PFile);
    int32_t length = 0;
    const char* text = audioMan->getStateInfo(&length, header);
    if (!text || length < 0) return vst3::kInternalError;
    // A short write would leave a truncated project state; the host hears of it.
    auto write = [stream](const void* bytes, int32_t count) -> vst3::tresult
    {
        vst3::int32 written = 0;
        vst3::tresult result = stream->write(const_cast<void*>(bytes), count, &written);
        if (result != vst3::kResultOk) return result;
        return written == count ? vst3::kResultOk : vst3::kResultFalse;
    };
    vst3::tresult result = write(&length, int32_t(sizeof length));
    if (result == vst3::kResultOk && length > 0) result = write(text, length);
    if (result != vst3::kResultOk) ZQ_STD::logPrintf("Failed to write plugin state");
    return result;
}

bool ZQ_VST3_Processor::isSongLoad() const
{
    if (isHostCakewalk(audioMan->getHostName())) return true;
    return initialisationTime &&
           std::chrono::steady_clock::now() - *initialisationTime < std::chrono::seconds(1);
}

vst3::tresult ZQ_VST3_Processor::readState(vst3::IBStream* stream, std::string& text)
{
    if (!stream) return vst3::kInvalidArgument;
    if (!audioMan) return vst3::kResultFalse;
    int32_t length = 0;
    vst3::int32 got = 0;
    vst3::tresult result = stream->read(&length, int32_t(sizeof length), &got);
    if (result != vst3::kResultOk || got != int32_t(sizeof length)) return failedRead(result);
    if (length <= 8)
    {
        ZQ_STD::logPrintf("Incorrect plugin state, byteSize: %d", length);
        return vst3::kInvalidArgument;
    }
    try
    {
        result = readText(stream, length, text);
    }
    catch (const std::bad_alloc&)
    {
        ZQ_STD::logPrintf("Could not allocate memory to set the plugin state");
        return vst3::kInternalError;
    }
    if (result != vst3::kResultOk) return result;
    // Checked whole first: a refused state leaves every parameter as it was.
    if (const auto why = ZQ_StateCheck::refusal(text.data(), int32_t(text.size()), *audioMan->getParaMan()))
    {
        ZQ_STD::logPrintf("Refused the plug-in state: %s", why->c_str());
        return vst3::kResultFalse;
    }
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::setState(vst3::IBStream* stream)
{
    ZQ_STD::logPrintf("setState called on processor");
    std::string text;
    if (const vst3::tresult result = readState(stream, text); result != vst3::kResultOk) return result;

    bool inSong = isSongLoad();
    if (inSong)
    {
        audioMan->setInSong(true);
        ZQ_STD::logPrintf("IN SONG!");
    }
    if (text.compare(0, 5, "#pgm=") == 0)
    {
        const size_t end = std::min({text.find('\n'), text.size(), size_t(5 + 28)});
        ZQ_STD::logPrintf("hasProgramName %s", text.substr(5, end - 5).c_str());
    }
    else
        ZQ_STD::logPrintf("hasProgramName false");
    audioMan->setStateInfo(text.data(), int32_t(text.size()), inSong ? 1 : 0);
    readStreamAttributes(stream, inSong);
    if (inSong) audioMan->setInSong(true);
    if (view) view->presentPresetChanged();
    ZQ_STD::logPrintf("done with setState on processor");
    return vst3::kResultOk;
}

void ZQ_VST3_Processor::readStreamAttributes(vst3::IBStream* stream, bool& inSong)
{
    vst3::IStreamAttributes* attributes = nullptr;
    if (stream->queryInterface(vst3::IStreamAttributes::iid.data(), reinterpret_cast<void**>(&attributes)) !=
            vst3::kResultOk ||
        !attributes)
    {
        ZQ_STD::logPrintf("No streamAttributes pointer");
        return;
    }
    if (vst3::IAttributeList* list = attributes->getAttributes())
    {
        vst3::String128 value = {};
        char text[1024];
        if (list->getString("StateType", value, sizeof value) == vst3::kResultOk)
        {
            ZQ_VST3_Text::narrow(text, sizeof text, value);
            if (std::strncmp(text, "Project", 7) == 0)
                inSong = true;
            else
                ZQ_STD::logPrintf("Not StateType::kProject");
        }
        else
            ZQ_STD::logPrintf("No PresetAttributes::kStateType");

        vst3::char16 path[1024] = {};
        if (list->getString("FilePathString", path, sizeof path) == vst3::kResultOk)
        {
            ZQ_VST3_Text::narrow(text, sizeof text, path);
            ZQ_STD::logPrintf("Preset path: '%s'", text);
            ZQ_STD::stripExtension(text, "vstpreset,fxp,fxb,qmp");
            const char* slash = std::max(std::strrchr(text, '/'), std::strrchr(text, '\\'));
            const char* name = slash && slash[1] ? slash + 1 : text;
            ZQ_STD::logPrintf("Preset name: '%s'", name);
            audioMan->setPresetName(name);
        }
        else
            ZQ_STD::logPrintf("No PresetAttributes::kFilePathStringType");
    }
    else
        ZQ_STD::logPrintf("No streamAttributes attributes");
    attributes->release();
}

// The component is this object and has the state already; the controller only answers whether the
// component took it.
vst3::tresult ZQ_VST3_Processor::setComponentState(vst3::IBStream* stream)
{
    std::string text;
    return readState(stream, text);
}

// ---------------------------------------------------------------------------------------------
// Connection point

vst3::tresult ZQ_VST3_Processor::connect(vst3::IConnectionPoint* other)
{
    if (!other) return vst3::kInvalidArgument;
    if (peer) return vst3::kResultFalse;
    peer = other;
    peer->addRef();
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::disconnect(vst3::IConnectionPoint* other)
{
    if (!peer || other != peer) return vst3::kResultFalse;
    peer->release();
    peer = nullptr;
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_Processor::notify(vst3::IMessage*)
{
    return vst3::kResultFalse;
}

vst3::IPlugView* ZQ_VST3_Processor::createView(vst3::FIDString name)
{
    if (!name || (std::strcmp(name, "editor") != 0 && std::strcmp(name, "Editor") != 0)) return nullptr;
    // One reference for this adapter, one for the caller.
    if (!view) view = new ZQ_VST3_ViewInterface(*this);
    view->addRef();
    return view;
}

// ---------------------------------------------------------------------------------------------
// Notifications of the audio manager

int32_t ZQ_VST3_Processor::hostCallback(int32_t type, int32_t index, void* context)
{
    auto* self = static_cast<ZQ_VST3_Processor*>(context);
    if (!self || !self->audioMan) return 0;
    switch (type)
    {
    case 1:
        self->parameterNotification(index);
        break;
    case 2:
        self->restart(vst3::kParamValuesChanged);
        break;
    case 3:
        ZQ_STD::logPrintf(
            "%s VST3 telling %s host about latency change, host should request number of latency "
            "samples next",
            self->audioMan->getInstanceInfo()->displayName, self->audioMan->getHostName());
        self->latencyChanged = 1;
        self->restart(vst3::kLatencyChanged);
        break;
    case 8:
        self->restart(vst3::kMidiCCAssignmentChanged);
        break;
    default:
        break;
    }
    return 0;
}
