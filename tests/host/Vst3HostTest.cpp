// zof2-host --format vst3 against --format engine: the same input, block size and settings must give
// the same samples, since the adapter only relays what the engine does.
#include "EngineComparison.h"
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <string>

TEST_F(EngineComparison, Vst3RendersSampleForSampleAsTheEngine)
{
    // A state with a short, fed-back echo on line 1, saved by the engine and loaded into both.
    const std::string state = path("echo.qmp");
    ASSERT_NO_FATAL_FAILURE(saveEchoState(state));
    expectRendersAsTheEngine("vst3", blockRows(state));
}

TEST_F(HostEndToEnd, Vst3InfoListsTheHostParametersAndSettingsReachPublishedOnes)
{
    HostRun run = runHost({"info", "--format", "vst3", "--set", "Main Output:CcOp=50"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("plug-in: ZOF2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tCC 0, CH 1\t"), std::string::npos);
    EXPECT_NE(run.out.find("400001\tRoot:PRG\tProgram"), std::string::npos);
    EXPECT_NE(run.out.find("0\tMain Output:CcOp\tOutput\t50\t"), std::string::npos) << run.out.substr(0, 400);

    HostRun internal = runHost({"info", "--format", "vst3", "--set", "PCore:GScale=1"});
    EXPECT_EQ(internal.exitCode, 1);
    ASSERT_FALSE(internal.hostLines().empty()) << internal.err;
    EXPECT_NE(internal.hostLines()[0].find("unknown parameter PCore:GScale"), std::string::npos);

    HostRun missing = runHost({"info", "--format", "vst3", "--plugin", path("nothing.vst3")});
    EXPECT_EQ(missing.exitCode, 1);
    ASSERT_FALSE(missing.hostLines().empty());
    EXPECT_NE(missing.hostLines()[0].find("cannot load"), std::string::npos);
}

TEST_F(HostEndToEnd, Vst3StateSavedByOneFormatLoadsInTheOther)
{
    const std::string fromVst3 = path("vst3.qmp"), again = path("again.qmp");
    HostRun save =
        runHost({"info", "--format", "vst3", "--set", "Main Output:CcOp=70", "--save-state", fromVst3});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    HostRun load = runHost({"info", "--load-state", fromVst3, "--save-state", again});
    ASSERT_EQ(load.exitCode, 0) << load.err;
    EXPECT_NE(load.out.find("main:CcOp\tOutput\t70"), std::string::npos) << load.out.substr(0, 600);
}
