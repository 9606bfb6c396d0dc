#include "HostAudio.h"
#include "HostRunner.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

TEST_F(HostEndToEnd, RendersAnImpulseIntoAStereoFloatFile)
{
    const std::string out = path("impulse.wav");
    HostRun run = runHost({"render", "--impulse", "--seconds", "0.5", "--out", out, "--block", "480"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("latency: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("input: peak 1.000000"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("output: peak "), std::string::npos) << run.out;

    HostAudio audio = readWav(out);
    EXPECT_EQ(audio.rate, 48000);
    ASSERT_EQ(audio.frames(), 24000u);
    for (size_t i = 0; i < audio.frames(); ++i)
        ASSERT_TRUE(std::isfinite(audio.left[i]) && std::isfinite(audio.right[i])) << i;
    EXPECT_GT(measure(audio).peak, 0.0f);
}

namespace
{
// Line 1 alone, input Left, filter bypassed, Pan 0, no feedback or modulation, Dry 0, Wet 100,
// milliseconds; the clipper bypassed so that the echo keeps its exact gain.
std::vector<std::string> oneLineAudible(const std::string& milliseconds, const std::string& feedback)
{
    std::vector<std::string> settings = {
        "ZOF2:Dry=0",
        "ZOF2:Wet=100",
        "ZOF2:FBM=" + feedback,
        "ZOF2:FBMd=Proportional",
        "ZOF2:Mtrx=Four Mono",
        "ZOF2:Mfx1=Off",
        "ZOF2:Mfx2=Off",
        "ZOF2:DyMo1=0",
        "ZOF2:DyMo2=0",
        "PCore:MMS1=0",
        "CLIP:Algo=Bypass",
        "ZOFc1:Inp=Left",
        "ZOFc1:FTyp=Bypass",
        "ZOFc1:Pan=0",
        "ZOFc1:Out=100",
        "ZOFc1:Tbse=MilliSec F",
        "ZOFc1:MS=" + milliseconds,
        "ZOFc1:Rto=100",
        "ZOFc1:RTSrc=0",
        "ZOFc1:MSSrc=0",
        "ZOFc1:TMSrc=0",
        "ZOFc1:PanSc=0",
        "ZOFc1:OutSc=0",
        "ZOFc1:FS1=0",
        "ZOFc1:Tune=0",
        "ZOFc2:Out=0",
        "ZOFc3:Out=0",
        "ZOFc4:Out=0",
    };
    for (int line = 1; line <= 4; ++line)
        for (int target = 1; target <= 4; ++target)
            settings.push_back("ZOFc" + std::to_string(line) + ":FB" + std::to_string(target) + "=0");
    std::vector<std::string> arguments;
    for (const std::string& setting : settings)
    {
        arguments.push_back("--set");
        arguments.push_back(setting);
    }
    return arguments;
}

size_t peakAt(const std::vector<float>& channel)
{
    size_t best = 0;
    for (size_t i = 1; i < channel.size(); ++i)
        if (std::fabs(channel[i]) > std::fabs(channel[best])) best = i;
    return best;
}
} // namespace

TEST_F(HostEndToEnd, ImpulseThroughOneLineReappearsAfterItsDelay)
{
    const std::string out = path("echo.wav");
    std::vector<std::string> arguments = {"render", "--impulse", "--seconds", "0.25", "--out", out};
    for (const std::string& a : oneLineAudible("100", "0"))
        arguments.push_back(a);
    HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const int latency = reportedLatency(run.out);
    ASSERT_GE(latency, 0) << run.out;

    HostAudio audio = readWav(out);
    ASSERT_EQ(audio.frames(), 12000u);
    const size_t echo = 4800 + size_t(latency);
    EXPECT_EQ(peakAt(audio.left), echo);
    EXPECT_NEAR(audio.left[echo], std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(audio.right[echo], std::sqrt(0.5f), 1e-3f);
    // Dry 0: nothing before the echo.
    for (size_t i = 0; i + 1 < echo; ++i)
        ASSERT_LT(std::fabs(audio.left[i]), 1e-4f) << i;
}

TEST_F(HostEndToEnd, ProportionalFeedbackFiftyGivesAnEighthPerOneSecondEcho)
{
    const std::string out = path("feedback.wav");
    std::vector<std::string> arguments = {"render", "--impulse", "--seconds", "3.1", "--out", out};
    for (const std::string& a : oneLineAudible("1000", "50"))
        arguments.push_back(a);
    HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t latency = size_t(reportedLatency(run.out));

    HostAudio audio = readWav(out);
    const float first = audio.left[48000 + latency];
    ASSERT_NEAR(first, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(audio.left[96000 + latency] / first, 0.125f, 2e-3f);
    EXPECT_NEAR(audio.left[144000 + latency] / first, 0.125f * 0.125f, 1e-3f);
}

TEST_F(HostEndToEnd, RendersAFileAtItsRateAndAnIrregularBlock)
{
    const std::string in = path("sine.wav"), out = path("out.wav");
    writeWav(in, makeSine(44100, 4410, 440.0));
    HostRun run = runHost({"render", "--in", in, "--rate", "44100", "--block", "100", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    HostAudio audio = readWav(out);
    EXPECT_EQ(audio.rate, 44100);
    EXPECT_EQ(audio.frames(), 4410u);
}

TEST_F(HostEndToEnd, InfoListsIdentityLatencyAndParameters)
{
    HostRun run = runHost({"info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("plug-in: ZOF 2.5.0 (ZOF2, id 'ZOF2', version 0x20500"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("latency: "), std::string::npos);
    EXPECT_NE(run.out.find("\tZOF2:Mtrx\tMatrix\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tCLIP:Algo\t"), std::string::npos);
    EXPECT_NE(run.out.find("\tZOFc4:Out\t"), std::string::npos);
}

TEST_F(HostEndToEnd, SettingsTakeNumbersAndValueNames)
{
    HostRun run = runHost({"info", "--set", "ZOFc1:Inp=Right", "--set", "ZOF2:Wet=42"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\tZOFc1:Inp\tInput\t1\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tZOF2:Wet\tWet\t42\t"), std::string::npos) << run.out;
}

TEST_F(HostEndToEnd, StatesSavedByOneRunLoadInTheNext)
{
    const std::string state = path("state.qmp");
    HostRun saved =
        runHost({"info", "--set", "ZOF2:Wet=42", "--set", "ZOFc2:Inp=Right", "--save-state", state});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    for (const char* option : {"--load-state", "--preset"})
    {
        HostRun loaded = runHost({"info", option, state});
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
        EXPECT_NE(loaded.out.find("\tZOF2:Wet\tWet\t42\t"), std::string::npos) << option;
        EXPECT_NE(loaded.out.find("\tZOFc2:Inp\tInput\t1\t"), std::string::npos) << option;
    }
}

TEST_F(HostEndToEnd, NotesAndTransportReachTheRender)
{
    const std::string out = path("notes.wav");
    HostRun run = runHost({"render", "--noise", "--seconds", "0.5", "--out", out, "--play", "--tempo", "96",
                           "--midi", "0.1:on:1:60:100", "--midi", "0.3:off:1:60:0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readWav(out).frames(), 24000u);
}

TEST_F(HostEndToEnd, BadInputGetsOneLineAndExitStatusOne)
{
    const std::string out = path("never.wav");
    const std::string notAudio = path("text.wav");
    std::ofstream(notAudio) << "not a wave file";
    // A megabyte of bytes that are no state.
    const std::string noState = path("random.qmp");
    {
        std::ofstream random(noState, std::ios::binary);
        uint32_t x = 0x2545F491u;
        for (int i = 0; i < 1 << 18; ++i)
        {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            random.write(reinterpret_cast<const char*>(&x), sizeof x);
        }
    }
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, "missing command"},
        {{"play"}, "unknown command 'play'"},
        {{"render", "--out", out}, "render needs an input"},
        {{"render", "--impulse"}, "render needs --out"},
        {{"render", "--impulse", "--noise", "--out", out}, "choose one input"},
        {{"render", "--in", path("missing.wav"), "--out", out}, "cannot read"},
        {{"render", "--in", notAudio, "--out", out}, "cannot read"},
        {{"render", "--impulse", "--out", out, "--block"}, "option --block needs a value"},
        {{"render", "--impulse", "--out", out, "--block", "0"}, "bad block size '0'"},
        {{"render", "--impulse", "--out", out, "--rate", "48k"}, "bad sample rate '48k'"},
        {{"render", "--sine", "-3", "--out", out}, "bad sine frequency"},
        {{"render", "--sine", "1e30", "--out", out}, "bad sine frequency '1e30'"},
        {{"render", "--sine", "24000", "--out", out}, "below half the sample rate"},
        {{"render", "--rate", "44100", "--sine", "22050", "--out", out}, "below half the sample rate"},
        {{"render", "--impulse", "--out", out, "--seconds", "nan"}, "bad duration"},
        {{"render", "--impulse", "--out", out, "--bogus"}, "unknown option '--bogus'"},
        {{"render", "--impulse", "--out", out, "--format", "vst9"}, "unknown format 'vst9'"},
        {{"render", "--impulse", "--out", out, "--set", "ZOF2Wet=3"}, "malformed --set"},
        {{"render", "--impulse", "--out", out, "--midi", "0:on:1:60"}, "malformed --midi"},
        {{"render", "--impulse", "--out", out, "--midi", "0:on:17:60:100"}, "bad MIDI channel '17'"},
        {{"render", "--impulse", "--out", out, "--set", "ZOF2:Nope=1"}, "unknown parameter ZOF2:Nope"},
        {{"render", "--impulse", "--out", out, "--set", "Nope:Wet=1"}, "unknown parameter Nope:Wet"},
        {{"render", "--impulse", "--out", out, "--set", "ZOF2:Wet=loud"}, "bad value 'loud' for ZOF2:Wet"},
        {{"render", "--impulse", "--out", out, "--set", "ZOF2:Wet=101"}, "out of range for ZOF2:Wet"},
        {{"render", "--impulse", "--out", out, "--set", "ZOFc1:Inp=Middle"}, "bad value 'Middle'"},
        {{"render", "--impulse", "--out", out, "--set", "PCore:MMS1=1.5"}, "whole steps"},
        {{"render", "--impulse", "--out", out, "--format", "clap", "--set", "PCore:Matrix1 Source=1.5"},
         "whole steps"},
        {{"render", "--impulse", "--out", out, "--format", "vst3", "--set", "Core:MMS1=1.5"}, "whole steps"},
        {{"render", "--impulse", "--out", out, "--load-state", noState}, "refused the state"},
        {{"render", "--impulse", "--out", out, "--preset", noState}, "refused the state"},
        {{"render", "--impulse", "--out", out, "--preset", path("none.qmp")}, "cannot read"},
        {{"render", "--impulse", "--out", (folder / "no" / "such" / "x.wav").string()}, "cannot write"},
        {{"render", "--impulse", "--out", out, "--editor-png", path("e.png")},
         "the editor opens with --format clap"},
        {{"editor", "--format", "clap", "--gui-scale", "2"}, "editor needs --editor-png FILE"},
        {{"editor", "--format", "clap", "--editor-png", path("e.png"), "--gui-scale", "9"}, "bad scale"},
    };
    for (const Case& c : cases)
    {
        HostRun run = runHost(c.arguments);
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(run.exitCode, 1) << shown;
        const std::vector<std::string> lines = run.hostLines();
        ASSERT_EQ(lines.size(), 1u) << shown << "\n" << run.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << shown << "\n" << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// What a full disk does to a write, with the file size limit in its place: the write fails part way.
TEST_F(HostEndToEnd, AWriteThatFailsLeavesNoPartOfItAndKeepsTheFileThatWasThere)
{
    const std::string out = path("out.wav"), state = path("state.qmp");
    std::ofstream(out) << "the take before";
    struct Case
    {
        int kilobytes;
        std::vector<std::string> arguments;
        std::string written, before;
    };
    const std::vector<Case> cases = {
        {16, {"render", "--impulse", "--seconds", "0.5", "--out", out}, out, "the take before"},
        {4, {"info", "--save-state", state}, state, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        std::vector<std::string> arguments = {
            "-c", "trap '' XFSZ; ulimit -f " + std::to_string(c.kilobytes) + "; exec \"$0\" \"$@\"",
            std::string(zqBuiltHost())};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const HostRun run = runProgram("/bin/bash", arguments);
        EXPECT_EQ(run.exitCode, 1);
        const std::vector<std::string> lines = run.hostLines();
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find("cannot write '" + c.written + "'"), std::string::npos) << lines[0];
        EXPECT_EQ(fs::exists(c.written), !c.before.empty());
        EXPECT_TRUE(c.before.empty() || readText(c.written) == c.before) << "the file that was there is kept";
        for (const auto& entry : fs::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "out.wav" || name == "stdout.txt" || name == "stderr.txt") << name;
        }
    }
}

TEST_F(HostEndToEnd, AnInputOfMoreChannelsSaysWhichTwoAreUsed)
{
    const std::string in = path("eight.wav"), out = path("out.wav");
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 8;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(in.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> frames(8 * 4800);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = float(i % 8) / 10.0f;
        ASSERT_EQ(sf_writef_float(file, frames.data(), 4800), 4800);
        sf_close(file);
    }
    const HostRun run = runHost({"render", "--in", in, "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = run.hostLines();
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("'" + in + "' has 8 channels: the first two are used"), std::string::npos)
        << lines[0];
    EXPECT_NE(run.out.find("input: peak 0.100000"), std::string::npos) << run.out;
}

namespace
{
using SignalMeasures::zeroCrossingFrequency;

// What line 1 passes on for a sine of `amplitude` on the left input: Pan 0 puts sqrt(0.5) of it
// on each side.
double centredRms(double amplitude)
{
    return amplitude * std::sqrt(0.5) / std::sqrt(2.0);
}

struct EffectCase
{
    const char* name;
    std::vector<std::string> settings; // after those of one audible line
    double sineHz;                     // 0: an impulse
    double amplitude;
    // Checks the left output from `settled` (past the 100 ms line and the effect's own delay) on.
    std::function<void(const std::vector<float>& left, size_t settled)> check;
};
} // namespace

// Each line effect and a compressor in a full render: one 100 ms line, its slot's effect on, and a
// property of what comes out.
TEST_F(HostEndToEnd, EachEffectShowsInTheRenderedOutput)
{
    const double rate = 48000.0;
    const float centre = std::sqrt(0.5f);
    const std::vector<EffectCase> cases = {
        {"SoftClip caps a loud tone",
         {"ZOF2:Mfx1=SoftClip", "ZOF2:SC1=100"},
         500.0,
         4.0,
         [&](const std::vector<float>& left, size_t from)
         { EXPECT_LT(SignalMeasures::peak(left, from), 0.75f * centre); }},
        {"Decimate silences a tone below half a step",
         {"ZOF2:Mfx1=Decimate", "ZOF2:DC1=100"},
         500.0,
         0.1,
         [](const std::vector<float>& left, size_t from)
         { EXPECT_EQ(SignalMeasures::peak(left, from), 0.0f); }},
        {"Phaser without feedback keeps pitch and level",
         {"ZOF2:Mfx1=Phaser", "ZOF2:PSF1=0"},
         700.0,
         0.5,
         [&](const std::vector<float>& left, size_t from)
         {
             EXPECT_NEAR(zeroCrossingFrequency(left, from, rate), 700.0, 1.0);
             EXPECT_NEAR(SignalMeasures::rms(left, from), centredRms(0.5), 5e-3);
         }},
        {"SideBand shifts a tone by 159 Hz",
         {"ZOF2:Mfx1=SideBand", "ZOF2:FS1=100"},
         1000.0,
         0.5,
         [&](const std::vector<float>& left, size_t from)
         { EXPECT_NEAR(zeroCrossingFrequency(left, from, rate), 1159.15, 1.5); }},
        {"Filter's high-pass removes a low tone",
         {"ZOF2:Mfx1=Filter", "ZOF2:HiD1=100", "ZOF2:LoD1=100"},
         200.0,
         0.5,
         [](const std::vector<float>& left, size_t from)
         { EXPECT_LT(SignalMeasures::rms(left, from), 0.12 * centredRms(0.5)); }},
        {"Granular transposes an octave up",
         {"ZOF2:Mfx1=Granular", "ZOF2:GTrsp12=12", "ZOF2:GTime12=Second", "ZOF2:GSize12=50"},
         400.0,
         0.5,
         [&](const std::vector<float>& left, size_t from)
         { EXPECT_NEAR(zeroCrossingFrequency(left, from, rate), 800.0, 25.0); }},
        {"Diffusor spreads an impulse into a dense tail",
         {"ZOF2:Mfx1=Diffusor", "ZOF2:DFStg12=4", "ZOF2:DFSiz12=10"},
         0.0,
         1.0,
         [&](const std::vector<float>& left, size_t)
         {
             const auto loud =
                 std::count_if(left.begin(), left.end(), [](float v) { return std::fabs(v) > 1e-4f; });
             EXPECT_GT(loud, 500);
             EXPECT_LT(SignalMeasures::peak(left, 0), 0.5f * centre);
         }},
        // Lines 1+2 heard and compressed: 24 dB over a -30 dB threshold at full compression, the knee's
        // 6 dB more, and the output's -24 dB at half strength against the 36 dB made up.
        {"Compressor on lines 1+2 reduces a loud tone",
         {"ZOF2:DyMo1=PeakComp", "ZOF2:DyPS1=1+2", "ZOF2:DyCT1=1+2", "ZOF2:DyLk1=1", "ZOF2:DyTh1=-30",
          "ZOF2:DyCp1=10", "ZOF2:DyAt1=0", "ZOF2:DyRe1=10", "ZOF2:DyOu1=-24"},
         1000.0,
         0.5,
         [&](const std::vector<float>& left, size_t from)
         { EXPECT_NEAR(20.0 * std::log10(SignalMeasures::peak(left, from) / (0.5 * centre)), -24.0, 1.0); }},
    };
    for (const EffectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string in = path("in.wav"), out = path("out.wav");
        std::vector<std::string> arguments = {"render", "--seconds", "0.5", "--out", out};
        if (c.sineHz > 0.0)
        {
            HostAudio sine = makeSine(int(rate), 24000, c.sineHz); // half scale
            for (float& v : sine.left)
                v *= float(2.0 * c.amplitude);
            writeWav(in, sine);
            arguments.insert(arguments.end(), {"--in", in});
        }
        else
            arguments.push_back("--impulse");
        for (const std::string& a : oneLineAudible("100", "0"))
            arguments.push_back(a);
        for (const std::string& setting : c.settings)
            arguments.insert(arguments.end(), {"--set", setting});
        HostRun run = runHost(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const int latency = reportedLatency(run.out);
        ASSERT_GE(latency, 0) << run.out;
        const HostAudio audio = readWav(out);
        ASSERT_EQ(audio.frames(), 24000u);
        c.check(audio.left, 9600 + size_t(latency));
    }
}

namespace
{
float rmsBetween(const std::vector<float>& channel, double from, double to)
{
    const size_t begin = size_t(from * 48000.0), end = size_t(to * 48000.0);
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(channel[i]) * channel[i];
    return float(std::sqrt(sum / double(end - begin)));
}
} // namespace

// Line 1's output follows the MIDI gate: a held note opens it, the note's end closes it again.
TEST_F(HostEndToEnd, MidiGateOpensALineOutput)
{
    const std::string out = path("gate.wav");
    std::vector<std::string> arguments = {"render",        "--sine", "440",    "--seconds",       "0.9",
                                          "--out",         out,      "--midi", "0.1:on:1:60:100", "--midi",
                                          "0.6:off:1:60:0"};
    for (const std::string& a : oneLineAudible("1", "0"))
        arguments.push_back(a);
    for (const char* setting : {"ZOFc1:Out=0", "ZOFc1:OutSc=Gate", "ZOFc1:OutDt=100"})
        arguments.insert(arguments.end(), {"--set", setting});
    HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    HostAudio audio = readWav(out);
    ASSERT_EQ(audio.frames(), 43200u);
    const float before = rmsBetween(audio.left, 0.0, 0.09);
    const float held = rmsBetween(audio.left, 0.2, 0.55);
    const float after = rmsBetween(audio.left, 0.75, 0.9);
    EXPECT_GT(held, 0.1f);
    EXPECT_LT(before, held * 0.01f) << before << " " << held;
    EXPECT_LT(after, held * 0.01f) << after << " " << held;
}

// LFO1 on line 1's delay time moves each echo of an impulse train by a different amount; without
// the modulation every echo sits at the same distance.
TEST_F(HostEndToEnd, LfoOnTheDelayTimeMovesTheEchoes)
{
    const std::string in = path("train.wav");
    constexpr size_t spacing = 14400, impulses = 8; // 0.3 s against the LFO's 0.5 s cycle
    HostAudio train;
    train.resize(spacing * impulses);
    for (size_t k = 0; k < impulses; ++k)
        train.left[k * spacing] = 1.0f;
    writeWav(in, train);

    auto echoOffsets = [&](const char* depth)
    {
        const std::string out = path("moved.wav");
        std::vector<std::string> arguments = {"render", "--in", in, "--out", out};
        for (const std::string& a : oneLineAudible("100", "0"))
            arguments.push_back(a);
        const std::string depthSetting = std::string("ZOFc1:MSMod=") + depth;
        for (const std::string& setting : {std::string("ZOFc1:MSSrc=Lfo1"), depthSetting})
            arguments.insert(arguments.end(), {"--set", setting});
        HostRun run = runHost(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        HostAudio audio = readWav(out);
        std::vector<size_t> offsets;
        for (size_t k = 0; k < impulses; ++k)
        {
            const auto begin = audio.left.begin() + std::ptrdiff_t(k * spacing);
            std::vector<float> window(begin, begin + std::ptrdiff_t(spacing));
            offsets.push_back(peakAt(window));
        }
        return offsets;
    };

    const std::vector<size_t> still = echoOffsets("0");
    for (size_t offset : still)
        EXPECT_EQ(offset, still[0]);
    const std::vector<size_t> moved = echoOffsets("500"); // 5 ms in the fine time base
    const auto [least, most] = std::minmax_element(moved.begin(), moved.end());
    EXPECT_GT(*most - *least, 240u) << "echoes should spread by more than 5 ms";
    EXPECT_LE(*most, still[0] + 240 + 48) << "at most 5 ms later";
    EXPECT_GE(*least + 240 + 48, still[0]) << "at most 5 ms earlier";
}
