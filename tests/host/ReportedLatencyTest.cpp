// The latency each format reports is the delay the audio really has: a host that compensates what it
// was told puts the dry signal back in time, at every rate.
#include "HostAudio.h"
#include "HostRunner.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <string>

using SignalMeasures::centroid;

TEST_F(HostEndToEnd, EveryFormatReportsTheDelayOfTheDryImpulseAtEveryRate)
{
    // The dry signal alone, well below full scale, so that the output clipper stays linear.
    const std::string state = path("dry.qmp");
    HostRun saved = runHost({"info", "--set", "ZOF2:Wet=0", "--set", "ZOF2:Dry=25", "--save-state", state});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string out = path("dry.wav");
    for (const char* format : {"engine", "clap", "vst3", "vst2"})
        for (const char* rate : {"44100", "48000", "96000", "192000"})
        {
            HostRun run = runHost({"render", "--format", format, "--rate", rate, "--impulse", "--seconds",
                                   "0.02", "--load-state", state, "--out", out});
            ASSERT_EQ(run.exitCode, 0) << format << " " << rate << ": " << run.err;
            const int latency = reportedLatency(run.out);
            const HostAudio audio = readWav(out);
            EXPECT_NEAR(centroid(audio.left), latency, 0.5) << format << " at " << rate << " Hz";
        }
}
