// The adapter linked in, so that the engine side of each host call can be read: the MIDI events it
// queues, the render context it fills, the resets and reports of a block.
#include "Vst3HostObjects.h"
#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_MidiProgram.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/vst3/ZQ_VST3_Processor_ZOF2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class Vst3Process : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        plugin = new ZQ_VST3_Processor_ZOF2();
        ASSERT_EQ(plugin->initialize(&application), vst3::kResultOk);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
        ASSERT_EQ(plugin->setupProcessing(setup), vst3::kResultOk);
        audioMan = plugin->getAudioMan();
    }
    void TearDown() override
    {
        plugin->terminate();
        plugin->release();
    }

    // The events the adapter queued since the last block, in the order they came.
    std::vector<ZQ_MidiEvent> queuedEvents()
    {
        ZQ_MidiEventFifo& queue = audioMan->getMidiQueue();
        queue.swap();
        return std::vector<ZQ_MidiEvent>(queue.begin(), queue.end());
    }

    // One block through the process call; no samples passes only events, changes and transport.
    vst3::tresult processBlock(int32_t samples, vst3::ProcessContext* transport = nullptr,
                               int32_t outputChannels = 2)
    {
        channels.assign(4, std::vector<float>(size_t(std::max(samples, 1)), 0.0f));
        outputChanges.clear();
        float* in[2] = {channels[0].data(), channels[1].data()};
        float* out[2] = {channels[2].data(), channels[3].data()};
        vst3::AudioBusBuffers inputBus{}, outputBus{};
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = in;
        outputBus.numChannels = outputChannels;
        outputBus.channelBuffers32 = out;
        vst3::ProcessData data{};
        data.numSamples = samples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &inputChanges;
        data.outputParameterChanges = &outputChanges;
        data.inputEvents = &events;
        data.processContext = transport;
        return plugin->process(data);
    }

    vst3host::Application application{"zof2 tests"};
    ZQ_VST3_Processor* plugin = nullptr;
    ZOF2_AudioMan* audioMan = nullptr;
    vst3host::EventList events;
    vst3host::ParameterChanges inputChanges, outputChanges;
    std::vector<std::vector<float>> channels;
};

int countOf(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}
} // namespace

TEST_F(Vst3Process, MidiMappingParametersBecomeEngineEventsOnTheirChannel)
{
    struct Row
    {
        vst3::ParamID id;
        double value;
        int32_t type, channel;
        float number, engineValue;
    };
    for (const Row& row : {Row{200000 + 16 * 129 + 3, 0.75, ZQ_MIDI_PITCH_BEND, 3, 0.0f, 0.5f},
                           Row{200000 + 16 * 129 + 0, 0.0, ZQ_MIDI_PITCH_BEND, 0, 0.0f, -1.0f},
                           Row{200000 + 16 * 128 + 2, 1.0, ZQ_MIDI_AFTERTOUCH, 2, -1.0f, 1.0f}})
    {
        ASSERT_EQ(plugin->setParamNormalized(row.id, row.value), vst3::kResultOk);
        std::vector<ZQ_MidiEvent> queued = queuedEvents();
        ASSERT_EQ(queued.size(), 1u) << row.id;
        EXPECT_EQ(queued[0].type, row.type) << row.id;
        EXPECT_EQ(queued[0].channel, row.channel) << row.id;
        EXPECT_FLOAT_EQ(queued[0].number, row.number) << row.id;
        EXPECT_FLOAT_EQ(queued[0].value, row.engineValue) << row.id;
    }
    // Inside the process call the change keeps its sample offset.
    inputChanges.add(200000 + 16 * 129 + 5, 37, 1.0);
    processBlock(0);
    std::vector<ZQ_MidiEvent> queued = queuedEvents();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].channel, 5);
    EXPECT_EQ(queued[0].time, 37);
    EXPECT_FLOAT_EQ(queued[0].value, 1.0f);
}

TEST_F(Vst3Process, NoteEventsReachTheEngineWithChannelRuleAndTuning)
{
    vst3::Event on{}, off{}, pressure{}, noPitch{};
    on.type = vst3::Event::kNoteOnEvent;
    on.sampleOffset = 10;
    on.noteOn = {20, 60, 50.0f, 0.5f, 0, -1};
    off.type = vst3::Event::kNoteOffEvent;
    off.sampleOffset = 20;
    off.noteOff = {3, 62, 0.0f, -1, 0.0f};
    pressure.type = vst3::Event::kPolyPressureEvent;
    pressure.polyPressure = {20, 64, 0.25f, -1};
    noPitch.type = vst3::Event::kNoteOnEvent;
    noPitch.noteOn = {0, -1, 0.0f, 1.0f, 0, -1};
    events.events = {on, off, pressure, noPitch};
    processBlock(0);
    std::vector<ZQ_MidiEvent> queued = queuedEvents();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].channel, 0);
    EXPECT_FLOAT_EQ(queued[0].number, 60.5f);
    EXPECT_FLOAT_EQ(queued[0].value, 63.5f);
    EXPECT_EQ(queued[0].time, 10);
    EXPECT_EQ(queued[1].channel, 3);
    EXPECT_FLOAT_EQ(queued[1].value, 0.0f);
    EXPECT_EQ(queued[2].type, ZQ_MIDI_AFTERTOUCH);
    EXPECT_EQ(queued[2].channel, 20);
    EXPECT_FLOAT_EQ(queued[2].value, 0.25f);
}

TEST_F(Vst3Process, OnlyTheLastPointOfAQueueIsApplied)
{
    const ZQ_ParameterInfo* record = audioMan->getParamInfo(0, true);
    ASSERT_NE(record, nullptr);
    inputChanges.add(0, 0, 0.1);
    inputChanges.add(0, 100, 0.9);
    inputChanges.add(0, 200, 0.3);
    processBlock(0);
    EXPECT_NEAR(plugin->getParamNormalized(0), 0.3, 1e-6);
    // An internal identifier reaches the same record.
    inputChanges.clear();
    inputChanges.add(100000 + vst3::ParamID(record->ParamID), 0, 0.6);
    processBlock(0);
    EXPECT_NEAR(plugin->getParamNormalized(0), 0.6, 1e-6);
}

TEST_F(Vst3Process, TransportDefaultsAndStartResetOnce)
{
    ZQ_RenderContext* context = audioMan->getRenderContext();
    processBlock(0);
    EXPECT_DOUBLE_EQ(context->tempo, 120.0);
    EXPECT_FLOAT_EQ(context->QuartersPerBar, 4.0f);

    vst3::ProcessContext transport{};
    transport.timeSigNumerator = 6;
    transport.timeSigDenominator = 8;
    transport.tempo = 0.0;
    processBlock(0, &transport);
    EXPECT_DOUBLE_EQ(context->tempo, 120.0);
    EXPECT_FLOAT_EQ(context->QuartersPerBar, 3.0f);

    struct Step
    {
        bool playing;
        int resets;
    };
    for (const Step& step : {Step{true, 1}, Step{true, 0}, Step{false, 0}, Step{true, 1}})
    {
        transport.state = step.playing ? uint32_t(vst3::ProcessContext::kPlaying) : 0u;
        testing::internal::CaptureStderr();
        processBlock(512, &transport);
        audioMan->idleTick(); // the process call's lines wait for the idle tick
        EXPECT_EQ(countOf(testing::internal::GetCapturedStderr(), "ZQ_AudioMan::reset()"), step.resets)
            << (step.playing ? "playing" : "stopped");
    }
}

TEST_F(Vst3Process, ChannelSetUpFollowsTheArrangements)
{
    vst3::SpeakerArrangement mono = vst3::SpeakerArr::kMono, stereo = vst3::SpeakerArr::kStereo;
    ASSERT_EQ(plugin->setBusArrangements(&mono, 1, &stereo, 1), vst3::kResultOk);
    processBlock(512);
    ZQ_RenderContext* context = audioMan->getRenderContext();
    EXPECT_EQ(context->inputs[0], channels[0].data());
    EXPECT_EQ(context->inputs[1], channels[0].data());
    EXPECT_EQ(context->outputs[1], channels[3].data());
    // A refused arrangement is stored all the same.
    vst3::SpeakerArrangement three[3] = {stereo, stereo, stereo};
    EXPECT_EQ(plugin->setBusArrangements(three, 3, &stereo, 1), vst3::kResultFalse);
    processBlock(512);
    EXPECT_EQ(context->inputs[1], channels[1].data());
}

TEST_F(Vst3Process, ParameterReportsBeyondTheQueueAreDroppedAndAnEmptyOutputSendsNone)
{
    const ZQ_ParameterInfo* record = audioMan->getParamInfo(0, true);
    ASSERT_NE(record, nullptr);
    for (int i = 0; i < ZQ_VST3_Processor::reportCapacity + 50; ++i)
        plugin->parameterChanged(record->ParamID, record->minValue);
    processBlock(0, nullptr, 0); // no output channels: nothing rendered, nothing sent
    EXPECT_TRUE(outputChanges.queues.empty());
    processBlock(512);
    ASSERT_EQ(outputChanges.queues.size(), 1u);
    EXPECT_EQ(outputChanges.queues[0].idOf(), 0u);
    EXPECT_EQ(outputChanges.queues[0].points.size(), size_t(ZQ_VST3_Processor::reportCapacity));
    processBlock(512);
    EXPECT_TRUE(outputChanges.queues.empty());
}

TEST_F(Vst3Process, ProgramNamesComeFromTheMidiProgramsOfTheCurrentBank)
{
    ZQ_InstanceRec* record = audioMan->getInstanceRec();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->programs, nullptr);
    const size_t before = record->programs->size();
    record->programs->emplace_back("0:3 Wide Echo.qmp", "0:3 Wide Echo", 0, 3, nullptr);
    record->programs->emplace_back("1:5 Other.qmp", "1:5 Other", 1, 5, nullptr);
    struct Row
    {
        int32_t program;
        const char* name;
    };
    for (const Row& row : {Row{3, "0:3 Wide Echo"}, Row{5, "Program 5"}, Row{0, "Program 0"}})
    {
        vst3::String128 name = {};
        ASSERT_EQ(plugin->getProgramName(0, row.program, name), vst3::kResultOk);
        EXPECT_EQ(vst3host::narrow(name), row.name);
    }
    record->programs->erase(record->programs->begin() + std::ptrdiff_t(before), record->programs->end());
}

TEST_F(Vst3Process, AStateSetRightAfterInitializeIsASongLoad)
{
    vst3host::MemoryStream saved;
    ASSERT_EQ(plugin->getState(&saved), vst3::kResultOk);
    ASSERT_EQ(audioMan->getInstanceInfo()->inSong, 0);
    // A fresh instance, so that only the state read falls in the window after initialize even in slow
    // (sanitised, loaded) builds.
    auto* song = new ZQ_VST3_Processor_ZOF2();
    ASSERT_EQ(song->initialize(&application), vst3::kResultOk);
    vst3host::MemoryStream session(saved.data());
    EXPECT_EQ(song->setState(&session), vst3::kResultOk);
    EXPECT_EQ(song->getAudioMan()->getInstanceInfo()->inSong, 1);
    song->terminate();
    song->release();
}

// The clipper's oversampler sets the latency by the rate; a host hears of each change by a latency
// restart (after which it reads getLatencySamples again) and of no change otherwise.
TEST_F(Vst3Process, EachRatesLatencyReachesTheHostByALatencyRestart)
{
    vst3host::ComponentHandler handler;
    ASSERT_EQ(plugin->setComponentHandler(&handler), vst3::kResultOk);
    const auto latencyRestarts = [&handler]
    {
        return int(std::count_if(handler.restarts.begin(), handler.restarts.end(),
                                 [](vst3::int32 flags) { return (flags & vst3::kLatencyChanged) != 0; }));
    };
    std::vector<vst3::uint32> latencies;
    std::vector<int> notices, restarts;
    for (double rate : {48000.0, 96000.0, 96000.0, 44100.0})
    {
        plugin->setActive(false);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, rate};
        ASSERT_EQ(plugin->setupProcessing(setup), vst3::kResultOk);
        plugin->setActive(true);
        testing::internal::CaptureStderr();
        processBlock(512);
        for (int tick = 0; tick < 4; ++tick)
            audioMan->idleTick();
        processBlock(512);
        notices.push_back(countOf(testing::internal::GetCapturedStderr(), "host about latency change"));
        latencies.push_back(plugin->getLatencySamples());
        restarts.push_back(latencyRestarts());
    }
    plugin->setComponentHandler(nullptr);
    EXPECT_EQ(latencies, (std::vector<vst3::uint32>{25, 22, 22, 25}))
        << "16 and the clipper's 9 at 4x, 6 at 2x";
    EXPECT_EQ(notices, (std::vector<int>{1, 1, 0, 1}));
    // A latency restart also asks for the tail again, so a new rate may bring more than one.
    EXPECT_GT(restarts[0], 0);
    EXPECT_GT(restarts[1], restarts[0]);
    EXPECT_EQ(restarts[2], restarts[1]) << "the same rate again changes nothing";
    EXPECT_GT(restarts[3], restarts[2]);
}
