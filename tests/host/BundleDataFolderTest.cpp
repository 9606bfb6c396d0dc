// A host loads a bundle from its plug-in folder; the instance must find the data folder built beside
// it, or preferences, MIDI assignments and MIDI programs are silently off.
#include "HostRunner.h"

#include <gtest/gtest.h>

TEST_F(HostEndToEnd, EachBundleFindsTheDataFolderBesideIt)
{
    for (const char* format : {"clap", "vst3"})
    {
        HostRun run = runHost({"info", "--format", format});
        ASSERT_EQ(run.exitCode, 0) << format;
        EXPECT_NE(run.err.find("publicparams path: "), std::string::npos) << format;
        EXPECT_NE(run.err.find("plugins/ZOF2.data/Support"), std::string::npos) << format;
        EXPECT_EQ(run.err.find("Could not get App Support Dir"), std::string::npos) << format;
    }
}
