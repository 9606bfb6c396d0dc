// zof2-host --format vst3 against --format engine: the same input, block size and settings must give
// the same samples, since the adapter only relays what the engine does.
#include "HostAudio.h"
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

void expectSameSamples(const HostAudio& engine, const HostAudio& vst3, const std::string& what)
{
    ASSERT_EQ(engine.frames(), vst3.frames()) << what;
    for (size_t i = 0; i < engine.frames(); ++i)
    {
        ASSERT_EQ(engine.left[i], vst3.left[i]) << what << ", left sample " << i;
        ASSERT_EQ(engine.right[i], vst3.right[i]) << what << ", right sample " << i;
    }
}
} // namespace

TEST_F(HostEndToEnd, Vst3RendersSampleForSampleAsTheEngine)
{
    // A state with a short, fed-back echo on line 1, saved by the engine and loaded into both.
    const std::string state = path("echo.qmp");
    HostRun saved = runHost({"info", "--set", "ZOFc1:MS=30", "--set", "ZOF2:FBM=60", "--set", "ZOF2:Dry=40",
                             "--save-state", state});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;

    struct Row
    {
        const char* what;
        std::vector<std::string> arguments;
    };
    const std::vector<Row> rows = {
        {"noise, 512-sample blocks", {"--noise", "--seconds", "0.5", "--block", "512"}},
        {"noise, transport playing",
         {"--noise", "--seconds", "0.5", "--block", "512", "--play", "--tempo", "97"}},
        {"impulse through a loaded state",
         {"--impulse", "--seconds", "0.5", "--block", "512", "--load-state", state}},
        {"irregular blocks", {"--noise", "--seconds", "0.25", "--block", "100"}},
    };
    for (const Row& row : rows)
    {
        const std::string engineOut = path("engine.wav"), vst3Out = path("vst3.wav");
        HostRun engine = runHost(with({"render", "--out", engineOut}, row.arguments));
        ASSERT_EQ(engine.exitCode, 0) << row.what << ": " << engine.err;
        HostRun vst3 = runHost(with({"render", "--format", "vst3", "--out", vst3Out}, row.arguments));
        ASSERT_EQ(vst3.exitCode, 0) << row.what << ": " << vst3.err;
        expectSameSamples(readWav(engineOut), readWav(vst3Out), row.what);
    }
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
