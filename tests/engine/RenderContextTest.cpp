/*
 * Checks the musical clock of the render context, which counts in quarter notes. setCurrentQuarter
 * takes the host's position at the start of a block; for each chunk advance then works out its
 * length, swing and bar mark, and endChunk makes the chunk's end the new position. At the usual 48
 * kHz and 120 BPM a quarter is 24000 samples, so a chunk of 64 covers about 0.0027 quarters.
 */
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Sets up bars of four quarters. Swing is left as constructed, which means no swing; tests that
// need it set it themselves.
std::unique_ptr<ZQ_RenderContext> makeContext(double rate = 48000.0, double tempo = 120.0)
{
    auto context = std::make_unique<ZQ_RenderContext>();
    context->setSampleRate(rate);
    context->tempo = tempo;
    context->QuartersPerBar = 4.0f;
    context->SwingBase = 4;
    context->SwingTrigger = 1;
    return context;
}

// The two calls belong together in this order. Tests that read barPassed call them separately and
// look in between.
void renderChunk(ZQ_RenderContext& context, uint32_t samples)
{
    context.advance(samples);
    context.endChunk();
}
} // namespace

TEST(RenderContextTest, SampleRateFillsEveryFormat)
{
    ZQ_RenderContext context{};
    context.setSampleRate(48000.0);
    EXPECT_EQ(context.sampleRateInt, 48000);
    // Compared exactly: the quotient must be formed in double and rounded to float once.
    EXPECT_EQ(context.sampleRateInverse, float(1.0 / 48000.0));
    EXPECT_EQ(context.sampleRateInverseD, 1.0 / 48000.0);
    // The integer rate is cut off, not rounded, so 44100.7 gives 44100.
    context.setSampleRate(44100.7);
    EXPECT_EQ(context.sampleRateInt, 44100);
}

TEST(RenderContextTest, StoppedTransportKeepsRunningAtTheTempo)
{
    auto context = makeContext();
    // 24000 samples at 48 kHz and 120 BPM are one quarter note.
    for (int block = 0; block < 6; ++block)
    {
        // The host reports position 0 for every block, but while it is stopped that position is
        // ignored and the clock runs on from where it was.
        context->setCurrentQuarter(0.0, 0.0, false);
        for (int chunk = 0; chunk < 375; ++chunk)
            renderChunk(*context, 64);
    }
    EXPECT_NEAR(context->currentQuarter, 6.0, 1e-9);
    context->setCurrentQuarter(0.0, 0.0, false);
    // Position 6 lies in the second bar of four quarters, which began at 4.
    EXPECT_EQ(context->UpBeatQuarter, 4.0);
}

// The note goes to the debug log (on in every test program), not to the host's standard output.
TEST(RenderContextTest, TransportStartNotesOnceAndSuppressesTheBarMark)
{
    auto context = makeContext();
    context->currentQuarter = 3.99;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    context->setCurrentQuarter(3.99, 0.0, true);
    // 1024 samples are about 0.0427 quarters, so the chunk runs from 3.99 past the bar line at
    // 4.0. The mark is held back because the transport has just started.
    context->advance(64 * 16);
    bool firstChunkMarked = context->barPassed;
    context->endChunk();
    // The playing state has not changed since the last call, so this must not write a second note.
    context->setCurrentQuarter(3.99, 0.0, true);
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(note.find("HostPlaying changed: inQuarter: 3.990000"), 0u);
    EXPECT_EQ(note.find("HostPlaying changed", 1), std::string::npos);
    EXPECT_FALSE(firstChunkMarked);
    // Although the mark was held back, the bar line is still recorded as passed.
    EXPECT_EQ(context->lastBarQuarter, 4.0);
}

TEST(RenderContextTest, WithoutTheDebugLogTheTransportStartPrintsNothing)
{
    // The value is copied into a string first, because the pointer from getenv may not survive
    // unsetenv.
    const std::string kept = std::getenv("ZOF2_DEBUG_LOG") ? std::getenv("ZOF2_DEBUG_LOG") : "";
    unsetenv("ZOF2_DEBUG_LOG");
    auto context = makeContext();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    context->setCurrentQuarter(2.0, 0.0, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Later tests in the same process need the variable again.
    setenv("ZOF2_DEBUG_LOG", kept.c_str(), 1);
}

TEST(RenderContextTest, CrossingTheBarEndMarksItOnce)
{
    auto context = makeContext();
    // Makes the host count as already playing. Otherwise the next call would be a transport start,
    // which suppresses the bar mark.
    context->HostPlaying = 1;
    context->setCurrentQuarter(3.98, 0.0, true);
    context->advance(1024); // 0.0427 quarters: crosses 4.0
    EXPECT_TRUE(context->barPassed);
    EXPECT_EQ(context->lastBarQuarter, 4.0);
    context->endChunk();
    context->advance(64);
    EXPECT_FALSE(context->barPassed);
}

TEST(RenderContextTest, AMovedBarStartMarksABarAndAMoveBelowAMillionthDoesNot)
{
    auto context = makeContext();
    context->setCurrentQuarter(5.0, 4.0, true);
    // Uses up the chunk that follows the transport start, so its suppressed mark cannot affect the
    // steps below.
    renderChunk(*context, 64);
    struct Step
    {
        double quarter, barStart;
        bool marked;
    };
    // The positions stay far from the next bar end, so only a moved bar start can cause a mark.
    // Moving from 4.0 to 5.0 does so once; the shift of 1e-9 is too small to count.
    const Step steps[] = {
        {5.01, 4.0, false}, {5.02, 5.0, true}, {5.03, 5.0, false}, {5.04, 5.0 + 1e-9, false}};
    for (const Step& step : steps)
    {
        context->setCurrentQuarter(step.quarter, step.barStart, true);
        context->advance(64);
        EXPECT_EQ(context->barPassed, step.marked) << step.quarter;
        context->endChunk();
    }
    // Exactly 5.0, so the tiny shift of the last step was not taken over either.
    EXPECT_EQ(context->lastBarQuarter, 5.0);
}

TEST(RenderContextTest, WithoutSwingTheAdvanceIsExact)
{
    auto context = makeContext(44100.0, 133.0);
    context->advance(64);
    // The order of the operations matters: another grouping could round differently in the last
    // bit and fail this exact comparison.
    EXPECT_EQ(context->chunkQuarters, 64.0 * (1.0 / 44100.0) * 133.0 / 60.0);
    EXPECT_EQ(context->SwingLight, 1.0f);
    EXPECT_EQ(context->swingTempo, 133.0);
    EXPECT_EQ(context->nextQuarter, context->chunkQuarters);
    context->endChunk();
    // Counted in units of 16 samples, so 64 samples make 4.
    EXPECT_EQ(context->unitsRendered, 4);
    EXPECT_EQ(context->currentQuarter, context->nextQuarter);
}

TEST(RenderContextTest, FullSwingSquaresThePhase)
{
    auto context = makeContext();
    context->Swing = 100.0f;
    // SwingBase 4: one cycle per quarter x 0.5, so a cycle lasts two quarters.
    bool sawLight = false;
    // At the plain tempo 64000 samples are about 2.67 quarters, more than one whole cycle, so the
    // light must come on at some point. It does so once the phase passes about 0.707, whose square
    // is 0.5.
    for (int chunk = 0; chunk < 1000; ++chunk)
    {
        context->advance(64);
        EXPECT_NEAR(context->swungPhase, context->swingPhase * context->swingPhase, 1e-12);
        EXPECT_EQ(context->SwingLight, context->swungPhase > 0.5 ? 1.0f : 0.0f);
        // A squared phase hardly moves at the start of a cycle, yet the tempo must not fall below
        // 1.
        EXPECT_GE(context->swingTempo, 1.0);
        sawLight = sawLight || context->SwingLight == 1.0f;
        context->endChunk();
    }
    EXPECT_TRUE(sawLight);
}

TEST(RenderContextTest, FarBarStartIsBoundedByTheStepLimit)
{
    auto context = makeContext();
    testing::internal::CaptureStdout();
    // In bars of 4 it would take 250 million steps to reach this bar start, so the search must
    // give up at its limit and print a message.
    context->setCurrentQuarter(0.0, 1e9, true);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("setCurrentQuarter - this must be endless"), std::string::npos);
    EXPECT_NE(out.find("QuartersPerBar 4.000000"), std::string::npos);
}

TEST(RenderContextTest, ASwingOriginAheadOfThePositionStepsBackOntoItsGridAtOnce)
{
    // SwingBase 4: a swing cycle lasts two quarters. The origin moves back by whole cycles to the grid
    // point at or below the position, however far a host position left it.
    struct Case
    {
        double origin;
        bool exact; // the grid point is known to the last bit
        double expected;
    };
    // From 5.0, steps of 2 lead over 3 and 1 to -1, the first point not above 0.75. An origin
    // equal to the position stays. 1e15 is even, so its grid contains 0. At 1e300 a double cannot
    // resolve single quarters, so only the bounds are checked.
    const Case cases[] = {{5.0, true, -1.0}, {0.75, true, 0.75}, {1e15, true, 0.0}, {1e300, false, 0.0}};
    for (const Case& c : cases)
    {
        auto context = makeContext();
        context->Swing = 50.0f;
        context->swingOrigin = c.origin;
        context->currentQuarter = 0.75;
        context->advance(64);
        EXPECT_LE(context->swingOrigin, 0.75) << c.origin;
        EXPECT_GT(context->swingOrigin, 0.75 - 2.0) << c.origin;
        if (c.exact)
        {
            EXPECT_EQ(context->swingOrigin, c.expected) << c.origin;
        }
        EXPECT_TRUE(std::isfinite(context->chunkQuarters)) << c.origin;
    }
}
