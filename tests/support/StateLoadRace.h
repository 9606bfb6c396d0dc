#pragma once
// What a host does when the user picks a preset while automation plays, or a session loads during
// playback: states load on the main thread while the audio thread processes with parameter changes
// at every sample. Shared by the format tests, each of which drives it through its own interface.
#include "support/BuildPaths.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace StateLoadRace
{
// Factory sounds that switch effect slots, filters, LFOs and the matrix against each other.
inline std::vector<std::string> factoryStates()
{
    std::vector<std::string> states;
    for (const char* name : {"Echoes/Dub Siren", "Textures/Bitcrush Echo", "Textures/Frequency Shift Spiral",
                             "Textures/Keyed Resonator", "Echoes/Plain Delay"})
    {
        std::ifstream file(std::string(zqSourceDataDir()) + "/Presets/ZOF2/" + name + ".qmp", std::ios::binary);
        states.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return states;
}

// One automatable parameter as the host sees it: its id and the range the host sends in.
struct Automated
{
    uint32_t id;
    double low, high;
};

// Change number k: the parameters in turn, each value a step further through its range.
struct Sweep
{
    const std::vector<Automated>& parameters;
    std::pair<uint32_t, double> change(uint64_t k) const
    {
        const Automated& p = parameters[k % parameters.size()];
        const double phase = std::fmod(double(k / parameters.size()) * 0.618034, 1.0);
        return {p.id, p.low + (p.high - p.low) * phase};
    }
};

// Runs `block` on a thread of its own, from the moment `known` has told the host which thread that is,
// while this thread calls `load` with each state in turn, `loads` times, 2 ms apart; returns the number
// of blocks that ran during the loads.
inline uint32_t loadWhileProcessing(const std::vector<std::string>& states, int loads,
                                    const std::function<void(std::thread::id)>& known,
                                    const std::function<void(uint32_t)>& block,
                                    const std::function<void(const std::string&)>& load)
{
    std::atomic<bool> stop{false}, started{false};
    std::atomic<uint32_t> blocks{0};
    std::thread audio(
        [&]
        {
            while (!started.load(std::memory_order_acquire))
                std::this_thread::yield();
            for (uint32_t b = 0; !stop.load(std::memory_order_relaxed); ++b)
            {
                block(b);
                blocks.store(b + 1, std::memory_order_relaxed);
            }
        });
    known(audio.get_id());
    started.store(true, std::memory_order_release);
    while (blocks.load(std::memory_order_relaxed) < 2)
        std::this_thread::yield();
    const uint32_t first = blocks.load();
    for (int i = 0; i < loads; ++i)
    {
        load(states[size_t(i) % states.size()]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const uint32_t during = blocks.load() - first;
    stop = true;
    audio.join();
    return during;
}
} // namespace StateLoadRace
