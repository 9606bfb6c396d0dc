#include "formats/vst2/ZQ_VST_base.h"

#include "audioman/ZQ_HostName.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_MidiEvent.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/vst2/ZQ_VST_Editor.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "params/ZQ_GUIScale.h"
#include "platform/ZQ_ModuleFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Process-wide: the first surround-aware block of any instance logs its layout, the first call of the
// old accumulating entry logs its refusal.
std::atomic<bool> surroundLayoutLogged{false};
std::atomic<bool> processWarned{false};

VstInt32 arrangementTypeFor(int32_t channels)
{
    switch (channels)
    {
    case 1:
        return kSpeakerArrMono;
    case 2:
        return kSpeakerArrStereo;
    case 3:
        return kSpeakerArr30Music;
    case 4:
        return kSpeakerArr40Music;
    case 5:
        return kSpeakerArr50;
    case 6:
        return kSpeakerArr51;
    case 7:
        return kSpeakerArr70Music;
    case 8:
        return kSpeakerArr71Music;
    case 9:
    case 10:
    case 11:
        return kSpeakerArr81Music;
    case 12:
        return kSpeakerArr102;
    default:
        return 0;
    }
}

// A MIDI data byte: seven bits, so that no byte reads as a negative number.
int32_t dataByte(char byte)
{
    return uint8_t(byte) & 0x7F;
}
} // namespace

ZQ_VST_base::ZQ_VST_base(audioMasterCallback hostCallback, int32_t pluginID)
    : AudioEffectX(hostCallback, 1, 1)
{
    const bool found = findPluginFolder(pluginFolder);
    const std::optional<std::filesystem::path> library = ZQ_Platform::libraryFile();
    const std::string path = library ? library->string() : std::string();
    const std::string fileName = found ? path.substr(std::strlen(pluginFolder)) : path;
    if (found && fileName.find(".so") == std::string::npos)
    {
        ZQ_STD::logPrintf("scanning path for .dll did not succeed!");
        ZQ_STD::logPrintf("%s", path.c_str());
        ZQ_STD::logPrintf("Error! could not get location of .dll. This might cause problems when trying to "
                          "load the GUI!");
    }
    ZQ_STD::logPrintf("%s", pluginFolder);
    ZQ_STD::logPrintf("%s", fileName.c_str());
    const bool forceStereo = ZQ_STD::findString("_2io", fileName.c_str()) >= 0;
    if (forceStereo) ZQ_STD::logPrintf("Force Stereo");

    std::strcpy(programName, "initialize");
    ZQ_STD::logPrintf("preset=%s", programName);
    ZQ_STD::logPrintf("Setting plugin's unique ID to %d", pluginID);
    cEffect.uniqueID = pluginID;

    audioMan = new ZOF2_AudioMan(pluginID);
    if (getCurrentProcessLevel() < 1)
    {
        ZQ_STD::logPrintf("ZQ_VST_base getCurrentProcessLevel() < 1");
        audioMan->setRenderMode(-1);
    }
    else
        audioMan->setRenderMode(0);
    readHostName();
    if (std::strcmp(audioMan->getHostName(), "qvoStandAlone") == 0) audioMan->setStandAloneSource(nullptr);
    audioMan->setPluginAPI("VST2");
    audioMan->engage();

    editorChanges.resize(audioMan->getNumAllParameters());
    numParams = audioMan->getNumParameters(true);
    cEffect.numParams = numParams;
    setBusLayout(forceStereo);
    suspend();
    constructionTick = tickCount();
    audioMan->setHostCallback(hostCallbackTrampoline, this);
    keyPressedParameter = audioMan->findParameterIndex("VCC", "KeyP");
    if (keyPressedParameter < 1) keyPressedParameter = audioMan->findParameterIndex("MIDI", "KeyP");
    // The product's MIDI module is the section "Midi": neither name above finds it.
    if (keyPressedParameter < 1) keyPressedParameter = audioMan->findParameterIndex("Midi", "KeyP");
}

ZQ_VST_base::~ZQ_VST_base()
{
    ZQ_STD::logPrintf("ZQ_VST_base::~ZQ_VST_base ()");
    // The editor reads the audio manager as it closes.
    setEditor(nullptr);
    if (audioMan)
    {
        if (audioMan->getInstanceCount() == 1) audioMan->saveMidiAssigns();
        audioMan->beforeDelete();
        delete audioMan;
        audioMan = nullptr;
    }
    deallocateArrangement(&inputArrangement);
    deallocateArrangement(&outputArrangement);
    ZQ_STD::logPrintf("done ZQ_VST_base::~ZQ_VST_base () %s", "ZOF2");
}

ZQ_VST_View_Interface* ZQ_VST_base::editorViewInterface() const
{
    const auto* ours = dynamic_cast<ZQ_VST_Editor*>(editor);
    return ours ? ours->getViewInterface() : nullptr;
}

void ZQ_VST_base::clearEditorChanges()
{
    editorChanges.clear();
    programChangedForEditor.store(false, std::memory_order_release);
}

uint32_t ZQ_VST_base::tickCount()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool ZQ_VST_base::findPluginFolder(char* text)
{
    text[0] = 0;
    const std::optional<std::filesystem::path> library = ZQ_Platform::libraryFile();
    if (!library)
    {
        ZQ_STD::logPrintf("alternative Method failed!");
        ZQ_STD::logPrintf("Error! could not get location of .dll. This might cause problems when trying to "
                          "load the GUI!");
        return false;
    }
    const std::string path = library->string();
    const size_t slash = path.rfind('/');
    const size_t length = slash == std::string::npos ? 0 : std::min(slash + 1, folderSize - 1);
    std::memcpy(text, path.data(), length);
    text[length] = 0;
    return true;
}

void ZQ_VST_base::readHostName()
{
    char name[kVstMaxProductStrLen] = {};
    if (getHostProductString(name))
        audioMan->setHostName(name);
    else
        audioMan->setHostName(executableHostName().c_str());
}

void ZQ_VST_base::makeArrangement(VstSpeakerArrangement** arrangement, VstInt32 type, VstInt32 channels)
{
    if (allocateArrangement(arrangement, channels)) (*arrangement)->type = type;
}

void ZQ_VST_base::setBusLayout(bool forceStereo)
{
    const ProcessDescription* d = audioMan->getInstanceInfo();
    ZQ_STD::logPrintf("ProcessDescription->inputBusses = %d", d->inputBusses);
    if (forceStereo || d->channelsPerBus == 2)
    {
        cEffect.numInputs = 2 * d->inputBusses;
        if (d->inputBusses > 0) makeArrangement(&inputArrangement, kSpeakerArrStereo, 2 * d->inputBusses);
        cEffect.numOutputs = 2 * d->outputBusses;
        makeArrangement(&outputArrangement, kSpeakerArrStereo, 2);
    }
    else
    {
        cEffect.numInputs = d->channelsPerBus * d->inputBusses;
        cEffect.numOutputs = d->outputBusses * d->channelsPerBus;
        VstInt32 type = 0, inputs = d->channelsPerBus * d->inputBusses, outputs = d->channelsPerBus;
        if (d->channelsPerBus == 0 || d->channelsPerBus == 1)
            type = kSpeakerArrStereo, inputs = 2 * d->inputBusses, outputs = 2;
        else if (d->channelsPerBus == 6 || d->channelsPerBus == 8)
            type = kSpeakerArr51;
        else
            ZQ_STD::logPrintf("WRONG NUMBER OF CHANNELS - FLEASE PIX!");
        if (d->inputBusses > 0) makeArrangement(&inputArrangement, type, inputs);
        makeArrangement(&outputArrangement, type, outputs);
    }
    noteChannelCounts();
    surroundAware = false;
    cEffect.flags |= effFlagsCanReplacing | effFlagsProgramChunks;
    cEffect.flags &= ~effFlagsNoSoundInStop;
    ZQ_STD::logPrintf("LATENCY %s:%d", d->productName, d->latencySamples);
    cEffect.initialDelay = d->latencySamples;
    // Scanning hosts read the plug-in's version from the record, not only from effGetVendorVersion.
    cEffect.version = d->versionCode;
}

// ---------------------------------------------------------------------------------------------
// Identity

bool ZQ_VST_base::getEffectName(char* text)
{
    std::snprintf(text, textCapacity, "%s", audioMan ? audioMan->getInstanceInfo()->productName : "empty fx");
    return true;
}

bool ZQ_VST_base::getVendorString(char* text)
{
    ZQ_STD::logPrintf("ZQ_VST_base::getVendorString (char* text)");
    std::snprintf(text, textCapacity, "%s", audioMan ? audioMan->getInstanceInfo()->makerName() : "q-vo fx");
    ZQ_STD::logPrintf("/ ZQ_VST_base::getVendorString (char* text)");
    return true;
}

bool ZQ_VST_base::getProductString(char* text)
{
    std::snprintf(text, textCapacity, "%s", audioMan ? audioMan->getInstanceInfo()->displayName : "empty fx");
    return true;
}

VstInt32 ZQ_VST_base::getVendorVersion()
{
    return audioMan ? audioMan->getInstanceInfo()->vendorVersion : 0;
}

VstInt32 ZQ_VST_base::getGetTailSize()
{
    if (!audioMan) return 0;
    const uint32_t tail = audioMan->getReportedTail();
    if (tail == ZOF2_AudioMan::infiniteTail) return INT32_MAX;
    return tail == 0 ? 1 : VstInt32(std::min<uint32_t>(tail, INT32_MAX - 1));
}

VstInt32 ZQ_VST_base::canDo(char* text)
{
    static constexpr const char* abilities[] = {"receiveVstEvents",    "receiveVstMidiEvent",
                                                "receiveVstTimeInfo",  "2in2out",
                                                "plugAsChannelInsert", "plugAsSend"};
    for (const char* ability : abilities)
        if (std::strcmp(text, ability) == 0) return 1;
    return 0;
}

VstInt32 ZQ_VST_base::getPlugCategory()
{
    return kPlugCategEffect;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void ZQ_VST_base::suspend()
{
    ZQ_STD::logPrintf("ZQ_VST_base::suspend ()");
    processLevelDirty = true;
    ZQ_STD::logPrintf("done ZQ_VST_base::suspend ()");
}

void ZQ_VST_base::resume()
{
    wantEvents(1);
    ZQ_STD::logPrintf("ZQ_VST_base::resume ()");
    if (audioMan)
    {
        audioMan->reset();
        // The reset follows the rate: the host hears of a new latency (initialDelay and
        // audioMasterIOChanged) before the first block, as it compensates what it was told.
        audioMan->notifyLatencyChange();
    }
    processLevelDirty = true;
    ZQ_STD::logPrintf("done ZQ_VST_base::resume ()");
}

VstInt32 ZQ_VST_base::startProcess()
{
    processLevelDirty = true;
    return 1;
}

VstInt32 ZQ_VST_base::stopProcess()
{
    processLevelDirty = true;
    return 1;
}

// A rate that is not a positive number would make every reciprocal infinite: it is ignored.
void ZQ_VST_base::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate)) return;
    AudioEffectX::setSampleRate(rate);
    if (!audioMan) return;
    audioMan->getRenderContext()->setSampleRate(rate);
    audioMan->reset();
}

// ---------------------------------------------------------------------------------------------
// The block (audio thread)

void ZQ_VST_base::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (!processWarned.exchange(true))
    {
        if (audioMan)
        {
            ZQ_STD::LogRing::Scope logScope(audioMan->getLogRing());
            ZQ_STD::logPrintf("VST2.4 doesn't support process() anymore!");
        }
        else
            ZQ_STD::logPrintf("VST2.4 doesn't support process() anymore!");
    }
    processReplacing(inputs, outputs, sampleFrames);
}

void ZQ_VST_base::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processReplacing12536(inputs, outputs, sampleFrames);
}

void ZQ_VST_base::processReplacing12536(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processedBlocks.fetch_add(1, std::memory_order_relaxed);
    if (!audioMan || sampleFrames < 1) return;
    ZQ_STD::LogRing::Scope logScope(audioMan->getLogRing());
    readProcessLevel();
    const int32_t channelsPerBus = audioMan->getInstanceInfo()->channelsPerBus;
    const int32_t inputBusses = std::max(
        channelsPerBus > 0 ? int32_t(uint32_t(inputChannelCount()) / uint32_t(channelsPerBus)) : 1, 1);
    if (surroundAware)
        mapSurroundChannels(inputs, outputs);
    else
        mapPlainChannels(inputs, outputs, inputBusses);
    // While a load on another thread owns the tree the transport stays as it was and the audio
    // manager plays the fade's mute.
    const ZQ_TreeGate::Use tree(audioMan->getTreeGate());
    if (tree.held())
        audioMan->getRenderContext()->numSamples = uint32_t(sampleFrames);
    else
        passHostTime(sampleFrames);
    audioMan->process();
    // The host reads the tail when it wants it: VST 2 has no notice for a new one.
    audioMan->updateReportedTail();
}

void ZQ_VST_base::readProcessLevel()
{
    if (!processLevelDirty && audioMan->getRenderMode() != 1) return;
    const VstInt32 level = getCurrentProcessLevel();
    audioMan->setRenderMode(level == kVstProcessLevelOffline ? 1 : level >= 1 && level <= 3 ? 0 : -1);
    processLevelDirty = false;
}

void ZQ_VST_base::noteChannelCounts()
{
    inputChannels = inputArrangement ? inputArrangement->numChannels : 0;
    outputChannels = outputArrangement ? outputArrangement->numChannels : 0;
}

// The host's arrays hold numInputs and numOutputs pointers: no entry beyond them is read.
void ZQ_VST_base::mapSurroundChannels(float** inputs, float** outputs)
{
    ZQ_RenderContext* c = audioMan->getRenderContext();
    constexpr int32_t slots = ZQ_RenderContext::maxChannels;
    std::fill_n(c->inputs, slots, nullptr);
    std::fill_n(c->sideChainInputs, slots, nullptr);
    std::fill_n(c->outputs, slots, nullptr);
    const int32_t channelsPerBus = std::max(audioMan->getInstanceInfo()->channelsPerBus, 1);
    const int32_t inputChannels = inputChannelCount();
    const int32_t inputBusses = std::max(inputChannels / channelsPerBus, 1);
    const int32_t outputChannels = outputChannelCount();
    if (!surroundLayoutLogged.exchange(true))
    {
        ZQ_STD::logPrintf("SurroundAware! numInputBusses = %d", inputBusses);
        ZQ_STD::logPrintf("plugOutput->numChannels = %d", outputChannels);
        ZQ_STD::logPrintf("VST2ProcessReplacing(): numInputBusses = %d, numChannels = %d", inputBusses,
                          inputChannels);
        if (inputChannels == 4 && inputBusses == 2) ZQ_STD::logPrintf("yo, stereo input + stereo sidechain");
        if (inputChannels == 2 && inputBusses == 1)
            ZQ_STD::logPrintf("hm, stereo input.. and nothing else.. thanks host.");
    }
    const int32_t perBus = inputChannels / inputBusses;
    const int32_t hostInputs = inputs ? std::min({inputChannels, cEffect.numInputs, slots}) : 0;
    for (int32_t i = 0; i < hostInputs; ++i)
    {
        if (i < perBus)
            c->inputs[i] = inputs[i];
        else
            c->sideChainInputs[i - perBus] = inputs[i];
    }
    if (inputChannels == 2 && inputBusses == 2)
    {
        c->inputs[1] = c->inputs[0];
        c->sideChainInputs[1] = c->sideChainInputs[0];
    }
    const int32_t hostOutputs = outputs ? std::min({outputChannels, cEffect.numOutputs, slots}) : 0;
    for (int32_t i = 0; i < hostOutputs; ++i)
        c->outputs[i] = outputs[i];
    if (hostOutputs == 1) c->outputs[1] = c->outputs[0];
}

void ZQ_VST_base::mapPlainChannels(float** inputs, float** outputs, int32_t inputBusses)
{
    ZQ_RenderContext* c = audioMan->getRenderContext();
    auto host = [](float** array, int32_t count, int32_t i)
    { return array && i < count ? array[i] : nullptr; };
    c->inputs[0] = host(inputs, cEffect.numInputs, 0);
    c->inputs[1] = host(inputs, cEffect.numInputs, 1);
    float* sideChain = inputBusses > 1 ? host(inputs, cEffect.numInputs, 2) : nullptr;
    c->sideChainInputs[0] = sideChain;
    c->sideChainInputs[1] = sideChain ? host(inputs, cEffect.numInputs, 3) : nullptr;
    c->outputs[0] = host(outputs, cEffect.numOutputs, 0);
    c->outputs[1] = host(outputs, cEffect.numOutputs, 1);
}

void ZQ_VST_base::passHostTime(VstInt32 sampleFrames)
{
    ZQ_RenderContext* c = audioMan->getRenderContext();
    double quarter = 0.0, tempo = 120.0, barStart = 0.0;
    VstInt32 numerator = 4, denominator = 4;
    bool playing = false;
    if (const VstTimeInfo* time = getTimeInfo(timeInfoFilter))
    {
        quarter = time->ppqPos;
        tempo = time->tempo;
        barStart = time->barStartPos;
        numerator = time->timeSigNumerator;
        denominator = time->timeSigDenominator;
        playing = (time->flags & kVstTransportPlaying) != 0;
        // The loop only when the host vouches for it: the filter does not ask for it.
        if (time->flags & kVstCyclePosValid)
            c->setLoop(time->cycleStartPos, time->cycleEndPos, (time->flags & kVstTransportCycleActive) != 0);
        if (time->flags & kVstTransportChanged) audioMan->raiseLatencyEvent(2);
    }
    // A signature without a positive numerator and denominator counts as 4/4, not as an endless bar.
    if (numerator <= 0 || denominator <= 0) numerator = denominator = 4;
    if (!(tempo > 0.0) || !std::isfinite(tempo)) tempo = 120.0;
    c->QuartersPerBar = float(4.0 / double(denominator) * double(numerator));
    c->tempo = tempo;
    c->numSamples = uint32_t(sampleFrames);
    c->setCurrentQuarter(quarter, barStart, playing);
    c->UpBeatQuarter = barStart;
}

// ---------------------------------------------------------------------------------------------
// MIDI (audio thread)

VstInt32 ZQ_VST_base::processEvents(VstEvents* events)
{
    if (!audioMan) return 1;
    for (VstInt32 i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = events->events[i];
        if (event && event->type == kVstMidiType)
            handleMidiEvent(*reinterpret_cast<const VstMidiEvent*>(event));
    }
    return 1;
}

void ZQ_VST_base::handleMidiEvent(const VstMidiEvent& event)
{
    const int32_t status = uint8_t(event.midiData[0]);
    const int32_t channel = status & 0x0F;
    const int32_t data1 = dataByte(event.midiData[1]), data2 = dataByte(event.midiData[2]);
    const int32_t delta = event.deltaFrames;
    switch (status & 0xF0)
    {
    case 0x80:
        audioMan->handleMidiEvent(ZQ_MIDI_NOTE, channel, float(data1), 0.0f, delta);
        break;
    case 0x90:
        audioMan->handleMidiEvent(ZQ_MIDI_NOTE, channel, float(data1), float(data2), delta);
        break;
    case 0xA0:
        audioMan->handleMidiEvent(ZQ_MIDI_AFTERTOUCH, channel, float(data1), float(data2) / 127.0f, delta);
        break;
    case 0xB0:
        audioMan->handleMidiController(channel, data1, data2, delta);
        break;
    case 0xC0:
    {
        char name[programNameSize] = {};
        if (audioMan->setMidiProgram(data1, name))
        {
            setCurrentProgramName(name);
            // The editor takes it on the main thread.
            programChangedForEditor.store(true, std::memory_order_release);
        }
        break;
    }
    case 0xD0:
        audioMan->handleMidiEvent(ZQ_MIDI_AFTERTOUCH, channel, -1.0f, float(data1) / 127.0f, delta);
        break;
    case 0xE0:
        // 14 bits around the centre 8192: the centre is 0, the ends -1 and just below +1.
        audioMan->handleMidiEvent(ZQ_MIDI_PITCH_BEND, channel, 0.0f,
                                  float((data2 * 128 | data1) - 8192) / 8192.0f, delta);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Speaker arrangements and pins

bool ZQ_VST_base::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
    *input = inputArrangement;
    *output = outputArrangement;
    surroundAware = true;
    return true;
}

bool ZQ_VST_base::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    if (!audioMan) return true;
    if (!input || !output) return false;
    surroundAware = true;
    const ProcessDescription* d = audioMan->getInstanceInfo();
    const int32_t inputLimit = d->channelsPerBus * d->inputBusses;
    ZQ_STD::logPrintf("ZQ_VST_base::setSpeakerArrangement, pluginInput->numChannels = %d, "
                      "ProcessDescription->channelsPerBus * ProcessDescription->inputBusses = %d",
                      input->numChannels, inputLimit);
    bool result = true;
    auto take = [&](VstSpeakerArrangement** ours, const VstSpeakerArrangement* host, int32_t limit)
    {
        if (host->numChannels > limit)
        {
            makeArrangement(ours, arrangementTypeFor(d->channelsPerBus), d->channelsPerBus);
            result = false;
        }
        else if (!matchArrangement(ours, host)) // a negative channel count
            result = false;
    };
    take(&inputArrangement, input, inputLimit);
    take(&outputArrangement, output, d->channelsPerBus);
    noteChannelCounts();
    ZQ_STD::logPrintf(
        "resulting in SpeakerArrangement plugInput->numChannels %d - plugOutput->numChannels %d",
        inputChannelCount(), outputChannelCount());
    return result;
}

bool ZQ_VST_base::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
    return pinProperties(index, properties, true);
}

bool ZQ_VST_base::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    return pinProperties(index, properties, false);
}

bool ZQ_VST_base::pinProperties(VstInt32 index, VstPinProperties* properties, bool input)
{
    if (!audioMan) return true;
    const ProcessDescription* d = audioMan->getInstanceInfo();
    const int32_t pins = (input ? d->inputBusses : d->outputBusses) * d->channelsPerBus;
    if (uint32_t(index) >= uint32_t(pins)) return false;
    if (!properties) return true;
    if (input && index == 2 && d->inputBusses == 2 && d->outputBusses == 1)
        std::snprintf(properties->label, sizeof properties->label, "%s External Sidechain", d->productName);
    else if (input)
        std::snprintf(properties->label, sizeof properties->label, "%s-In%d", d->productName, index);
    else
        std::snprintf(properties->label, sizeof properties->label, "%s-Out%d", d->productName, index + 1);
    // Up to six characters of the product name, then the pin's digit.
    const size_t nameLength = strnlen(d->productName, 6);
    std::memset(properties->shortLabel, 0, sizeof properties->shortLabel);
    std::memcpy(properties->shortLabel, d->productName, nameLength);
    properties->shortLabel[nameLength] = char((input ? '0' : '1') + index);
    properties->flags = kVstPinIsActive | (d->channelsPerBus != 1 ? kVstPinIsStereo : 0);
    return true;
}

void ZQ_VST_base::setInputConnected(VstInt32 pin, bool state)
{
    ZQ_STD::logPrintf("inputConnected %d %d", pin, state ? 1 : 0);
    if (pin >= 1 && pin < maxPins) inputConnected[pin] = state;
}

void ZQ_VST_base::setOutputConnected(VstInt32 pin, bool state)
{
    if (pin >= 1 && pin < maxPins) outputConnected[pin] = state;
}

bool ZQ_VST_base::isInputConnected(VstInt32 pin) const
{
    return pin >= 1 && pin < maxPins && inputConnected[pin];
}

bool ZQ_VST_base::isOutputConnected(VstInt32 pin) const
{
    return pin >= 1 && pin < maxPins && outputConnected[pin];
}

// ---------------------------------------------------------------------------------------------
// Editor size

float ZQ_VST_base::guiScaleFactor()
{
    const ZQ_ParameterInfo* scale = audioMan ? audioMan->findParameter("PCore", "GScale") : nullptr;
    return scale ? ZQ_GUIScale::factorOfValue(audioMan->getParameterValue(scale->ParamID, false)) : 1.0f;
}

int32_t ZQ_VST_base::getSizedWidth()
{
    const float factor = guiScaleFactor();
    const int32_t width = int32_t(float(getEditorWidth()) * factor);
    ZQ_STD::logPrintf("ZQ_VST_base::getSizedWidth GUIScale %f -> %d", double(factor), width);
    return width;
}

int32_t ZQ_VST_base::getSizedHeight()
{
    return int32_t(float(getEditorHeight()) * guiScaleFactor());
}

// ---------------------------------------------------------------------------------------------
// Notifications of the audio manager

int32_t ZQ_VST_base::hostCallbackTrampoline(int32_t type, int32_t value, void* context)
{
    if (auto* self = static_cast<ZQ_VST_base*>(context)) self->hostCallback(type, value);
    return 0;
}

void ZQ_VST_base::hostCallback(int32_t type, int32_t value)
{
    switch (type)
    {
    case 1:
    {
        const ZQ_ParameterInfo* record = audioMan->getParamInfo(value, false);
        if (!record) return;
        if (record->kind() == ZQ_PARAM_BINARY)
        {
            editorChanges.mark(value); // binary values go to the editor only
            return;
        }
        const float plain = audioMan->getParameterValue(value, false);
        const VstInt32 hostIndex =
            (record->flags & ZQ_PF_AUTOMATABLE) ? record->publishedIndex : value + internalIndexBase;
        setParameter(hostIndex, normalizeParamValue(record, plain));
        break;
    }
    case 2:
    {
        char name[programNameSize] = {};
        audioMan->getPresetName(name, programNameSize - 1);
        setProgramName(name);
        break;
    }
    case 3:
    {
        const ProcessDescription* d = audioMan->getInstanceInfo();
        ZQ_STD::logPrintf("%s VST telling %s about %d samples latency", d->productName,
                          audioMan->getHostName(), d->latencySamples);
        setInitialDelay(d->latencySamples);
        ioChanged();
        break;
    }
    default:
        break;
    }
}
