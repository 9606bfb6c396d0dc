// The built ZOF2.clap loading states on the main thread while its audio thread processes automation
// at every sample. Built under ThreadSanitizer (the tsan preset), any unsynchronised access between
// the two fails the test; elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "ClapTestInstance.h"

#include "support/StateLoadRace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
std::vector<StateLoadRace::Automated> automatable(const ClapTestInstance& i)
{
    std::vector<StateLoadRace::Automated> parameters;
    for (uint32_t id = 0, n = i.params->count(i.plugin); id < n; ++id)
    {
        clap_param_info info{};
        if (i.params->get_info(i.plugin, id, &info) && (info.flags & CLAP_PARAM_IS_AUTOMATABLE))
            parameters.push_back({info.id, info.min_value, info.max_value});
    }
    return parameters;
}
} // namespace

TEST(ClapStateLoadThread, StatesLoadOnTheMainThreadWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    ClapTestInstance i;
    ASSERT_TRUE(i.plugin);
    const std::vector<std::string> states = StateLoadRace::factoryStates();
    const std::vector<StateLoadRace::Automated> parameters = automatable(i);
    ASSERT_GT(parameters.size(), 50u);
    const StateLoadRace::Sweep sweep{parameters};
    constexpr uint32_t frames = 64, changesPerSample = 2;

    std::atomic<bool> finite{true};
    std::atomic<int> refused{0};
    bool processing = false;
    const uint32_t blocks = StateLoadRace::loadWhileProcessing(
        states, 40, [&](std::thread::id audio) { i.host.audioThread = audio; },
        [&](uint32_t b)
        {
            if (!processing) processing = i.plugin->start_processing(i.plugin);
            ClapInputEvents events;
            for (uint32_t t = 0; t < frames * changesPerSample; ++t)
            {
                const auto [id, value] = sweep.change(uint64_t(b) * frames * changesPerSample + t);
                events.addValue(id, value, t / changesPerSample);
            }
            std::vector<float> in(frames, 0.25f), left(frames), right(frames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {left.data(), right.data()};
            const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
            clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
            const clap_process block{-1, frames, nullptr, &inPort, &outPort, 1, 1, &events.list, nullptr};
            i.plugin->process(i.plugin, &block);
            for (uint32_t k = 0; k < frames; ++k)
                if (!std::isfinite(left[k]) || !std::isfinite(right[k])) finite = false;
        },
        [&](const std::string& state)
        {
            if (!i.load(state)) ++refused;
            i.host.runTimers(i.plugin, 2);
        });
    i.host.onAudioThread = true;
    if (processing) i.plugin->stop_processing(i.plugin);
    i.host.onAudioThread = false;
    EXPECT_GT(blocks, 0u);
    EXPECT_EQ(refused.load(), 0);
    EXPECT_TRUE(finite.load());
}
