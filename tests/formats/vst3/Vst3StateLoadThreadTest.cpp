// The built bundle loading states on the main thread while its audio thread processes automation at
// every sample. Built under ThreadSanitizer (the tsan preset), any unsynchronised access between the
// two fails the test; elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "Vst3HostObjects.h"
#include "Vst3Module.h"
#include "Vst3TestInstance.h"
#include "support/BuildPaths.h"
#include "support/StateLoadRace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
// The automatable parameters below the program, unit and MIDI-mapping ids, in the normalised range.
std::vector<StateLoadRace::Automated> automatable(vst3::IEditController* controller)
{
    std::vector<StateLoadRace::Automated> parameters;
    vst3::ParameterInfo info{};
    for (int32_t i = 0; controller->getParameterInfo(i, info) == vst3::kResultOk && info.id < 200000; ++i)
        if (info.flags & vst3::ParameterInfo::kCanAutomate) parameters.push_back({info.id, 0.0, 1.0});
    return parameters;
}
} // namespace

TEST(Vst3StateLoadThread, StatesLoadOnTheMainThreadWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    Vst3Module module(zqBuiltVst3Bundle());
    Vst3TestInstance i(module.factory(), module.audioClass().cid, "zof2 tests");
    ASSERT_TRUE(i.processor && i.controller);
    i.setup(64);
    ASSERT_EQ(i.component->setActive(true), vst3::kResultOk);
    const std::vector<StateLoadRace::Automated> parameters = automatable(i.controller);
    ASSERT_GT(parameters.size(), 50u);
    const StateLoadRace::Sweep sweep{parameters};
    constexpr int32_t frames = 64, changesPerSample = 2;

    std::atomic<bool> finite{true};
    std::atomic<int> refused{0};
    const uint32_t blocks = StateLoadRace::loadWhileProcessing(
        StateLoadRace::factoryStates(), 40, [](std::thread::id) {},
        [&](uint32_t b)
        {
            vst3host::ParameterChanges changes, reports;
            for (int32_t t = 0; t < frames * changesPerSample; ++t)
            {
                const auto [id, value] = sweep.change(uint64_t(b) * frames * changesPerSample + uint64_t(t));
                changes.add(id, t / changesPerSample, value);
            }
            std::vector<float> in(frames, 0.25f), left(frames), right(frames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {left.data(), right.data()};
            vst3::AudioBusBuffers inputBus{}, outputBus{};
            inputBus.numChannels = outputBus.numChannels = 2;
            inputBus.channelBuffers32 = inputs;
            outputBus.channelBuffers32 = outputs;
            vst3::ProcessData data{};
            data.numSamples = frames;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inputBus;
            data.outputs = &outputBus;
            data.inputParameterChanges = &changes;
            data.outputParameterChanges = &reports;
            i.processor->process(data);
            for (int32_t k = 0; k < frames; ++k)
                if (!std::isfinite(left[size_t(k)]) || !std::isfinite(right[size_t(k)])) finite = false;
        },
        [&](const std::string& state)
        {
            vst3host::MemoryStream stream(stateStream(state));
            if (i.component->setState(&stream) != vst3::kResultOk) ++refused;
        });
    i.component->setActive(false);
    EXPECT_GT(blocks, 0u);
    EXPECT_EQ(refused.load(), 0);
    EXPECT_TRUE(finite.load());
}
