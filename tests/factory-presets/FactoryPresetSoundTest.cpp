// Every factory preset as a musician hears it, rendered by the engine as a host plays it at 120 bpm: over
// the demo's drum loop it keeps the loudness of the dry loop, clips no sample that its dry sound alone
// does not, and gives finite samples; after one full-scale impulse it dies away within 30 s (no factory
// preset is a freeze or a drone); from a left-only and from a right-only input it echoes alike. One suite
// a bank, so that CTest runs the banks beside each other: under the sanitizers a preset takes seconds.
#include "FactoryBank.h"

#include "HostAudio.h"
#include "support/BuildPaths.h"
#include "support/SignalMeasures.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace sfs = std::filesystem;

namespace
{
constexpr int rate = 48000;
constexpr int32_t block = 512;
constexpr double tempo = 120.0;
// Where the output clipper at its default holds a sample: full scale, less what float rounding of the
// clipper's gain may take off.
constexpr float clipped = 0.99999f;
constexpr double tailDb = -60.0, tailSeconds = 30.0, quietSeconds = 5.0;
constexpr double loudnessLU = 3.0;
// How far under the other side's echoes one side's may lie.
constexpr double sidesDb = 10.0;

struct Stereo
{
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

// The demo's drums (a bar of eighth notes, two seconds long) with silence behind them up to `seconds`.
Stereo drumLoop(double seconds)
{
    const HostAudio drums = makeDrumPattern(rate, 2.0);
    Stereo loop{drums.left, drums.right};
    loop.left.resize(size_t(seconds * rate));
    loop.right.resize(size_t(seconds * rate));
    return loop;
}

Stereo impulse(double seconds)
{
    Stereo one{std::vector<float>(size_t(seconds * rate)), std::vector<float>(size_t(seconds * rate))};
    one.left[0] = one.right[0] = 1.0f;
    return one;
}

Stereo oneSide(const Stereo& input, bool left)
{
    Stereo side = input;
    std::fill((left ? side.right : side.left).begin(), (left ? side.right : side.left).end(), 0.0f);
    return side;
}

// The preset loaded into a fresh engine, as the browser loads it, with one gain of the ZOF2 module ("Wet"
// or "Dry") at 0 when `muted` names one, played in host blocks over a playing transport. The random LFOs
// draw from the process's one generator: each player starts it where a process starts it, so that what a
// preset gives does not hang on the renders before it.
class PresetPlayer
{
  public:
    explicit PresetPlayer(const sfs::path& preset, const char* muted = nullptr) : audioMan(ZQ_FourCC("ZOF2"))
    {
        ZQ_Random::setState({0, 0});
        audioMan.setHostName("test_zof2_factory_presets");
        audioMan.setPluginAPI("engine");
        audioMan.engage();
        audioMan.getRenderContext()->setSampleRate(rate);
        audioMan.reset();
        EXPECT_TRUE(audioMan.loadPreset(preset.string())) << preset;
        if (muted) audioMan.setParameterValue(audioMan.findParameterIndex("ZOF2", muted), 0.0f, false);
    }
    ~PresetPlayer() { audioMan.beforeDelete(); }
    PresetPlayer(const PresetPlayer&) = delete;
    PresetPlayer& operator=(const PresetPlayer&) = delete;

    // The output for the input, going on from where the last call ended.
    Stereo play(Stereo input)
    {
        ZQ_RenderContext* context = audioMan.getRenderContext();
        Stereo output{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
        const double quartersPerFrame = tempo / 60.0 / rate;
        for (size_t start = 0; start < input.frames(); start += block)
        {
            context->numSamples = uint32_t(std::min<size_t>(block, input.frames() - start));
            context->inputs[0] = input.left.data() + start;
            context->inputs[1] = input.right.data() + start;
            context->outputs[0] = output.left.data() + start;
            context->outputs[1] = output.right.data() + start;
            context->tempo = tempo;
            context->QuartersPerBar = 4.0f;
            const double quarter = double(played + start) * quartersPerFrame;
            context->setCurrentQuarter(quarter, std::floor(quarter / 4.0) * 4.0, true);
            audioMan.process();
        }
        for (float** pointers : {context->inputs, context->outputs})
            std::fill(pointers, pointers + ZQ_RenderContext::maxChannels, nullptr);
        played += input.frames();
        return output;
    }

  private:
    ZOF2_AudioMan audioMan;
    size_t played = 0; // frames since the transport started
};

Stereo render(const sfs::path& preset, const Stereo& input, const char* muted = nullptr)
{
    return PresetPlayer(preset, muted).play(input);
}

double dbOf(double value)
{
    return value > 0.0 ? 20.0 * std::log10(value) : -200.0;
}

double loudness(const Stereo& audio)
{
    return SignalMeasures::integratedLoudness(audio.left, audio.right);
}

float peakOf(const Stereo& audio)
{
    return std::max(SignalMeasures::peak(audio.left, 0), SignalMeasures::peak(audio.right, 0));
}

// RMS in dBFS of both channels over [from, to) seconds.
double rmsDb(const Stereo& audio, double from, double to)
{
    double sum = 0.0;
    const size_t first = size_t(from * rate), last = std::min(size_t(to * rate), audio.frames());
    for (size_t i = first; i < last; ++i)
        sum += double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i];
    return dbOf(std::sqrt(sum / double(2 * std::max<size_t>(last - first, 1))));
}

size_t clippedSamples(const Stereo& audio)
{
    const auto atCeiling = [](float x) { return std::fabs(x) >= clipped; };
    return size_t(std::count_if(audio.left.begin(), audio.left.end(), atCeiling) +
                  std::count_if(audio.right.begin(), audio.right.end(), atCeiling));
}

bool finite(const Stereo& audio)
{
    const auto isFinite = [](float x) { return std::isfinite(x); };
    return std::all_of(audio.left.begin(), audio.left.end(), isFinite) &&
           std::all_of(audio.right.begin(), audio.right.end(), isFinite);
}

// Seconds until the end of the last 10 ms whose peak reaches the tail level.
double tailOf(const Stereo& response)
{
    const size_t window = rate / 100;
    const float level = float(std::pow(10.0, tailDb / 20.0));
    size_t end = 0;
    for (size_t i = 0; i < response.frames(); ++i)
        if (std::fabs(response.left[i]) >= level || std::fabs(response.right[i]) >= level)
            end = (i / window + 1) * window;
    return double(end) / rate;
}

// The response to one full-scale impulse, for tailSeconds or until it has died away: under the tail
// level for quietSeconds, longer than two passes round the longest line (a whole note at 120 bpm, or
// 2000 ms), and its last second no louder than the one before.
Stereo impulseResponse(const sfs::path& preset)
{
    PresetPlayer player(preset);
    Stereo response = player.play(impulse(1.0));
    const Stereo silence{std::vector<float>(rate), std::vector<float>(rate)};
    for (double seconds = 1.0; seconds < tailSeconds; ++seconds)
    {
        if (seconds - tailOf(response) >= quietSeconds &&
            rmsDb(response, seconds - 1.0, seconds) <= rmsDb(response, seconds - 2.0, seconds - 1.0))
            break;
        const Stereo more = player.play(silence);
        response.left.insert(response.left.end(), more.left.begin(), more.left.end());
        response.right.insert(response.right.end(), more.right.begin(), more.right.end());
    }
    return response;
}

sfs::path committedPreset(const FactoryBank& bank, const FactoryPreset& preset)
{
    return sfs::path(zqSourceDataDir()) / "Presets" / "ZOF2" / bank.name / (preset.name + ".qmp");
}

FactoryBank bankNamed(const std::string& name)
{
    return readFactoryBank(sfs::path(zqFactoryBanksDir()) / (name + ".txt"));
}

class FactoryPresetSound : public testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P(FactoryPresetSound, EveryPresetOfTheBankDiesAwayKeepsTheLoopsLoudnessAndHeadroomAndTakesBothInputs)
{
    const FactoryBank bank = bankNamed(GetParam());
    ASSERT_FALSE(bank.presets.empty());
    // The demo's input rung out to eight seconds, as zof2-host renders it with --seconds 8; the bar alone
    // for the dry sound and for each input side.
    const Stereo drums = drumLoop(8.0), bar = drumLoop(2.0);
    const double dryLoudness = loudness(drums);
    for (const FactoryPreset& preset : bank.presets)
    {
        const std::string name = bank.name + "/" + preset.name;
        const sfs::path file = committedPreset(bank, preset);
        const Stereo played = render(file, drums), dry = render(file, bar, "Wet");
        const Stereo response = impulseResponse(file);
        const Stereo fromLeft = render(file, oneSide(bar, true), "Dry");
        const Stereo fromRight = render(file, oneSide(bar, false), "Dry");
        for (const Stereo* audio : {&played, &dry, &response, &fromLeft, &fromRight})
            ASSERT_TRUE(finite(*audio)) << name << " gives samples that are not finite";

        const double lu = loudness(played) - dryLoudness, tail = tailOf(response);
        const size_t clips = clippedSamples(played), dryClips = clippedSamples(dry);
        const double leftDb = rmsDb(fromLeft, 0.0, 2.0), rightDb = rmsDb(fromRight, 0.0, 2.0);
        std::printf("%-34s %+5.1f LU, peak %+5.1f dBFS, %4zu clipped (dry %4zu), tail %s%4.1f s, "
                    "echoes from left %6.1f dBFS, from right %6.1f dBFS\n",
                    name.c_str(), lu, dbOf(peakOf(played)), clips, dryClips, tail >= tailSeconds ? ">" : " ",
                    tail, leftDb, rightDb);

        EXPECT_LE(std::fabs(lu), loudnessLU) << name << " is " << lu << " LU off the dry loop";
        EXPECT_LE(clips, dryClips) << name << " clips more samples than its dry sound";
        EXPECT_LT(tail, tailSeconds) << name << " is still above " << tailDb << " dBFS after " << tailSeconds
                                     << " s";
        const double quieterSide = std::min(leftDb, rightDb), louderSide = std::max(leftDb, rightDb);
        EXPECT_GT(louderSide, -60.0) << name << " echoes neither input side";
        EXPECT_GE(quieterSide, louderSide - sidesDb)
            << name << " echoes the " << (leftDb < rightDb ? "left" : "right") << " input "
            << louderSide - quieterSide << " dB under the other";
    }
}

INSTANTIATE_TEST_SUITE_P(Echoes, FactoryPresetSound, testing::Values("Echoes"));
INSTANTIATE_TEST_SUITE_P(Modulation, FactoryPresetSound, testing::Values("Modulation"));
INSTANTIATE_TEST_SUITE_P(Rhythms, FactoryPresetSound, testing::Values("Rhythms"));
INSTANTIATE_TEST_SUITE_P(Spaces, FactoryPresetSound, testing::Values("Spaces"));
INSTANTIATE_TEST_SUITE_P(Textures, FactoryPresetSound, testing::Values("Textures"));
