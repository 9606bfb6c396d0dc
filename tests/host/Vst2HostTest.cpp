// zof2-host --format vst2 as a user runs it: the same samples as --format engine at every block size,
// states that travel through the effect's chunk, and the refusals of what a host must not get.
#include "EngineComparison.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The parameter lines of `info`: everything after the "parameters:" line.
std::string parameterLines(const std::string& info)
{
    const size_t at = info.find("parameters:");
    return at == std::string::npos ? std::string() : info.substr(at);
}
} // namespace

TEST_F(EngineComparison, Vst2RendersSampleForSampleAsTheEngine)
{
    const std::string state = path("echo.qmp");
    ASSERT_NO_FATAL_FAILURE(saveEchoState(state));
    std::vector<Row> rows = blockRows(state);
    rows.push_back({"one-sample blocks", {"--noise", "--seconds", "0.02", "--block", "1"}});
    rows.push_back(
        {"notes", {"--sine", "440", "--seconds", "0.25", "--midi", "0.01:on:1:60:100", "--midi", "0.2:off:1:60:0"}});
    expectRendersAsTheEngine("vst2", rows);
}

TEST_F(HostEndToEnd, Vst2ChunkSavedRestoresEveryValue)
{
    const std::string original = path("original.qmp"), chunk = path("chunk.qmp");
    HostRun saved = runHost({"info", "--set", "ZOFc1:MS=30", "--set", "ZOF2:FBM=60", "--set", "main:CcOp=70",
                             "--save-state", original});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    HostRun through = runHost({"info", "--format", "vst2", "--load-state", original, "--save-state", chunk});
    ASSERT_EQ(through.exitCode, 0) << through.err;
    EXPECT_EQ(readText(chunk).compare(0, 5, "#pgm="), 0) << "a bank chunk";

    HostRun fromOriginal = runHost({"info", "--load-state", original});
    HostRun fromChunk = runHost({"info", "--load-state", chunk});
    ASSERT_EQ(fromOriginal.exitCode, 0) << fromOriginal.err;
    ASSERT_EQ(fromChunk.exitCode, 0) << fromChunk.err;
    EXPECT_EQ(parameterLines(fromChunk.out), parameterLines(fromOriginal.out));
    EXPECT_NE(parameterLines(fromChunk.out).find("main:CcOp\tOutput\t70"), std::string::npos);
}

TEST_F(HostEndToEnd, Vst2InfoSettingsAndRefusals)
{
    HostRun run = runHost({"info", "--format", "vst2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("plug-in: ZOF2 (VST 2 effect 'ZOF2', product ZOF 2.5.0, vendor q-vo"),
              std::string::npos)
        << run.out.substr(0, 300);
    EXPECT_NE(run.out.find("pins: 2 in, 2 out"), std::string::npos);
    // The first published parameter by its name, at a normalised value.
    const size_t first = run.out.find("\n0\t");
    ASSERT_NE(first, std::string::npos);
    const std::string name = run.out.substr(first + 3, run.out.find('\t', first + 3) - first - 3);
    const size_t colon = name.find(": ");
    ASSERT_NE(colon, std::string::npos) << name;
    const std::string setting = name.substr(0, colon) + ":" + name.substr(colon + 2);
    HostRun set = runHost({"info", "--format", "vst2", "--set", setting + "=1"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(set.out.find("\n0\t" + name + "\t1\t"), std::string::npos) << set.out.substr(0, 400);

    struct Row
    {
        std::vector<std::string> arguments;
        const char* line;
    };
    const std::string garbage = path("garbage.qmp");
    std::ofstream(garbage) << "#pgm=Taken over\nnot a state of this product at all";
    const std::vector<Row> rows = {
        {{"info", "--format", "vst2", "--set", setting + "=2"}, "out of range"},
        {{"info", "--format", "vst2", "--set", "Nowhere:Nothing=0.5"}, "unknown parameter Nowhere:Nothing"},
        {{"info", "--format", "vst2", "--load-state", garbage}, "refused the state"},
        {{"info", "--format", "vst2", "--plugin", path("nothing.so")}, "cannot load"},
    };
    for (const Row& row : rows)
    {
        HostRun refused = runHost(row.arguments);
        EXPECT_EQ(refused.exitCode, 1) << row.line;
        ASSERT_FALSE(refused.hostLines().empty()) << refused.err;
        EXPECT_NE(refused.hostLines()[0].find(row.line), std::string::npos) << refused.hostLines()[0];
    }
}

TEST_F(HostEndToEnd, Vst2ACopyNamedTwoInTwoOutForcesStereo)
{
    const std::string copy = path("ZOF2_2io.so");
    fs::copy_file(zqBuiltVst2Plugin(), copy);
    HostRun run = runHost({"info", "--format", "vst2", "--plugin", copy});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Force Stereo"), std::string::npos);
    EXPECT_NE(run.out.find("pins: 2 in, 2 out"), std::string::npos);
    HostRun plain = runHost({"info", "--format", "vst2"});
    EXPECT_EQ(plain.err.find("Force Stereo"), std::string::npos);
}
