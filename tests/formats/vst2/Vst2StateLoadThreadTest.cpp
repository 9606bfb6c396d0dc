// The built ZOF2.so loading chunks on the main thread while its audio thread processes automation:
// the host sets a parameter for every sample of a block, then processes the block, as VST 2 hosts
// deliver automation. Built under ThreadSanitizer (the tsan preset), any unsynchronised access between
// the two fails the test; elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "Vst2Effect.h"
#include "Vst2Library.h"
#include "support/StateLoadRaceTest.h"

#include <gtest/gtest.h>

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
    const StateLoadRace::Automation automation{StateLoadRace::Vst2::automatable(e)};
    ASSERT_GT(automation.parameters.size(), 50u);
    StateLoadRace::Parts parts;
    parts.block = [&](uint32_t b) { return StateLoadRace::Vst2::processBlock(e, automation, b); };
    parts.load = [&](const std::string& state) { return StateLoadRace::Vst2::load(e, state); };
    StateLoadRaceTest::expectEveryLoadTakenBesideBlocks(
        StateLoadRace::run(StateLoadRaceTest::factoryPresets(), {}, parts));
    host.dispatch(effMainsChanged, 0, 0);
}
