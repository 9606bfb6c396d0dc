// The built bundle loading states on the main thread while its audio thread processes automation at
// every sample. Built under ThreadSanitizer (the tsan preset), any unsynchronised access between the
// two fails the test; elsewhere it shows that loads and blocks neither crash nor stop each other.
#include "Vst3Module.h"
#include "Vst3TestInstance.h"
#include "support/StateLoadRaceTest.h"

#include <gtest/gtest.h>

TEST(Vst3StateLoadThread, StatesLoadOnTheMainThreadWhileTheAudioThreadProcessesAutomationAtEverySample)
{
    Vst3Module module(zqBuiltVst3Bundle());
    Vst3TestInstance i(module.factory(), module.audioClass().cid, "zof2 tests");
    ASSERT_TRUE(i.processor && i.controller);
    i.setup(64);
    ASSERT_EQ(i.component->setActive(true), vst3::kResultOk);
    const StateLoadRace::Automation automation{StateLoadRace::Vst3::automatable(i.controller)};
    ASSERT_GT(automation.parameters.size(), 50u);
    StateLoadRace::Parts parts;
    parts.block = [&](uint32_t b) { return StateLoadRace::Vst3::processBlock(i.processor, automation, b); };
    parts.load = [&](const std::string& state) { return StateLoadRace::Vst3::load(i.component, state); };
    StateLoadRaceTest::expectEveryLoadTakenBesideBlocks(
        StateLoadRace::run(StateLoadRaceTest::factoryPresets(), {}, parts));
    i.component->setActive(false);
}
