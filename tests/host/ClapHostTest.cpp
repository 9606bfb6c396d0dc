// zof2-host --format clap against --format engine: the plug-in loaded through its CLAP interface must
// render, report and save exactly what the engine does when driven directly.
#include "EngineComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ClapHostEndToEnd : public EngineComparison
{
};
} // namespace

TEST_F(ClapHostEndToEnd, RendersSampleForSampleAsTheEngine)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> shared;
        // The same settings, named by key for the engine and by the CLAP parameter info for clap.
        std::vector<std::string> engine;
        std::vector<std::string> clap;
    } cases[] = {
        {"noise in 512-frame blocks", {"--noise", "--seconds", "0.5", "--block", "512"}, {}, {}},
        {"impulse, playing at 133 BPM in blocks of 300",
         {"--impulse", "--seconds", "1", "--play", "--tempo", "133", "--block", "300"},
         {"--set", "ZOFc1:FTyp=Highpass", "--set", "ZOF2:Wet=80"},
         {"--set", "ZOFc1:Filter=Highpass", "--set", "ZOF2:Wet=80"}},
        {"a sine with notes",
         {"--sine", "220", "--seconds", "0.6", "--midi", "0.1:on:1:60:100", "--midi", "0.4:off:1:60:0"},
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> engine = c.shared, clap = c.shared;
        engine.insert(engine.end(), c.engine.begin(), c.engine.end());
        clap.insert(clap.end(), c.clap.begin(), c.clap.end());
        expectSameSamples(render("engine", engine, "engine.wav"), render("clap", clap, "clap.wav"), c.label);
    }
}

// With line 1's output on the MIDI gate, the notes sent as CLAP note events open it exactly as the
// engine's own MIDI input does; without notes the output is different.
TEST_F(ClapHostEndToEnd, NotesReachTheMidiModule)
{
    const std::string state = path("gate.qmp");
    HostRun saved = runHost({"info", "--set", "ZOFc1:Out=0", "--set", "ZOFc1:OutSc=Gate", "--set",
                             "ZOFc1:OutDt=100", "--set", "ZOF2:Dry=0", "--save-state", state});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::vector<std::string> common = {"--sine", "440", "--seconds", "0.6", "--load-state", state};
    std::vector<std::string> withNotes = common;
    withNotes.insert(withNotes.end(), {"--midi", "0.1:on:1:60:100", "--midi", "0.4:off:1:60:0"});

    const HostAudio clap = render("clap", withNotes, "clap.wav");
    expectSameSamples(render("engine", withNotes, "engine.wav"), clap, "gated line");
    const HostAudio silentGate = render("clap", common, "no-notes.wav");
    ASSERT_EQ(silentGate.frames(), clap.frames());
    EXPECT_NE(silentGate.left, clap.left);
}

TEST_F(ClapHostEndToEnd, ReportsTheEnginesLatencyAndSavesItsStateText)
{
    const std::string engineState = path("engine.qmp"), clapState = path("clap.qmp");
    HostRun engine = runHost({"info", "--format", "engine", "--save-state", engineState});
    HostRun clap = runHost({"info", "--format", "clap", "--save-state", clapState});
    ASSERT_EQ(engine.exitCode, 0) << engine.err;
    ASSERT_EQ(clap.exitCode, 0) << clap.err;
    const auto latencyLine = [](const std::string& out)
    {
        const size_t at = out.find("latency: ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_EQ(latencyLine(clap.out), "latency: 25 samples"); // base 16, output clipper 9 at 48 kHz
    EXPECT_EQ(latencyLine(clap.out), latencyLine(engine.out));
    EXPECT_EQ(readText(clapState), readText(engineState));
    EXPECT_NE(clap.out.find("93\tZOFc1:Filter\t1\tLowpass"), std::string::npos) << clap.out.substr(0, 400);
}

TEST_F(ClapHostEndToEnd, BadInputGivesOneLine)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"info", "--format", "clap", "--plugin", path("missing.clap")}, "zof2-host: cannot load '"},
        {{"info", "--format", "clap", "--set", "ZOFc1:FTyp=1"}, "zof2-host: unknown parameter ZOFc1:FTyp"},
        {{"info", "--format", "clap", "--set", "ZOFc1:Filter=Nonsense"}, "zof2-host: bad value 'Nonsense'"},
        {{"info", "--format", "clap", "--set", "ZOF2:Wet=101"}, "zof2-host: value '101' out of range"},
        {{"info", "--format", "vst9"},
         "zof2-host: unknown format 'vst9' (available: engine, clap, vst3, vst2)"},
    };
    for (const Case& c : cases)
    {
        HostRun run = runHost(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        const std::vector<std::string> lines = run.hostLines();
        ASSERT_EQ(lines.size(), 1u) << c.message << "\n" << run.err.substr(0, 500);
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
    }
}
