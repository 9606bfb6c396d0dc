// The built ZOF2.so, loaded with the dynamic loader and driven only through AEffect, as a Linux host
// does: identity, capabilities, pins, arrangements, texts in the host's buffers and hostile chunks.
#include "Vst2Effect.h"
#include "Vst2Library.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class Vst2Plugin : public ::testing::Test
{
  protected:
    void SetUp() override { library = std::make_unique<Vst2Library>(zqBuiltVst2Plugin()); }

    std::unique_ptr<Vst2Effect> open(Vst2HostAnswers answers = {})
    {
        auto effect = std::make_unique<Vst2Effect>(std::move(answers));
        if (effect->open(library->entry()))
        {
            effect->dispatch(effOpen);
            effect->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
            effect->dispatch(effSetBlockSize, 0, 512);
            effect->dispatch(effMainsChanged, 0, 1);
        }
        return effect;
    }

    std::unique_ptr<Vst2Library> library;
};

// The published count and latency (at 48 kHz) of the product as the engine gives them.
struct EngineFacts
{
    int32_t published;
    int32_t latency;
};

EngineFacts engineFacts()
{
    ZOF2_AudioMan audioMan(ZQ_FourCC("ZOF2"));
    audioMan.setPluginAPI("VST2");
    audioMan.engage();
    audioMan.getRenderContext()->setSampleRate(48000.0);
    audioMan.reset();
    EngineFacts facts{audioMan.getNumParameters(true), audioMan.getInstanceInfo()->latencySamples};
    audioMan.beforeDelete();
    return facts;
}

// A speaker arrangement of `channels` as a host passes it (room for eight speakers at least).
struct HostArrangement
{
    explicit HostArrangement(VstInt32 type, VstInt32 channels)
        : storage(offsetof(VstSpeakerArrangement, speakers) +
                  size_t(std::max(channels, 8)) * sizeof(VstSpeakerProperties))
    {
        get()->type = type;
        get()->numChannels = channels;
        for (VstInt32 i = 0; i < channels; ++i)
            std::snprintf(get()->speakers[i].name, sizeof get()->speakers[i].name, "speaker %d", i);
    }
    VstSpeakerArrangement* get() { return reinterpret_cast<VstSpeakerArrangement*>(storage.data()); }
    std::vector<char> storage;
};

std::string chunkOf(const Vst2Effect& effect, bool isPreset)
{
    void* data = nullptr;
    const VstIntPtr size = effect.dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
    return data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
}
} // namespace

TEST_F(Vst2Plugin, TheEntriesAreExportedAndAHostOfVersionZeroGetsNothing)
{
    EXPECT_EQ(library->symbol("main"), library->symbol("VSTPluginMain"));
    auto buildNumber = reinterpret_cast<int32_t (*)()>(library->symbol("getBuildNo"));
    ASSERT_NE(buildNumber, nullptr);
    EXPECT_EQ(buildNumber(), 12536);
    EXPECT_NE(library->symbol("_ZN11ZQ_VST_base21processReplacing12536EPPfS1_i"), nullptr);
    EXPECT_EQ(library->symbol("_ZN11ZQ_VST_base6resumeEv"), nullptr) << "the rest stays hidden";

    Vst2HostAnswers absent;
    absent.version = 0;
    Vst2Effect effect(absent);
    EXPECT_EQ(effect.open(library->entry()), nullptr);
}

// The latency follows the rate (the output clipper oversamples less at high rates): each resume at a
// new rate sets initialDelay and tells the host through audioMasterIOChanged before the first block.
TEST_F(Vst2Plugin, EachResumeAtANewRateTellsTheHostItsLatency)
{
    auto effect = open();
    ASSERT_NE(effect->effect(), nullptr);
    EXPECT_EQ(effect->recorded.ioChanges, 1);
    EXPECT_EQ(effect->recorded.latencyAtIoChange, 25) << "16 and the clipper's 9 at 4x";
    struct Row
    {
        float rate;
        int ioChanges;
        VstInt32 latency;
    } rows[] = {{96000.0f, 2, 22}, {96000.0f, 2, 22}, {48000.0f, 3, 25}};
    // A block between two resumes, as hosts run: resets before any block come together in one.
    std::vector<float> in(64, 0.0f), outLeft(64), outRight(64);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (const Row& row : rows)
    {
        effect->effect()->processReplacing(effect->effect(), inputs, outputs, 64);
        effect->dispatch(effMainsChanged, 0, 0);
        effect->dispatch(effSetSampleRate, 0, 0, nullptr, row.rate);
        effect->dispatch(effMainsChanged, 0, 1);
        EXPECT_EQ(effect->recorded.ioChanges, row.ioChanges) << row.rate;
        EXPECT_EQ(effect->effect()->initialDelay, row.latency) << row.rate;
        EXPECT_EQ(effect->recorded.latencyAtIoChange, row.latency) << row.rate;
    }
}

TEST_F(Vst2Plugin, TheRecordDescribesTheEffect)
{
    const EngineFacts facts = engineFacts();
    auto effect = open();
    const AEffect* e = effect->effect();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->uniqueID, ZQ_FourCC("ZOF2"));
    EXPECT_EQ(e->numParams, facts.published);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->initialDelay, facts.latency);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & effFlagsProgramChunks);
    EXPECT_FALSE(e->flags & effFlagsNoSoundInStop);
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    EXPECT_EQ(effect->dispatch(effGetVstVersion), kVstVersion);
    EXPECT_EQ(effect->dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(effect->text(effGetEffectName), "ZOF2");
    EXPECT_EQ(effect->text(effGetVendorString), "q-vo");
    EXPECT_EQ(effect->text(effGetProductString), "ZOF 2.5.0");
    EXPECT_EQ(effect->dispatch(effGetVendorVersion), ZOF2_AudioMan::versionCode);
    EXPECT_EQ(e->version, ZOF2_AudioMan::versionCode) << "what scanning hosts list as the version";
    // Asked for MIDI on resume, and for the time information the block needs.
    EXPECT_EQ(effect->recorded.midiWanted, 1);
}

TEST_F(Vst2Plugin, CanDoAnswersItsSixAbilitiesAndNksCallbacksAndNothingElse)
{
    auto effect = open();
    for (const char* yes : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "2in2out",
                            "plugAsChannelInsert", "plugAsSend", "NKSCallbacks"})
        EXPECT_EQ(effect->dispatch(effCanDo, 0, 0, const_cast<char*>(yes)), 1) << yes;
    for (const char* other : {"sendVstEvents", "bypass", "1in1out", "receiveVstEvent", "", "NKSCallbacks "})
        EXPECT_EQ(effect->dispatch(effCanDo, 0, 0, const_cast<char*>(other)), 0) << other;
    EXPECT_EQ(effect->dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(Vst2Plugin, PinsNameTheOneStereoInputBusAndRefuseTheRest)
{
    auto effect = open();
    struct Row
    {
        VstInt32 opcode, index;
        VstIntPtr answer;
        const char* label;
        const char* shortLabel;
    };
    const Row rows[] = {
        {effGetInputProperties, 0, 1, "ZOF2-In0", "ZOF20"},
        {effGetInputProperties, 1, 1, "ZOF2-In1", "ZOF21"},
        {effGetInputProperties, 2, 0, nullptr, nullptr},
        {effGetInputProperties, -1, 0, nullptr, nullptr},
        {effGetOutputProperties, 0, 1, "ZOF2-Out1", "ZOF21"},
        {effGetOutputProperties, 1, 1, "ZOF2-Out2", "ZOF22"},
        {effGetOutputProperties, 2, 0, nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        VstPinProperties pin{};
        EXPECT_EQ(effect->dispatch(row.opcode, row.index, 0, &pin), row.answer) << row.index;
        if (!row.label) continue;
        EXPECT_STREQ(pin.label, row.label);
        EXPECT_EQ(std::string(pin.shortLabel, strnlen(pin.shortLabel, sizeof pin.shortLabel)),
                  row.shortLabel);
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    }
    EXPECT_EQ(effect->dispatch(effGetInputProperties, 0, 0, nullptr), 1) << "no record to fill";
}

TEST_F(Vst2Plugin, SpeakerArrangementsWithinTheBusAreTakenAndWiderOnesRemadeAsStereo)
{
    struct Row
    {
        VstInt32 type, channels;
        VstIntPtr answer;
        VstInt32 keptType, keptChannels;
    };
    const Row rows[] = {
        {kSpeakerArrStereo, 2, 1, kSpeakerArrStereo, 2},  {kSpeakerArrMono, 1, 1, kSpeakerArrMono, 1},
        {kSpeakerArr40Music, 4, 0, kSpeakerArrStereo, 2}, {kSpeakerArr71Music, 8, 0, kSpeakerArrStereo, 2},
        {kSpeakerArrStereo, -3, 0, kSpeakerArrStereo, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.channels);
        auto effect = open();
        HostArrangement input(row.type, row.channels), output(row.type, row.channels);
        EXPECT_EQ(effect->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(input.get()),
                                   output.get()),
                  row.answer);
        VstSpeakerArrangement *ours = nullptr, *theirs = nullptr;
        ASSERT_EQ(effect->dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&ours), &theirs),
                  1);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->type, row.keptType);
        EXPECT_EQ(ours->numChannels, row.keptChannels);
        if (row.answer == 1)
        {
            EXPECT_STREQ(ours->speakers[0].name, "speaker 0") << "a copy of the host's";
        }
        EXPECT_EQ(theirs->numChannels, row.keptChannels);
    }
    auto effect = open();
    HostArrangement stereo(kSpeakerArrStereo, 2);
    EXPECT_EQ(
        effect->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(stereo.get()), nullptr), 0);
}

TEST_F(Vst2Plugin, TextsStayInsideTheHostsBuffers)
{
    auto effect = open();
    const AEffect* e = effect->effect();
    for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel})
        for (VstInt32 i = 0; i < e->numParams; ++i)
        {
            std::string buffer(256, '\x7F');
            effect->dispatch(opcode, i, 0, buffer.data());
            const size_t end = buffer.find('\0');
            ASSERT_LT(end, 64u) << opcode << " " << i;
            EXPECT_EQ(buffer.find_first_not_of('\x7F', end + 1), std::string::npos) << opcode << " " << i;
        }
    char name[] = "A program name of thirty chars";
    ASSERT_EQ(std::strlen(name), 30u);
    effect->dispatch(effSetProgramName, 0, 0, name);
    std::string buffer(64, '\x7F');
    effect->dispatch(effGetProgramName, 0, 0, buffer.data());
    EXPECT_EQ(buffer.substr(0, buffer.find('\0')), "A program name of th...");
    EXPECT_EQ(buffer.find_first_not_of('\x7F', 24), std::string::npos);
    EXPECT_EQ(effect->text(effGetProgramNameIndexed, 7), "A program name of th...");
}

TEST_F(Vst2Plugin, HostileChunksAreRefusedAndChangeNothing)
{
    auto effect = open();
    const std::string before = chunkOf(*effect, false);
    ASSERT_EQ(before.compare(0, 5, "#pgm="), 0);
    const std::string program = chunkOf(*effect, true);
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.compare(0, 5, "#pgm="), 0) << "a program chunk has no program line";

    const std::string state = program;
    struct Row
    {
        const char* what;
        std::string bytes;
        VstIntPtr answer;
    };
    std::string noTerminator = state;
    while (!noTerminator.empty() && noTerminator.back() == '\0')
        noTerminator.pop_back();
    const Row rows[] = {
        {"noise", std::string(4096, '\xA5'), 0},
        {"cut in half", state.substr(0, state.size() / 2), 0},
        {"a renaming line and nothing else", "#pgm=Taken over", 0},
        {"no terminator", noTerminator, 0},
        {"eight bytes", "#pgm=abc", 1},
    };
    for (const Row& row : rows)
    {
        std::string bytes = row.bytes;
        EXPECT_EQ(effect->dispatch(effSetChunk, 0, VstIntPtr(bytes.size()), bytes.data()), row.answer)
            << row.what;
        EXPECT_EQ(chunkOf(*effect, false), before) << row.what;
    }
    EXPECT_EQ(effect->dispatch(effSetChunk, 0, 100, nullptr), 1) << "nothing to load";
    EXPECT_EQ(effect->dispatch(effSetChunk, 0, -5, const_cast<char*>(state.data())), 0);
}

TEST_F(Vst2Plugin, AMonoHostsSecondInputIsNotRead)
{
    // Two instances with a mono arrangement get the same first input and different second ones.
    std::vector<float> outputs[2];
    for (int run = 0; run < 2; ++run)
    {
        auto effect = open();
        HostArrangement mono(kSpeakerArrMono, 1);
        effect->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(mono.get()), mono.get());
        AEffect* e = effect->effect();
        std::vector<float> left(64), right(64, run == 0 ? 0.0f : 0.9f), outLeft(64), outRight(64);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = float(std::sin(double(i) * 0.3)) * 0.5f;
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        for (int block = 0; block < 4; ++block)
            for (VstInt32 start = 0; start < 64; start += 16)
            {
                float* inBlock[2] = {in[0] + start, in[1] + start};
                float* outBlock[2] = {out[0] + start, out[1] + start};
                e->processReplacing(e, inBlock, outBlock, 16);
            }
        for (float sample : outLeft)
            ASSERT_TRUE(std::isfinite(sample));
        outputs[run] = outLeft;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}
