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
#include <thread>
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

// A suite of its own, so that CTest runs it beside the other host tests: under the sanitizers its
// renders take minutes of processor time.
class FactoryPresetRender : public HostEndToEnd
{
  protected:
    // The presets rendered at once, each by a host of its own.
    static size_t hostsAtOnce() { return std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4); }
    std::string outFile(size_t preset) const
    {
        return (folder / ("out" + std::to_string(preset) + ".wav")).string();
    }
};

TEST_F(FactoryPresetRender, EveryFactoryPresetSoundsWithinLimitsOverTheDemoDrums)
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
    for (size_t first = 0; first < presets.size(); first += hostsAtOnce())
    {
        const size_t end = std::min(presets.size(), first + hostsAtOnce());
        std::vector<bp::child> hosts;
        for (size_t at = first; at < end; ++at)
            hosts.push_back(startHost({"render", "--format", "clap", "--in", in, "--out", outFile(at),
                                       "--preset", presets[at].string()},
                                      std::to_string(at)));
        for (size_t at = first; at < end; ++at)
        {
            const std::filesystem::path& preset = presets[at];
            const std::string name = preset.parent_path().filename().string() + "/" + preset.stem().string();
            const HostRun run = finishHost(hosts[at - first], std::to_string(at));
            ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
            const HostAudio output = readWav(outFile(at));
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
}
