// ZOF2.clap loading states on the main thread, through the host's state extension and through the
// editor's preset load, while its audio thread processes automation at every sample. Built under
// ThreadSanitizer (the tsan preset), any unsynchronised access between the two fails the test;
// elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "ClapEditorInstance.h"

#include "support/StateLoadRaceTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The host's timers run between its loads, as its other main-thread calls do.
void loadWhileAutomating(ClapTestInstance& i, const std::function<bool(const std::string&)>& load)
{
    const StateLoadRace::Automation automation{StateLoadRace::Clap::automatable(i.plugin, i.params)};
    ASSERT_GT(automation.parameters.size(), 50u);
    bool processing = false;
    StateLoadRace::Parts parts;
    parts.started = [&](std::thread::id audio) { i.host.audioThread = audio; };
    parts.begin = [&] { processing = i.plugin->start_processing(i.plugin); };
    parts.block = [&](uint32_t b) { return StateLoadRace::Clap::processBlock(i.plugin, automation, b); };
    parts.end = [&]
    {
        if (processing) i.plugin->stop_processing(i.plugin);
    };
    parts.load = [&](const std::string& state)
    {
        const bool taken = load(state);
        i.host.runTimers(i.plugin, 2);
        return taken;
    };
    StateLoadRaceTest::expectEveryLoadTakenBesideBlocks(
        StateLoadRace::run(StateLoadRaceTest::factoryPresets(), {}, parts));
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
    loadWhileAutomating(i, [&](const std::string& state)
                        { return StateLoadRace::Clap::load(i.plugin, i.state, state); });
}

TEST_F(ClapStateLoadThread, PresetsLoadFromTheEditorWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    loadWhileAutomating(editor,
                        [&](const std::string& state)
                        {
                            return editor.bridge().setStateInfo(
                                reinterpret_cast<const uint8_t*>(state.data()), state.size(), "Presets", 0);
                        });
}
