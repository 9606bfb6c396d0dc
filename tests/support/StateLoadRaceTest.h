#pragma once
// The state-load race of tools/stress as the format tests run it: the factory presets, 40 loads, and
// what every run must show.
#include "StateLoadRace.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StateLoadRaceTest
{
inline std::vector<std::string> factoryPresets()
{
    return StateLoadRace::presetsIn(std::string(zqSourceDataDir()) + "/Presets/ZOF2");
}

inline void expectEveryLoadTakenBesideBlocks(const StateLoadRace::Outcome& outcome)
{
    EXPECT_EQ(outcome.loads, StateLoadRace::Limits{}.loads);
    EXPECT_EQ(outcome.refused, 0);
    EXPECT_GT(outcome.blocks, 0u) << "the audio thread ran while the states loaded";
    EXPECT_TRUE(outcome.finite);
}
} // namespace StateLoadRaceTest
