// ZOF2.clap loading states on the main thread, through the host's state extension and through the
// editor's preset load, while its audio thread processes automation at every sample. Built under
// ThreadSanitizer (the tsan preset), any unsynchronised access between the two fails the test;
// elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "ClapEditorInstance.h"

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

// The host's side of the race: its audio thread processes 64-frame blocks with two value changes at
// every frame, while `load` loads each factory state in turn on this thread, 40 times.
void loadWhileAutomating(ClapTestInstance& i, const std::function<bool(const std::string&)>& load)
{
    const std::vector<StateLoadRace::Automated> parameters = automatable(i);
    ASSERT_GT(parameters.size(), 50u);
    const StateLoadRace::Sweep sweep{parameters};
    constexpr uint32_t frames = 64, changesPerSample = 2;

    std::atomic<bool> finite{true};
    std::atomic<int> refused{0};
    bool processing = false;
    const uint32_t blocks = StateLoadRace::loadWhileProcessing(
        StateLoadRace::factoryStates(), 40, [&](std::thread::id audio) { i.host.audioThread = audio; },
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
            if (!load(state)) ++refused;
            // The host's timers run between its other main-thread calls.
            i.host.runTimers(i.plugin, 2);
        });
    i.host.onAudioThread = true;
    if (processing) i.plugin->stop_processing(i.plugin);
    i.host.onAudioThread = false;
    EXPECT_GT(blocks, 0u);
    EXPECT_EQ(refused.load(), 0);
    EXPECT_TRUE(finite.load());
}

class ClapStateLoadThread : public testing::Test
{
  protected:
    void SetUp() override { ZQ_WindowBackend::setCurrent(&windows); }
    void TearDown() override { ZQ_WindowBackend::setCurrent(nullptr); }

    ZQ_OffscreenWindows windows;
};
} // namespace

TEST_F(ClapStateLoadThread, StatesLoadOnTheMainThreadWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    ClapTestInstance i;
    ASSERT_TRUE(i.plugin);
    loadWhileAutomating(i, [&](const std::string& state) { return i.load(state); });
}

TEST_F(ClapStateLoadThread, PresetsLoadFromTheEditorWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    loadWhileAutomating(editor,
                        [&](const std::string& state)
                        {
                            return editor.bridge().setStateInfo(reinterpret_cast<const uint8_t*>(state.data()),
                                                                state.size(), "Presets", 0);
                        });
}
