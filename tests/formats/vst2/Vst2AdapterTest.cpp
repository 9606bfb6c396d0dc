// The adapter linked in and driven through its AEffect, so that the engine side of each host call
// can be read: parameter values by index rule, program names, chunks and the project-load rule, the
// MIDI it queues, the render context it fills and the notices it sends.
#include "Vst2Effect.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Numeric.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The adapter with a clock the test sets: made `milliseconds` ago, counted from now, so that a slow
// construction (sanitizers, a loaded machine) does not age it further.
class AgedEffect : public ZQ_VST_base
{
  public:
    using ZQ_VST_base::ZQ_VST_base;
    void setAge(uint32_t milliseconds) { constructionTick = tickCount() - milliseconds; }
};

AEffect* makeAgedEffect(audioMasterCallback host)
{
    return (new AgedEffect(host, ZQ_FourCC("ZOF2")))->getAeffect();
}

class Vst2Adapter : public ::testing::Test
{
  protected:
    struct Instance
    {
        std::unique_ptr<Vst2Effect> host;
        AgedEffect* adapter = nullptr;
        ZOF2_AudioMan* audioMan = nullptr;
    };

    Instance open(Vst2HostAnswers answers = {})
    {
        Instance instance;
        instance.host = std::make_unique<Vst2Effect>(std::move(answers));
        AEffect* e = instance.host->open(makeAgedEffect);
        EXPECT_NE(e, nullptr);
        instance.adapter = static_cast<AgedEffect*>(static_cast<AudioEffect*>(e->object));
        instance.audioMan = instance.adapter->getAudioMan();
        instance.host->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        instance.host->dispatch(effMainsChanged, 0, 1);
        return instance;
    }

    // One block of silence through processReplacing.
    static void processBlock(Instance& instance, VstInt32 frames = 64)
    {
        std::vector<float> buffers[4];
        for (auto& buffer : buffers)
            buffer.assign(size_t(frames), 0.0f);
        float* in[2] = {buffers[0].data(), buffers[1].data()};
        float* out[2] = {buffers[2].data(), buffers[3].data()};
        AEffect* e = instance.host->effect();
        e->processReplacing(e, in, out, frames);
    }

    static std::vector<ZQ_MidiEvent> queuedEvents(ZOF2_AudioMan* audioMan)
    {
        ZQ_MidiEventFifo& queue = audioMan->getMidiQueue();
        queue.swap();
        return std::vector<ZQ_MidiEvent>(queue.begin(), queue.end());
    }

    // The first published parameter of a kind whose range spans at least `span`.
    static VstInt32 publishedOfKind(ZOF2_AudioMan* audioMan, int32_t kind, float span)
    {
        for (int32_t i = 0; i < audioMan->getNumParameters(true); ++i)
        {
            const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, true);
            if (info && info->kind() == kind && info->maxValue - info->minValue >= span) return i;
        }
        return -1;
    }
};

int countOf(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

VstMidiEvent midi(uint8_t status, uint8_t data1, uint8_t data2, VstInt32 delta = 0)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = delta;
    event.midiData[0] = char(status);
    event.midiData[1] = char(data1);
    event.midiData[2] = char(data2);
    return event;
}

void sendEvents(Vst2Effect& host, std::vector<VstMidiEvent>& events)
{
    std::vector<VstIntPtr> storage(2 + std::max<size_t>(events.size(), 2));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = VstInt32(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, list), 1);
}
} // namespace

TEST_F(Vst2Adapter, HostIndexesBelow10000ArePublishedAndAboveAreInternal)
{
    Instance instance = open();
    ZOF2_AudioMan* audioMan = instance.audioMan;
    AEffect* e = instance.host->effect();
    // An internal float parameter that hosts never see (not automatable, so not published).
    int32_t internal = -1;
    for (int32_t i = 0; i < audioMan->getNumAllParameters() && internal < 0; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        if (info && info->kind() == ZQ_PARAM_FLOAT && !(info->flags & ZQ_PF_AUTOMATABLE) &&
            info->maxValue > info->minValue)
            internal = i;
    }
    ASSERT_GE(internal, 0);
    struct Row
    {
        VstInt32 hostIndex;
        int32_t valueIndex;
        bool published;
    };
    for (const Row& row : {Row{ZQ_VST_base::internalIndexBase + internal, internal, false}, Row{3, 3, true}})
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(row.valueIndex, row.published);
        ASSERT_NE(info, nullptr);
        float expected = info->minValue + (info->maxValue - info->minValue) * 0.5f;
        if (info->kind() == ZQ_PARAM_INTEGER || info->kind() == ZQ_PARAM_REFERENCE)
            expected = roundHalfUp(expected);
        e->setParameter(e, row.hostIndex, 0.5f);
        EXPECT_FLOAT_EQ(audioMan->getParameterValue(row.valueIndex, row.published), expected)
            << row.hostIndex;
        EXPECT_NEAR(e->getParameter(e, row.hostIndex), normalizeParamValue(info, expected), 1e-6)
            << row.hostIndex;
    }
    EXPECT_EQ(e->getParameter(e, -1), 0.0f);
    EXPECT_EQ(instance.host->text(effGetParamName, e->numParams + 5), "")
        << "no record: the text is untouched";
}

TEST_F(Vst2Adapter, IntegerValuesRoundHalfUpAndFloatValuesStay)
{
    Instance instance = open();
    ZOF2_AudioMan* audioMan = instance.audioMan;
    AEffect* e = instance.host->effect();
    const VstInt32 integer = publishedOfKind(audioMan, ZQ_PARAM_INTEGER, 4.0f);
    const VstInt32 real = publishedOfKind(audioMan, ZQ_PARAM_FLOAT, 4.0f);
    ASSERT_GE(integer, 0);
    ASSERT_GE(real, 0);
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(integer, true);
    const float span = info->maxValue - info->minValue;
    // 2.4 of 0 to 4 stores 2; 2.5 stores 3, where a cut would store 2.
    for (float steps : {2.4f, 2.5f})
    {
        e->setParameter(e, integer, steps / span);
        EXPECT_FLOAT_EQ(audioMan->getParameterValue(integer, true), info->minValue + std::floor(steps + 0.5f))
            << steps;
    }
    const ZQ_ParameterInfo* realInfo = audioMan->getParamInfo(real, true);
    e->setParameter(e, real, 0.6f);
    EXPECT_FLOAT_EQ(audioMan->getParameterValue(real, true),
                    realInfo->minValue + (realInfo->maxValue - realInfo->minValue) * 0.6f);
    // Outside 0 to 1 the nearer end; no number changes nothing.
    e->setParameter(e, real, 7.0f);
    EXPECT_FLOAT_EQ(audioMan->getParameterValue(real, true), realInfo->maxValue);
    e->setParameter(e, real, std::nanf(""));
    EXPECT_FLOAT_EQ(audioMan->getParameterValue(real, true), realInfo->maxValue);
}

TEST_F(Vst2Adapter, ProgramNamesAreShownInTwentyThreeCharacters)
{
    Instance instance = open();
    EXPECT_EQ(instance.host->text(effGetProgramName), "initialize");
    struct Row
    {
        const char* name;
        const char* shown;
    };
    const Row rows[] = {
        {"Thirty characters of a name!!!", "Thirty characters of..."},
        {"Twenty-three characters", "Twenty-three characters"},
        {"Twenty-four characters!!", "Twenty-four characte..."},
    };
    for (const Row& row : rows)
    {
        const int updates = instance.host->recorded.displayUpdates;
        instance.host->dispatch(effSetProgramName, 0, 0, const_cast<char*>(row.name));
        EXPECT_EQ(instance.host->text(effGetProgramName), row.shown) << row.name;
        EXPECT_EQ(instance.host->recorded.displayUpdates, updates + 1) << row.name;
    }
    // The same name again changes nothing.
    const int updates = instance.host->recorded.displayUpdates;
    instance.host->dispatch(effSetProgramName, 0, 0, const_cast<char*>(rows[2].name));
    EXPECT_EQ(instance.host->recorded.displayUpdates, updates);
}

TEST_F(Vst2Adapter, AProgramLineRenamesBeforeTheStateLoadsAndOnlyBanksCarryIt)
{
    Instance instance = open();
    void* data = nullptr;
    const VstIntPtr size = instance.host->dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 8);
    const std::string program(static_cast<const char*>(data), size_t(size));
    EXPECT_NE(program.compare(0, 5, "#pgm="), 0);

    std::string chunk = "#pgm=Warm Tape Echo\n" + program;
    EXPECT_EQ(instance.host->dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data()), 1);
    EXPECT_EQ(instance.host->text(effGetProgramName), "Warm Tape Echo");
    const VstIntPtr bankSize = instance.host->dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(bankSize, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 20), "#pgm=Warm Tape Echo\n");
}

// The project-load flag is process-wide and never cleared, so the steps run in a process of their own
// (a fresh run of this program), where no earlier test can have set it. The child reports the song
// flag after each step.
TEST_F(Vst2Adapter, ChunksOfAProjectLoadAreTold)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Instance late = open();
            void* data = nullptr;
            const VstIntPtr size = late.host->dispatch(effGetChunk, 1, 0, &data);
            if (size <= 8) std::exit(2);
            std::string chunk(static_cast<const char*>(data), size_t(size));
            std::vector<int32_t> inSong;

            // Long after construction and two blocks in: a user's load, and no project load seen yet.
            processBlock(late);
            processBlock(late);
            late.adapter->setAge(3000);
            late.host->dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data());
            inSong.push_back(late.audioMan->getInstanceInfo()->inSong);

            // 1.5 seconds after construction, before the second block: the project is loading.
            Instance early = open();
            processBlock(early);
            early.adapter->setAge(1500);
            early.host->dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data());
            inSong.push_back(early.audioMan->getInstanceInfo()->inSong);

            // From then on every chunk of every instance belongs to a song.
            late.host->dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data());
            inSong.push_back(late.audioMan->getInstanceInfo()->inSong);

            std::fprintf(stderr, "song flags %d %d %d\n", inSong[0], inSong[1], inSong[2]);
            std::exit(inSong == std::vector<int32_t>{0, 1, 1} ? 0 : 1);
        },
        testing::ExitedWithCode(0), "song flags 0 1 1");
}

TEST_F(Vst2Adapter, MidiBytesBecomeEngineEventsWithACentredBend)
{
    Instance instance = open();
    std::vector<VstMidiEvent> events = {
        midi(0xE3, 0, 64, 5),   // centre
        midi(0xE3, 0, 0),       // lowest
        midi(0xE3, 127, 127),   // highest
        midi(0x92, 0xC5, 0xFF), // data bytes with the top bit set
        midi(0x81, 60, 40),     // note off
        midi(0xA0, 61, 127),    // poly pressure
        midi(0xD4, 127, 0),     // channel pressure
        midi(0x45, 1, 2),       // no status byte: ignored
    };
    sendEvents(*instance.host, events);
    const std::vector<ZQ_MidiEvent> queued = queuedEvents(instance.audioMan);
    struct Expected
    {
        int32_t type, channel;
        float number, value;
    };
    const Expected expected[] = {
        {ZQ_MIDI_PITCH_BEND, 3, 0.0f, 0.0f},
        {ZQ_MIDI_PITCH_BEND, 3, 0.0f, -1.0f},
        {ZQ_MIDI_PITCH_BEND, 3, 0.0f, 8191.0f / 8192.0f},
        {ZQ_MIDI_NOTE, 2, 69.0f, 127.0f},
        {ZQ_MIDI_NOTE, 1, 60.0f, 0.0f},
        {ZQ_MIDI_AFTERTOUCH, 0, 61.0f, 1.0f},
        {ZQ_MIDI_AFTERTOUCH, 4, -1.0f, 1.0f},
    };
    ASSERT_EQ(queued.size(), std::size(expected));
    for (size_t i = 0; i < queued.size(); ++i)
    {
        EXPECT_EQ(queued[i].type, expected[i].type) << i;
        EXPECT_EQ(queued[i].channel, expected[i].channel) << i;
        EXPECT_FLOAT_EQ(queued[i].number, expected[i].number) << i;
        EXPECT_FLOAT_EQ(queued[i].value, expected[i].value) << i;
    }
    EXPECT_EQ(queued[0].time, 5);
}

TEST_F(Vst2Adapter, WithoutTimeInformationTheBlockRunsAt120In44Stopped)
{
    Vst2HostAnswers answers;
    answers.giveTime = false;
    Instance instance = open(answers);
    processBlock(instance, 32);
    const ZQ_RenderContext* c = instance.audioMan->getRenderContext();
    EXPECT_EQ(instance.host->recorded.lastTimeFilter, 0xAE06);
    EXPECT_DOUBLE_EQ(c->tempo, 120.0);
    EXPECT_FLOAT_EQ(c->QuartersPerBar, 4.0f);
    EXPECT_EQ(c->HostPlaying, 0);
    EXPECT_EQ(c->numSamples, 32u);
}

TEST_F(Vst2Adapter, TheHostsTimeAndLoopAreTakenAsItVouchesForThem)
{
    Instance instance = open();
    VstTimeInfo& time = instance.host->time;
    time = {};
    time.ppqPos = 9.5;
    time.tempo = 97.0;
    time.barStartPos = 8.0;
    time.timeSigNumerator = 6;
    time.timeSigDenominator = 8;
    time.cycleStartPos = 4.0;
    time.cycleEndPos = 12.0;
    time.flags = kVstTransportPlaying | kVstTransportCycleActive | kVstPpqPosValid | kVstTempoValid;
    processBlock(instance);
    const ZQ_RenderContext* c = instance.audioMan->getRenderContext();
    EXPECT_DOUBLE_EQ(c->tempo, 97.0);
    EXPECT_FLOAT_EQ(c->QuartersPerBar, 3.0f);
    EXPECT_DOUBLE_EQ(c->UpBeatQuarter, 8.0);
    EXPECT_EQ(c->HostPlaying, 1);
    EXPECT_EQ(c->loopActive, 0) << "no kVstCyclePosValid: the loop is not read";

    time.flags |= kVstCyclePosValid;
    processBlock(instance);
    EXPECT_EQ(c->loopActive, 1);
    EXPECT_DOUBLE_EQ(c->loopStart, 4.0);
    EXPECT_DOUBLE_EQ(c->loopEnd, 12.0);

    // A signature of 0/0 and a tempo of 0 count as 4/4 at 120.
    time.timeSigNumerator = time.timeSigDenominator = 0;
    time.tempo = 0.0;
    processBlock(instance);
    EXPECT_FLOAT_EQ(c->QuartersPerBar, 4.0f);
    EXPECT_DOUBLE_EQ(c->tempo, 120.0);
}

TEST_F(Vst2Adapter, TheOldProcessCallIsRefusedOnceAndEveryBlockStillRenders)
{
    Instance instance = open();
    AEffect* e = instance.host->effect();
    std::vector<float> buffers[4];
    for (auto& buffer : buffers)
        buffer.assign(32, 0.25f);
    float* in[2] = {buffers[0].data(), buffers[1].data()};
    float* out[2] = {buffers[2].data(), buffers[3].data()};
    startLogCapture();
    for (int i = 0; i < 3; ++i)
        e->process(e, in, out, 32);
    instance.audioMan->idleTick();
    const std::string log = capturedLog();
    EXPECT_EQ(countOf(log, "VST2.4 doesn't support process() anymore!"), 1) << log;
    EXPECT_EQ(instance.adapter->getProcessedBlocks(), 3u);
}

TEST_F(Vst2Adapter, ALatencyNoticeReachesTheHost)
{
    Instance instance = open();
    // The resume of open() told the host its latency already.
    const int told = instance.host->recorded.ioChanges;
    instance.adapter->hostCallback(3, 0);
    EXPECT_EQ(instance.host->recorded.ioChanges, told + 1);
    EXPECT_EQ(instance.host->recorded.latencyAtIoChange,
              instance.audioMan->getInstanceInfo()->latencySamples);
    EXPECT_EQ(instance.host->effect()->initialDelay, instance.audioMan->getInstanceInfo()->latencySamples);
}

TEST_F(Vst2Adapter, WithoutAProductStringTheHostIsNamedAfterItsExecutable)
{
    Instance unnamed = open();
    EXPECT_STREQ(unnamed.audioMan->getHostName(), "test_zq_vst2");
    Vst2HostAnswers answers;
    answers.productString = "Tracktion";
    Instance named = open(answers);
    EXPECT_STREQ(named.audioMan->getHostName(), "Tracktion");
    char name[] = "Tape \xAB"
                  "Echo";
    named.host->dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(named.host->text(effGetProgramName), "Tape _Echo");
}

TEST_F(Vst2Adapter, ALabelOfAPercentRangeWithoutUnitIsPercent)
{
    Instance instance = open();
    ZOF2_AudioMan* audioMan = instance.audioMan;
    int checked = 0;
    for (int32_t i = 0; i < audioMan->getNumAllParameters(); ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        if (!info || info->unit[0] != 0) continue;
        const bool percent =
            info->maxValue == 100.0f && (info->minValue == 0.0f || info->minValue == -100.0f);
        if (!percent && checked == 0) continue;
        EXPECT_EQ(instance.host->text(effGetParamLabel, ZQ_VST_base::internalIndexBase + i),
                  percent ? "%" : "")
            << info->key;
        if (++checked == 4) break;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(instance.host->text(effGetParamLabel, 9999), "unit");
}

TEST_F(Vst2Adapter, TheVendorIsTheMakerWithTheProductsVersion)
{
    Instance instance = open();
    EXPECT_EQ(instance.host->text(effGetVendorString), "q-vo");
    EXPECT_EQ(instance.host->dispatch(effGetVendorVersion), 0x20500);
}

TEST_F(Vst2Adapter, TheEditorIsSizedByTheGUIScaleOfTheState)
{
    Instance instance = open();
    EXPECT_EQ(instance.adapter->getEditorWidth(), 800);
    EXPECT_EQ(instance.adapter->getEditorHeight(), 590);
    const int32_t scale = instance.audioMan->findParameterIndex("PCore", "GScale");
    ASSERT_GE(scale, 0);
    struct Case
    {
        float value;
        int32_t width, height;
    };
    const Case cases[] = {{0.0f, 800, 590}, {-3.0f, 560, 413}, {4.0f, 1120, 826}, {10.0f, 1600, 1180}};
    for (const Case& c : cases)
    {
        instance.audioMan->setParameterValue(scale, c.value, false);
        startLogCapture();
        EXPECT_EQ(instance.adapter->getSizedWidth(), c.width) << c.value;
        EXPECT_NE(capturedLog().find("ZQ_VST_base::getSizedWidth GUIScale"), std::string::npos);
        EXPECT_EQ(instance.adapter->getSizedHeight(), c.height) << c.value;
    }
}

TEST_F(Vst2Adapter, ConnectedPinsAreKeptForPinsOneToFifteen)
{
    Instance instance = open();
    startLogCapture();
    EXPECT_EQ(instance.host->dispatch(effConnectInput, 3, 1), 1);
    EXPECT_NE(capturedLog().find("inputConnected 3 1"), std::string::npos);
    instance.host->dispatch(effConnectOutput, 1, 1);
    instance.host->dispatch(effConnectInput, 0, 1);
    instance.host->dispatch(effConnectInput, 16, 1);
    EXPECT_TRUE(instance.adapter->isInputConnected(3));
    EXPECT_TRUE(instance.adapter->isOutputConnected(1));
    EXPECT_FALSE(instance.adapter->isInputConnected(0));
    EXPECT_FALSE(instance.adapter->isInputConnected(16));
    instance.host->dispatch(effConnectInput, 3, 0);
    EXPECT_FALSE(instance.adapter->isInputConnected(3));
}

TEST_F(Vst2Adapter, TheTailIsTheOneTheOtherFormatsReport)
{
    Instance instance = open();
    EXPECT_EQ(instance.host->dispatch(effGetTailSize), 1) << "nothing rendered yet: no tail";
    VstInt32 feedback = -1;
    for (int32_t i = 0; i < instance.audioMan->getNumParameters(true); ++i)
        if (std::strcmp(instance.audioMan->getParamInfo(i, true)->name, "MasterFeedback") == 0) feedback = i;
    ASSERT_GE(feedback, 0);
    const auto runWith = [&](float normalized)
    {
        instance.host->effect()->setParameter(instance.host->effect(), feedback, normalized);
        for (int block = 0; block < 20; ++block)
            processBlock(instance, 512);
    };
    runWith(0.0f);
    const VstIntPtr dry = instance.host->dispatch(effGetTailSize);
    EXPECT_GT(dry, 1) << "the delay lines still hold one pass";
    EXPECT_EQ(uint32_t(dry), instance.audioMan->getReportedTail());
    runWith(1.0f);
    EXPECT_EQ(instance.host->dispatch(effGetTailSize), INT32_MAX) << "full feedback never decays";
}

TEST_F(Vst2Adapter, TheStateRecordIsZeroedRoomOfTheInstance)
{
    Instance first = open();
    Instance second = open();
    auto* bytes = static_cast<const uint8_t*>(first.adapter->getStateRecord());
    EXPECT_NE(bytes, second.adapter->getStateRecord());
    EXPECT_TRUE(std::all_of(bytes, bytes + ZQ_VST_base::stateRecordSize, [](uint8_t b) { return b == 0; }));
}
