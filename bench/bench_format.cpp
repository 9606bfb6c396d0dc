// The framework's formatter against the runtime's snprintf on the same formats.
#include "foundation/ZQ_Format.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
char target[256];

void BM_ZQ_Integers(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ZQ_STD::sprintf(target, "%d|%u|%x|%X", -123456, 4000000000u, 0xBEEF, 0xCAFE));
}

void BM_Std_Integers(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            std::snprintf(target, sizeof target, "%d|%u|%x|%X", -123456, 4000000000u, 0xBEEF, 0xCAFE));
}

void BM_ZQ_Fixed(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZQ_STD::sprintf(target, "%f %.3f %.10f", 3.14159, -2.5, 0.1234567891));
}

void BM_Std_Fixed(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            std::snprintf(target, sizeof target, "%.2f %.3f %.10f", 3.14159, -2.5, 0.1234567891));
}

void BM_ZQ_Text(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZQ_STD::sprintf(target, "%s=%d (%s)", "Feedback", 42, "percent of input"));
}

void BM_Std_Text(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            std::snprintf(target, sizeof target, "%s=%d (%s)", "Feedback", 42, "percent of input"));
}
} // namespace

BENCHMARK(BM_ZQ_Integers);
BENCHMARK(BM_Std_Integers);
BENCHMARK(BM_ZQ_Fixed);
BENCHMARK(BM_Std_Fixed);
BENCHMARK(BM_ZQ_Text);
BENCHMARK(BM_Std_Text);
