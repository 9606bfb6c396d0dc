#include "effect/ZOF2_Effect.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { HardClip<ADAA1> h; h.processSample(0); EXPECT_FLOAT_EQ(h.processSample(2), 0.75f); }
