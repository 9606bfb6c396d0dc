// Every factory preset, loaded through the CLAP bundle as a user loads it, over four seconds of the demo
// drums: it must sound, stay below clipping and die away instead of running off.
#include "HostAudio.h"
#include "HostRunner.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int rate = 48000;

// RMS in dB of both channels over [first, first + count) frames.
double rmsDbOf(const HostAudio& audio, size_t first, size_t count)
{
    double sum = 0.0;
    for (size_t i = first; i < first + count && i < audio.frames(); ++i)
        sum += double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i];
    const double rms = std::sqrt(sum / double(2 * count));
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

// The factory presets as they are committed.
std::filesystem::path factoryPresetsFolder()
{
    return std::filesystem::path(zqSourceDataDir()) / "Presets" / "ZOF2";
}

std::vector<std::filesystem::path> factoryPresets()
{
    std::vector<std::filesystem::path> presets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(factoryPresetsFolder()))
        if (entry.is_regular_file() && entry.path().extension() == ".qmp") presets.push_back(entry.path());
    std::sort(presets.begin(), presets.end());
    return presets;
}
} // namespace

// The presets are rendered in shares, each share a suite of its own, so that CTest runs them beside each
// other and beside the other host tests: under the sanitizers a render takes seconds of processor time.
constexpr size_t shares = 5;

class FactoryPresetRender : public HostEndToEnd, public testing::WithParamInterface<size_t>
{
};

TEST_P(FactoryPresetRender, EveryPresetOfTheShareSoundsWithinLimitsOverTheDemoDrums)
{
    const HostAudio input = makeDrumPattern(rate, 2.0);
    ASSERT_EQ(input.frames(), size_t(4 * rate));
    const std::string in = path("drums.wav");
    writeWav(in, input);
    double loudestInput = -200.0;
    for (size_t second = 0; second < 4; ++second)
        loudestInput = std::max(loudestInput, rmsDbOf(input, second * rate, rate));

    const std::vector<std::filesystem::path> presets = factoryPresets();
    ASSERT_GE(presets.size(), 60u) << factoryPresetsFolder();
    const std::string out = path("out.wav");
    for (size_t at = GetParam(); at < presets.size(); at += shares)
    {
        const std::filesystem::path& preset = presets[at];
        const std::string name = preset.parent_path().filename().string() + "/" + preset.stem().string();
        const HostRun run =
            runHost({"render", "--format", "clap", "--in", in, "--out", out, "--preset", preset.string()});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        const HostAudio output = readWav(out);
        ASSERT_EQ(output.frames(), input.frames()) << name;
        const auto finite = [](float x) { return std::isfinite(x); };
        ASSERT_TRUE(std::all_of(output.left.begin(), output.left.end(), finite) &&
                    std::all_of(output.right.begin(), output.right.end(), finite))
            << name;
        const LevelReport levels = measure(output);
        EXPECT_GT(levels.rmsDb, -60.0f) << name << " is silent";
        EXPECT_LE(levels.peakDb, 0.5f) << name << " clips";
        EXPECT_LE(rmsDbOf(output, 3 * rate, rate), loudestInput + 6.0)
            << name << ": its last second is louder than the loudest second of the drums + 6 dB";
    }
}

INSTANTIATE_TEST_SUITE_P(Share1, FactoryPresetRender, testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Share2, FactoryPresetRender, testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Share3, FactoryPresetRender, testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Share4, FactoryPresetRender, testing::Values(3));
INSTANTIATE_TEST_SUITE_P(Share5, FactoryPresetRender, testing::Values(4));
