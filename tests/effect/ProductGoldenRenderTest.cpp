// Renders of the whole product compared with renders recorded earlier (tests/data/golden): a change
// that only makes the render cheaper must leave them as they were, or change them by what no listener
// hears. Each case has two fixtures:
// - <case>.txt, of the build as it stands: a hash of every output bit, every 211th frame and the RMS of
//   every 1024 frames. A render marked sample-identical must hash the same; the others (reordered or
//   vectorised arithmetic) must stay within 1e-6 of full scale. ZOF2_RECORD_GOLDEN=1 writes them anew.
//   They are the renders of the AVX code, which fuses multiply-adds; a processor without AVX2 and FMA
//   renders other bits, and there the bound of the whole renders is what is checked.
// - whole/<case>.wav, the whole render of the engine before its arithmetic was made cheaper (24 bits,
//   12 dB of headroom). The difference from it may reach -110 dBFS RMS and -96 dBFS peak over the
//   render, and -60 dBFS peak within 50 ms of the start, of the settings changed halfway and of plucks
//   after a silence, where stages start from re-seeded state. ZOF2_RECORD_WHOLE=1 writes them anew
//   (their point is that they stay as they are).
#include "WholeRender.h"
#include "support/BuildPaths.h"
#include "support/ProductSounds.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "effect/ZOF_CpuFeatures.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using ProductSounds::Setting;

namespace
{
constexpr int32_t block = 512;
constexpr int32_t sampleStride = 211;
constexpr int32_t rmsWindow = 1024;
constexpr double tolerance = 1e-6;
constexpr double windowSeconds = 0.05;

struct Note
{
    double at; // seconds
    uint8_t status, key, velocity;
};

struct GoldenCase
{
    std::string name;
    double sampleRate = 48000.0;
    std::vector<Setting> settings;
    // Applied halfway: a module switched on (or off) must sound as if it had run all along.
    std::vector<Setting> later;
    double tempo = 0.0; // a playing host transport at this tempo; 0 for none
    std::vector<Note> notes;
    bool sampleIdentical = true;
    double seconds = 1.5;
    int32_t hostBlock = block; // samples per process call
    // Where the plucks sound, in seconds from the start; silence elsewhere.
    std::vector<std::pair<double, double>> sounding = {{0.0, 1.0}};
};

struct Fingerprint
{
    uint64_t hash = 14695981039346656037ull;
    std::vector<float> samples; // left and right of every sampleStride-th frame
    std::vector<double> rms;    // left and right of every rmsWindow frames
};

int32_t framesFor(const GoldenCase& c)
{
    return int32_t(std::lround(c.seconds * c.sampleRate / c.hostBlock)) * c.hostBlock;
}

// Plucks of noise and a sine pair, different on each side, with gaps the echoes fill.
float inputSample(int32_t channel, int32_t frame, const GoldenCase& c)
{
    const double t = frame / c.sampleRate;
    const auto window = std::find_if(c.sounding.begin(), c.sounding.end(),
                                     [t](const auto& w) { return t >= w.first && t < w.second; });
    if (window == c.sounding.end()) return 0.0f;
    const double period = 0.375;
    const double sinceNote = std::fmod(t - window->first, period);
    uint32_t v = uint32_t(frame * 2 + channel) * 2654435761u;
    v ^= v >> 15;
    v *= 2246822519u;
    v ^= v >> 13;
    const double noise = double(v >> 8) * (2.0 / 16777216.0) - 1.0;
    const double tone = std::sin(2.0 * std::numbers::pi * (220.0 + 110.0 * channel) * t);
    const double envelope = std::exp(-12.0 * sinceNote);
    return float(envelope * (0.45 * noise + 0.4 * tone));
}

int32_t switchFrame(const GoldenCase& c)
{
    return framesFor(c) / 2 / c.hostBlock * c.hostBlock;
}

// Frame ranges where the bound is -60 dBFS peak: 50 ms from the start, from the settings changed halfway
// and from each pluck that follows a silence.
std::vector<std::pair<size_t, size_t>> reseededWindows(const GoldenCase& c)
{
    std::vector<double> starts = {0.0};
    if (!c.later.empty()) starts.push_back(switchFrame(c) / c.sampleRate);
    for (const auto& [from, to] : c.sounding)
        if (from > 0.0) starts.push_back(from);
    std::vector<std::pair<size_t, size_t>> windows;
    for (double start : starts)
        windows.emplace_back(size_t(std::lround(start * c.sampleRate)),
                             size_t(std::lround((start + windowSeconds) * c.sampleRate)));
    return windows;
}

WholeRender render(const GoldenCase& c)
{
    ZOF2_AudioMan product(ZQ_FourCC("ZOF2"));
    ZQ_RenderContext* context = ProductSounds::start(product, "golden", c.sampleRate);
    // The preference that picks the clipper of a fresh instance is the user's; the renders are not.
    std::vector<Setting> settings = {{"CLIP", "Algo", 1.0f}};
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    EXPECT_TRUE(ProductSounds::apply(product, settings)) << c.name;

    const int32_t frames = framesFor(c);
    std::vector<float> in[2], out[2];
    for (int32_t ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(size_t(frames));
        out[ch].resize(size_t(frames));
        for (int32_t i = 0; i < frames; ++i)
            in[ch][size_t(i)] = inputSample(ch, i, c);
    }
    size_t nextNote = 0;
    for (int32_t start = 0; start < frames; start += c.hostBlock)
    {
        if (start == switchFrame(c))
        {
            EXPECT_TRUE(ProductSounds::apply(product, c.later)) << c.name;
        }
        for (; nextNote < c.notes.size() && c.notes[nextNote].at * c.sampleRate < start + c.hostBlock; ++nextNote)
        {
            const Note& n = c.notes[nextNote];
            const uint8_t bytes[] = {n.status, n.key, n.velocity};
            product.processMidiBytes(bytes, std::max(0, int32_t(n.at * c.sampleRate) - start));
        }
        if (c.tempo > 0.0)
        {
            context->tempo = c.tempo;
            const double quarter = start / c.sampleRate * c.tempo / 60.0;
            context->setCurrentQuarter(quarter, std::floor(quarter / 4.0) * 4.0, true);
        }
        ProductSounds::processFrames(product, in, out, size_t(start), size_t(c.hostBlock));
    }
    ProductSounds::finish(product);
    WholeRender whole;
    whole.sampleRate = c.sampleRate;
    whole.channels[0] = std::move(out[0]);
    whole.channels[1] = std::move(out[1]);
    return whole;
}

Fingerprint fingerprint(const WholeRender& whole)
{
    const std::vector<float>(&out)[2] = whole.channels;
    const int32_t frames = int32_t(out[0].size());
    Fingerprint r;
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t ch = 0; ch < 2; ++ch)
        {
            uint32_t bits;
            std::memcpy(&bits, &out[ch][size_t(i)], sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
                r.hash = (r.hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
            if (i % sampleStride == 0) r.samples.push_back(out[ch][size_t(i)]);
        }
    for (int32_t from = 0; from + rmsWindow <= frames; from += rmsWindow)
        for (int32_t ch = 0; ch < 2; ++ch)
        {
            double sum = 0.0;
            for (int32_t i = from; i < from + rmsWindow; ++i)
                sum += double(out[ch][size_t(i)]) * out[ch][size_t(i)];
            r.rms.push_back(std::sqrt(sum / rmsWindow));
        }
    return r;
}

std::string fixturePath(const GoldenCase& c)
{
    return std::string(ZQ_TEST_DATA_DIR) + "/golden/" + c.name + ".txt";
}

std::string wholeFixturePath(const GoldenCase& c)
{
    return std::string(ZQ_TEST_DATA_DIR) + "/golden/whole/" + c.name + ".wav";
}

void write(const GoldenCase& c, const Fingerprint& r)
{
    std::ofstream file(fixturePath(c));
    char line[64];
    std::snprintf(line, sizeof line, "hash %016" PRIx64 "\n", r.hash);
    file << line << "samples " << r.samples.size() << "\n";
    for (float v : r.samples)
    {
        std::snprintf(line, sizeof line, "%.9g\n", double(v));
        file << line;
    }
    file << "rms " << r.rms.size() << "\n";
    for (double v : r.rms)
    {
        std::snprintf(line, sizeof line, "%.17g\n", v);
        file << line;
    }
}

bool read(const GoldenCase& c, Fingerprint& r)
{
    std::ifstream file(fixturePath(c));
    std::string word, hash;
    size_t count = 0;
    if (!(file >> word >> hash) || word != "hash") return false;
    r.hash = std::strtoull(hash.c_str(), nullptr, 16);
    if (!(file >> word >> count) || word != "samples") return false;
    r.samples.resize(count);
    for (float& v : r.samples)
        if (!(file >> v)) return false;
    if (!(file >> word >> count) || word != "rms") return false;
    r.rms.resize(count);
    for (double& v : r.rms)
        if (!(file >> v)) return false;
    return true;
}

template <typename T>
void expectWithin(const std::vector<T>& got, const std::vector<T>& want, const char* what,
                  const std::string& name)
{
    ASSERT_EQ(got.size(), want.size()) << name << " " << what;
    int reported = 0;
    for (size_t i = 0; i < got.size() && reported < 5; ++i)
        if (!(std::abs(double(got[i]) - double(want[i])) <= tolerance))
        {
            ADD_FAILURE() << name << " " << what << " " << i << ": " << got[i] << " instead of " << want[i];
            ++reported;
        }
}

std::vector<Setting> operator+(std::vector<Setting> a, const std::vector<Setting>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

GoldenCase& add(std::vector<GoldenCase>& cases, std::string name, std::vector<Setting> settings = {})
{
    GoldenCase& c = cases.emplace_back();
    c.name = std::move(name);
    c.settings = std::move(settings);
    return c;
}

std::vector<GoldenCase> goldenCases()
{
    using ProductSounds::line;
    std::vector<GoldenCase> cases;
    add(cases, "default");
    add(cases, "busy", ProductSounds::busySound());
    add(cases, "plain-line", ProductSounds::plainLine());
    // Lines, filters, the shaper and the compressors that idle for a while and then take part.
    add(cases, "switched-on-late", ProductSounds::plainLine()).later = {
        {"ZOFc2", "Inp", 0.0f},     {"ZOFc2", "Out", 80.0f}, {"ZOFc3", "Out", 60.0f},
        {"ZOFc3", "Inp", 1.0f},     {"ZOFc1", "FTyp", 3.0f}, {"ZOF2", "InTr12", 60.0f},
        {"ZOF2", "InTr34", -40.0f}, {"ZOF2", "DyMo1", 1.0f}, {"ZOF2", "DyMo2", 2.0f},
        {"CLIP", "Algo", 2.0f}};
    add(cases, "switched-off-late", ProductSounds::busySound()).later = {
        {"ZOFc2", "Inp", 3.0f},   {"ZOFc3", "Out", 0.0f},  {"ZOFc4", "FTyp", 0.0f},
        {"ZOF2", "InTr12", 0.0f}, {"ZOF2", "DyMo1", 0.0f}, {"CLIP", "Algo", 0.0f}};
    // Silence first: every stage starts from rest and must take up the plucks as if it had run along.
    add(cases, "default-after-silence").sounding = {{0.5, 1.5}};
    add(cases, "busy-after-silence", ProductSounds::busySound()).sounding = {{0.5, 1.5}};
    // A line without feedback dies away to exact silence, rests through the gap and sounds again, on
    // each clipper curve.
    for (int algorithm = 1; algorithm <= 3; ++algorithm)
    {
        GoldenCase& c = add(cases, "dies-away-" + std::to_string(algorithm),
                            ProductSounds::plainLine() + std::vector<Setting>{{"ZOF2", "FBM", 0.0f},
                                                                              {"ZOFc1", "MS", 50.0f},
                                                                              {"CLIP", "Algo", float(algorithm)}});
        c.seconds = 2.5;
        c.sounding = {{0.0, 0.3}, {1.9, 2.5}};
    }
    // Each effect type in both slots.
    for (int effect = 1; effect <= 7; ++effect)
        add(cases, "effects-" + std::to_string(effect),
            ProductSounds::fourLinesModulatedWithFeedback() +
                std::vector<Setting>{{"ZOF2", "Mfx1", float(effect)},
                                     {"ZOF2", "Mfx2", float(effect % 7 + 1)}});
    // Each compressor mode on each pair, on each tap.
    for (int mode = 0; mode <= 2; ++mode)
        add(cases, "compressors-" + std::to_string(mode),
            ProductSounds::fourLinesModulatedWithFeedback() +
                std::vector<Setting>{{"ZOF2", "DyMo1", float(mode)},
                                     {"ZOF2", "DyMo2", float((mode + 1) % 3)},
                                     {"ZOF2", "DyPS1", float(mode)},
                                     {"ZOF2", "DyCT2", float(mode + 1)},
                                     {"ZOF2", "DyTh1", -30.0f},
                                     {"ZOF2", "DyTh2", -24.0f}});
    // Each clipper algorithm at each ceiling, driven hard by the output level.
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int algorithm = 0; algorithm <= 3; ++algorithm)
            add(cases, "clipper-" + std::to_string(algorithm) + "-" + std::to_string(int(rate)),
                ProductSounds::fourLinesModulatedWithFeedback() +
                    std::vector<Setting>{{"CLIP", "Algo", float(algorithm)},
                                         {"CLIP", "Thresh", float(algorithm % 3)},
                                         {"main", "CcOp", 200.0f}})
                .sampleRate = rate;
    // Delay time, tune, filter, pan and output modulated by the LFOs and the envelopes.
    std::vector<Setting> modulated = ProductSounds::busySound();
    for (int i = 0; i < 4; ++i)
        modulated = modulated +
                    std::vector<Setting>{
                        {line(i), "TMSrc", ProductSounds::lfo1Source + float(i)}, {line(i), "TMDpt", 3.0f},
                        {line(i), "PanSc", ProductSounds::mseg1Source},           {line(i), "PanDt", 80.0f},
                        {line(i), "OutSc", ProductSounds::mseg1Source + 1.0f},    {line(i), "OutDt", -60.0f}};
    add(cases, "modulation", modulated);
    // The same driven by notes: the envelopes follow the gate, the lines the MIDI sources and the keys.
    for (int i = 0; i < 4; ++i)
        modulated = modulated + std::vector<Setting>{{line(i), "MSSrc", float(1 + i)},
                                                     {line(i), "MSMod", 50.0f},
                                                     {line(i), "KeyFol", 50.0f}};
    std::vector<Note>& notes = add(cases, "midi-notes", modulated).notes;
    for (int n = 0; n < 6; ++n)
    {
        notes.push_back({0.05 + 0.23 * n, 0x90, uint8_t(48 + 7 * n), uint8_t(40 + 15 * n)});
        notes.push_back({0.05 + 0.23 * n + 0.17, 0x80, uint8_t(48 + 7 * n), 0});
    }
    notes.push_back({0.4, 0xb0, 1, 90}); // modulation wheel
    notes.push_back({0.6, 0xd0, 70, 0}); // channel pressure
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.at < b.at; });
    // Lines, LFOs and grains on the host's tempo, coarse and fine.
    std::vector<Setting> synced = ProductSounds::busySound() + std::vector<Setting>{{"ZOF2", "Mfx1", 6.0f}};
    for (int i = 0; i < 4; ++i)
        synced = synced + std::vector<Setting>{{line(i), "Tbse", float(i % 2)},
                                               {line(i), "Sync1", float(2 + 3 * i)},
                                               {line(i), "Rto", 75.0f + 10.0f * float(i)}};
    add(cases, "tempo-sync", synced).tempo = 97.0;
    // Small host blocks: every run is one unit, with its own set-up from the modulation of its block.
    for (const char* name : {"default", "busy", "switched-on-late", "modulation", "tempo-sync", "midi-notes"})
    {
        const GoldenCase& at512 = *std::find_if(cases.begin(), cases.end(),
                                                [name](const GoldenCase& c) { return c.name == name; });
        GoldenCase small = at512;
        small.name += "-block-16";
        small.hostBlock = 16;
        cases.push_back(std::move(small));
    }
    // Blocks that end inside a unit: the held output and input of the base latency.
    add(cases, "busy-block-40", ProductSounds::busySound()).hostBlock = 40;
    return cases;
}

struct Rendered
{
    GoldenCase c;
    WholeRender whole;
};

// Both tests look at the same renders, made once.
const std::vector<Rendered>& renders()
{
    static const std::vector<Rendered> all = []
    {
        std::vector<Rendered> done;
        for (GoldenCase& c : goldenCases())
        {
            WholeRender whole = render(c);
            done.push_back({std::move(c), std::move(whole)});
        }
        return done;
    }();
    return all;
}
} // namespace

TEST(ProductGoldenRenderTest, RendersAsRecorded)
{
    if (!processorHasAvx2Fma()) GTEST_SKIP() << "the fingerprints are those of the AVX2 and FMA code";
    const bool record = std::getenv("ZOF2_RECORD_GOLDEN") != nullptr;
    std::map<uint64_t, std::string> seen;
    for (const auto& [c, whole] : renders())
    {
        const Fingerprint got = fingerprint(whole);
        // A case that sounds as another does covers nothing of its own.
        const auto [other, fresh] = seen.emplace(got.hash, c.name);
        EXPECT_TRUE(fresh) << c.name << " renders as " << other->second << " does";
        if (record)
        {
            write(c, got);
            continue;
        }
        Fingerprint want;
        ASSERT_TRUE(read(c, want)) << "no fixture " << fixturePath(c);
        if (c.sampleIdentical)
        {
            EXPECT_EQ(got.hash, want.hash) << c.name << " is no longer sample-identical";
        }
        if (got.hash == want.hash) continue;
        expectWithin(got.samples, want.samples, "sample", c.name);
        expectWithin(got.rms, want.rms, "rms", c.name);
    }
}

TEST(ProductGoldenRenderTest, StaysWithinTheBoundOfTheWholeRenders)
{
    const bool record = std::getenv("ZOF2_RECORD_WHOLE") != nullptr;
    for (const auto& [c, whole] : renders())
    {
        if (record)
        {
            EXPECT_TRUE(writeWholeRender(wholeFixturePath(c), whole)) << "cannot record " << c.name;
            continue;
        }
        WholeRender want;
        ASSERT_TRUE(readWholeRender(wholeFixturePath(c), want)) << "no fixture " << wholeFixturePath(c);
        ASSERT_EQ(whole.sampleRate, want.sampleRate) << c.name;
        ASSERT_EQ(whole.channels[0].size(), want.channels[0].size()) << c.name;
        const std::vector<std::pair<size_t, size_t>> windows = reseededWindows(c);
        const NullDifference d = nullDifference(whole, want, windows);
        std::string at;
        for (const auto& [from, to] : windows)
            at += (at.empty() ? "" : ", ") + std::to_string(from);
        std::printf("%-28s RMS %7.1f dBFS  peak %7.1f dBFS  peak in 50 ms from frames %s: %7.1f dBFS\n",
                    c.name.c_str(), d.rmsDb, d.peakDb, at.c_str(), d.windowPeakDb);
        EXPECT_LE(d.rmsDb, boundRmsDb) << c.name;
        EXPECT_LE(d.peakDb, boundPeakDb) << c.name;
        EXPECT_LE(d.windowPeakDb, boundWindowPeakDb) << c.name;
    }
}
