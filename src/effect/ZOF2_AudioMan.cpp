#include "effect/ZOF2_AudioMan.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF_Midi.h"
#include "effect/ZOFc.h"
#include "effect/ZOFmain.h"
#include "effect/ZOFmainState.h"
#include "effect/ZQ_ClipperImpl.h"
#include "effect/ZQ_MultiStage.h"
#include "effect/ZQ_PendraLFO.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace
{
constexpr int32_t idZOF2 = ZQ_FourCC("ZOF2");
constexpr int32_t idZOFc = ZQ_FourCC("ZOFc");

void copyText(char (&target)[ProcessDescription::textSize], const char* text)
{
    std::snprintf(target, sizeof target, "%s", text);
}
} // namespace

const char* ZOF2_AudioMan::versionText()
{
    static const std::string text = []
    {
        char made[32];
        std::snprintf(made, sizeof made, "%d.%d.%d", versionMajor, versionMinor, versionPatch);
        return std::string(made);
    }();
    return text.c_str();
}

ZOF2_AudioMan::ZOF2_AudioMan(int32_t pluginID) : ZQ_AudioMan(nullptr, audioChannels)
{
    setPluginID(pluginID);
    copyText(description.makerWord, "q-vo");
    copyText(description.folderName, "ZOF2");
    description.hasModSources = 1;
    description.hasControlAB = 1;
    // The editor opens with the product's own script; a state's "!EDITOR" turns the GUI editor on.
    description.hasEditor = 0;
    if (pluginID == idZOF2)
    {
        char version[16];
        std::snprintf(version, sizeof version, "%d.%d.%d", versionMajor, versionMinor, versionPatch);
        std::snprintf(description.displayName, sizeof description.displayName, "ZOF %s", version);
        copyText(description.productName, "ZOF2");
        description.versionCode = versionCode;
        description.vendorVersion = versionCode;
        numMatrixSlots = matrixSlots;
    }
    else if (pluginID == idZOFc)
    {
        copyText(description.displayName, "ZOFc0.1");
        copyText(description.productName, "ZOFc");
        description.versionCode = versionCode;
        description.vendorVersion = versionCode;
    }
}

ZOF2_AudioMan::~ZOF2_AudioMan() = default;

void ZOF2_AudioMan::createModules()
{
    if (getPluginID() == idZOF2)
        createDelayTree();
    else if (getPluginID() == idZOFc)
        addModule(new ZOFc(this, "ZOFc: ZOFc1"));
    ZQ_STD::logPrintf("void ZQ_AudioMan::createModules()");
}

void ZOF2_AudioMan::createDelayTree()
{
    auto* midi = new ZOF_Midi(this, "Midi: MidiManager", 8);
    addModule(midi);
    // After joining its parent (which hands down its own identifier), before its children join.
    midi->setCircuitID(1, false, false);
    midi->add(new ZQ_MultiStage(this, "MSEG1: MSEG1"));
    midi->add(new ZQ_MultiStage(this, "MSEG2: MSEG2"));
    for (const char* name : {"LFO1: Lfo1", "LFO2: Lfo2", "LFO3: Lfo3", "LFO4: Lfo4"})
        midi->add(new ZQ_PendraLFO(this, name));

    auto* engine = new ZOFmain(this, "ZOF2: ZOF2");
    delayEngine = engine;
    midi->add(engine);
    engine->setCircuitID(2, false, false);
    engine->createLines();
    getRootModule()->setOutputLevelFixed(true);

    // The tree frees its modules with delete, so the clipper comes from a non-throwing new.
    if (auto* clipper = new (std::nothrow) ZQ_ClipperImpl(this, "CLIP: Clipper", getRootModule()))
    {
        clipper->panicOwner = engine;
        addModule(clipper);
    }
}

void ZOF2_AudioMan::setupParameterAttributes()
{
    setParameterRange("PCore", "outPeak", -80.0f, 0.0f, -80.0f);
    static const char* const hidden[][2] = {
        {"PCore", "SBase"}, {"PCore", "Swing"}, {"MSEG1", "Trig"}, {"MSEG2", "Trig"},
        {"Midi", "#LFO1"},  {"Midi", "#LFO2"},  {"Midi", "#LFO3"}, {"Midi", "#LFO4"},
        {"LFO1", "Slew"},   {"LFO2", "Slew"},   {"LFO3", "Slew"},  {"LFO4", "Slew"},
    };
    for (const auto& [module, key] : hidden)
        hideParameterFromMIDILearn(module, key);
}

void ZOF2_AudioMan::setInitialState()
{
    ZQ_STD::logPrintf("ZOF2_AudioMan::setInitialState()");
    // The built-in sound and the clipper belong to the delay tree; 'ZOFc' keeps its defaults.
    if (getPluginID() != idZOF2) return;
    float prefAlgo = 0.0f, prefThresh = 0.0f;
    const ZQ_ParameterInfo* clipAlgoParamInfo = findParameter("CLIP", "Algo");
    const bool hasAlgo = findPreferenceNumber("Output Clipper Algorithm", prefAlgo);
    ZQ_ASSERT(clipAlgoParamInfo != nullptr && hasAlgo, "clipAlgoParamInfo != nullptr && prefAlgo != nullptr");
    setParameterDefault("CLIP", "Algo", prefAlgo);
    const ZQ_ParameterInfo* clipThresholdParamInfo = findParameter("CLIP", "Thresh");
    const bool hasThresh = findPreferenceNumber("Output Clipper Threshold", prefThresh);
    ZQ_ASSERT(clipThresholdParamInfo != nullptr && hasThresh,
              "clipThresholdParamInfo != nullptr && prefThresh != nullptr");
    setParameterDefault("CLIP", "Thresh", prefThresh);

    static const int32_t initialStateLength = int32_t(std::strlen(initialStateText));
    setStateInfo(initialStateText, initialStateLength, 0);

    // The loaded sound must not override the user's clipper preferences.
    setClipperParameter(clipAlgoParamInfo, prefAlgo);
    setClipperParameter(clipThresholdParamInfo, prefThresh);
}

void ZOF2_AudioMan::setClipperParameter(const ZQ_ParameterInfo* info, float value)
{
    if (ZQ_AudioObject* clipper = findModule("CLIP")) clipper->setParameter(info->localIndex, value, true);
}

void ZOF2_AudioMan::reset()
{
    ZQ_AudioMan::reset();
    // The clipper's latency follows its oversampling, which follows the rate: the host must know it
    // before the next block, not only after the next idle tick.
    if (ZQ_MainLoopCircuit* root = getRootModule()) setLatency(root->getLatency());
    // One follower step per 16 samples: 99 % of a rise in 1.6 ms, a fall to 1 % in 0.48 s, at any rate.
    const float sampleRate = getRenderContext()->sampleRate;
    outputAttack = 1.0f - std::exp(std::log(0.01f) * 10000.0f / sampleRate);
    outputRelease = 1.0f - std::exp(std::log(0.01f) * 33.333336f / sampleRate);
}

void ZOF2_AudioMan::setStateInfo(const char* text, int32_t length, int32_t mode)
{
    ZQ_AudioMan::setStateInfo(text, length, mode);
    const int32_t panic = findParameterIndex("ZOF2", "Pnc");
    if (panic < 0 || getParameterValue(panic, false) == 0.0f) return;
    setParameterValue(panic, 0.0f, false);
    callHostCallback(1, panic);
}

void ZOF2_AudioMan::measureLevels(int32_t kind, int32_t channels, int32_t numSamples)
{
    ZQ_AudioMan::measureLevels(kind, channels, numSamples);
    if (kind != 1) return;
    const float peak = std::fabs(outputPeakLinear);
    for (int32_t step = 0; step < numSamples / 16; ++step)
    {
        outputRising = peak >= outputLevel ? 1.0f : 0.0f;
        outputLevel += (peak - outputLevel) * (peak > outputLevel ? outputAttack : outputRelease);
    }
    outputPeakDb = outputLevel < 1e-5f ? -120.0f : fastLog2(outputLevel) * 6.0377364f;
}

void ZOF2_AudioMan::loadInitState(const char* author)
{
    std::string text;
    if (author) text.append("\n/*@meta\nAuthor:\n'").append(author).append("'\n*/\n");
    text.append(initStateText);
    setStateInfo(text.data(), int32_t(text.size()), 0);
}

uint32_t ZOF2_AudioMan::estimatedTail()
{
    const ZOFmainState* state = delayEngine ? delayEngine->getEngineState(0) : nullptr;
    if (!state) return 0;
    const double samples = double(feedbackTailSeconds(state->tail)) * getRenderContext()->sampleRateD;
    return samples < double(INT32_MAX) ? uint32_t(std::ceil(samples)) : infiniteTail;
}

bool ZOF2_AudioMan::updateReportedTail()
{
    const uint32_t estimate = estimatedTail();
    const uint32_t reported = getReportedTail();
    const bool infinite = estimate == infiniteTail;
    if (infinite == (reported == infiniteTail) &&
        (infinite || (estimate <= reported && estimate >= reported / 2)))
        return false;
    reportedTail.store(
        infinite ? infiniteTail
                 : uint32_t(std::min<uint64_t>(estimate + uint64_t(estimate) / 4, uint64_t(INT32_MAX) - 1)),
        std::memory_order_relaxed);
    return true;
}
