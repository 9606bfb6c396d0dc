// The plain-program form of a fuzz target: feeds every file of the folders (and files) it is given to
// the target once, in name order. `make test` runs each target over its seed corpus so that what
// fuzzing once found stays fixed; a crash, a sanitizer report or a trap fails the run. Each input's time
// is printed (wall clock and this thread's processor time, which a busy machine does not inflate), and
// the slowest at the end, so that a slow input shows in the test's output. A target's
// LLVMFuzzerInitialize runs first, as libFuzzer runs it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <time.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
// The fuzzers run with -max_len of this size; a larger seed would never be fuzzed as it is.
constexpr std::size_t maxInput = 1 << 20;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path given(argv[i]);
        if (!std::filesystem::is_directory(given))
            inputs.push_back(given);
        else
            for (const auto& entry : std::filesystem::recursive_directory_iterator(given))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        std::fprintf(stderr, "no inputs given\n");
        return 1;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::filesystem::path slowest;
    double slowestSeconds = -1;
    double slowestThreadSeconds = 0;
    for (const auto& path : inputs)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
        {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        if (bytes.size() > maxInput)
        {
            std::fprintf(stderr, "%s is larger than the fuzzers' %zu bytes\n", path.c_str(), maxInput);
            return 1;
        }
        std::fprintf(stdout, "%s", path.c_str());
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        const double threadStart = threadSeconds();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double thread = threadSeconds() - threadStart;
        std::fprintf(stdout, " %.3f s (%.3f s processor)\n", seconds, thread);
        if (seconds > slowestSeconds)
        {
            slowestSeconds = seconds;
            slowestThreadSeconds = thread;
            slowest = path;
        }
    }
    std::fprintf(stdout, "%zu inputs, the slowest %s in %.3f s (%.3f s processor)\n", inputs.size(), slowest.c_str(),
                 slowestSeconds, slowestThreadSeconds);
    return 0;
}
