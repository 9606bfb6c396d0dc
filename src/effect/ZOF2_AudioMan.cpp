#include "effect/ZOF2_AudioMan.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF_Midi.h"
#include "effect/ZOFc.h"
#include "effect/ZOFmain.h"
#include "effect/ZQ_ClipperImpl.h"
#include "effect/ZQ_MultiStage.h"
#include "effect/ZQ_PendraLFO.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"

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

ZOF2_AudioMan::ZOF2_AudioMan(int32_t pluginID) : ZQ_AudioMan(nullptr, audioChannels)
{
    setPluginID(pluginID);
    copyText(description.makerWord, "q-vo");
    copyText(description.folderName, "ZOF2");
    description.hasModSources = 1;
    description.hasControlAB = 1;
    if (pluginID == idZOF2)
    {
        char version[16];
        std::snprintf(version, sizeof version, "%d.%d.%d", versionMajor, versionMinor, versionPatch);
        std::snprintf(description.displayName, sizeof description.displayName, "ZOF %s", version);
        copyText(description.productName, "ZOF2");
        description.versionCode = versionCode;
        numMatrixSlots = matrixSlots;
    }
    else if (pluginID == idZOFc)
    {
        copyText(description.displayName, "ZOFc0.1");
        copyText(description.productName, "ZOFc");
        description.versionCode = versionCode;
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
    midi->add(engine);
    engine->setCircuitID(2, false, false);
    engine->createLines();
    getRootModule()->setOutputLevelFixed(true);

    // The tree frees its modules with delete, so the clipper comes from a non-throwing new.
    if (auto* clipper = new (std::nothrow) ZQ_ClipperImpl(this, "CLIP: Clipper", getRootModule()))
        addModule(clipper);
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

int32_t ZOF2_AudioMan::audioPreference(const char* preference, int32_t fallback)
{
    float value = 0.0f;
    return findPreferenceNumber(preference, value) ? int32_t(value) : fallback;
}

void ZOF2_AudioMan::setInitialState()
{
    ZQ_STD::logPrintf("ZOF2_AudioMan::setInitialState()");
    // The built-in sound and the clipper belong to the delay tree; 'ZOFc' keeps its defaults.
    if (getPluginID() != idZOF2) return;
    const ZQ_ParameterInfo* clipAlgoParamInfo = findParameter("CLIP", "Algo");
    const ZQ_ParameterInfo* clipThresholdParamInfo = findParameter("CLIP", "Thresh");
    ZQ_ASSERT(clipAlgoParamInfo != nullptr, "clipAlgoParamInfo != nullptr && prefAlgo != nullptr");
    ZQ_ASSERT(clipThresholdParamInfo != nullptr,
              "clipThresholdParamInfo != nullptr && prefThresh != nullptr");
    const int32_t algorithm = audioPreference("Output Clipper Algorithm", defaultClipperAlgorithm);
    const int32_t threshold = audioPreference("Output Clipper Threshold", defaultClipperThreshold);
    setParameterDefault("CLIP", "Algo", float(algorithm));
    setParameterDefault("CLIP", "Thresh", float(threshold));

    static const int32_t initialStateLength = int32_t(std::strlen(initialStateText));
    setStateInfo(initialStateText, initialStateLength, 0);

    // The loaded sound must not override the user's clipper preferences.
    setClipperParameter(clipAlgoParamInfo, algorithm);
    setClipperParameter(clipThresholdParamInfo, threshold);
}

void ZOF2_AudioMan::setClipperParameter(const ZQ_ParameterInfo* info, int32_t value)
{
    if (ZQ_AudioObject* clipper = findModule("CLIP"))
        clipper->setParameter(info->localIndex, float(value), true);
}

void ZOF2_AudioMan::loadInitState(const char* author)
{
    std::string text;
    if (author) text.append("\n/*@meta\nAuthor:\n'").append(author).append("'\n*/\n");
    text.append(initStateText);
    setStateInfo(text.data(), int32_t(text.size()), 0);
}
