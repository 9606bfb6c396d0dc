// The binary-as-text codec on a 100 kB blob shaped like packed parameter state: floats from a small set
// of values, runs of zeros and some noise.
#include "foundation/ZQ_TextCodec.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int32_t blobSize = 100 * 1024;

std::vector<uint8_t> stateLikeBlob()
{
    std::mt19937 random(1);
    std::vector<uint8_t> blob;
    const float values[] = {0.0f, 1.0f, 0.5f, 0.25f, 100.0f, -1.0f, 440.0f, 0.707f};
    while (blob.size() < blobSize)
    {
        switch (random() % 3)
        {
        case 0:
        {
            float value = values[random() % 8];
            uint8_t bytes[4];
            std::memcpy(bytes, &value, 4);
            blob.insert(blob.end(), bytes, bytes + 4);
            break;
        }
        case 1:
            blob.insert(blob.end(), 4 * (random() % 8), 0);
            break;
        default:
            for (int i = 0; i < 4; ++i)
                blob.push_back(static_cast<uint8_t>(random()));
            break;
        }
    }
    blob.resize(blobSize);
    return blob;
}

void BM_CompressToText(benchmark::State& state)
{
    std::vector<uint8_t> blob = stateLikeBlob();
    std::string text(static_cast<size_t>(ZQ_STD::compressedTextBound(blobSize)), '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(ZQ_STD::compressToText(text.data(), blob.data(), blobSize));
    state.SetBytesProcessed(state.iterations() * blobSize);
}
BENCHMARK(BM_CompressToText);

void BM_ExpandFromText(benchmark::State& state)
{
    std::vector<uint8_t> blob = stateLikeBlob();
    std::string text(static_cast<size_t>(ZQ_STD::compressedTextBound(blobSize)), '\0');
    text.resize(static_cast<size_t>(ZQ_STD::compressToText(text.data(), blob.data(), blobSize)));
    std::vector<uint8_t> decoded(blobSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZQ_STD::expandFromText(decoded.data(), text.c_str(), blobSize));
    state.SetBytesProcessed(state.iterations() * blobSize);
}
BENCHMARK(BM_ExpandFromText);
} // namespace
