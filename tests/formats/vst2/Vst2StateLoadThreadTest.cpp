// The built ZOF2.so loading chunks on the main thread while its audio thread processes automation:
// the host sets a parameter for every sample of a block, then processes the block, as VST 2 hosts
// deliver automation. Built under ThreadSanitizer (the tsan preset), any unsynchronised access between
// the two fails the test; elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "Vst2Effect.h"
#include "Vst2Library.h"
#include "support/BuildPaths.h"
#include "support/StateLoadRace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

TEST(Vst2StateLoadThread, ChunksLoadOnTheMainThreadWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    Vst2Library library(zqBuiltVst2Plugin());
    Vst2Effect host;
    AEffect* e = host.open(library.entry());
    ASSERT_TRUE(e);
    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch(effSetBlockSize, 0, 64);
    host.dispatch(effMainsChanged, 0, 1);
    std::vector<StateLoadRace::Automated> parameters;
    for (VstInt32 index = 0; index < e->numParams; ++index)
        if (host.dispatch(effCanBeAutomated, index) == 1) parameters.push_back({uint32_t(index), 0.0, 1.0});
    ASSERT_GT(parameters.size(), 50u);
    const StateLoadRace::Sweep sweep{parameters};
    constexpr int32_t frames = 64, changesPerSample = 2;

    std::atomic<bool> finite{true};
    std::atomic<int> refused{0};
    const uint32_t blocks = StateLoadRace::loadWhileProcessing(
        StateLoadRace::factoryStates(), 40, [](std::thread::id) {},
        [&](uint32_t b)
        {
            for (int32_t t = 0; t < frames * changesPerSample; ++t)
            {
                const auto [index, value] = sweep.change(uint64_t(b) * frames * changesPerSample + uint64_t(t));
                e->setParameter(e, VstInt32(index), float(value));
            }
            std::vector<float> in(frames, 0.25f), left(frames), right(frames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {left.data(), right.data()};
            e->processReplacing(e, inputs, outputs, frames);
            for (int32_t k = 0; k < frames; ++k)
                if (!std::isfinite(left[size_t(k)]) || !std::isfinite(right[size_t(k)])) finite = false;
        },
        [&](const std::string& state)
        {
            std::string chunk = state;
            if (host.dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data()) != 1) ++refused;
        });
    host.dispatch(effMainsChanged, 0, 0);
    EXPECT_GT(blocks, 0u);
    EXPECT_EQ(refused.load(), 0);
    EXPECT_TRUE(finite.load());
}
