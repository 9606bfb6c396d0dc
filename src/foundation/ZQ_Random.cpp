#include "foundation/ZQ_Random.h"

#include <atomic>
#include <bit>

namespace
{
// Deliberately unlocked: draws come from the audio thread and the state-loading thread. Relaxed atomic
// loads and stores cost what plain ones do but keep concurrent draws free of undefined behaviour; a
// draw racing another may repeat a value, which a noise source can afford.
std::atomic<uint32_t> word0{0};
std::atomic<uint32_t> word1{0};
} // namespace

float ZQ_Random::drawOneToTwo()
{
    const uint32_t s1 = word1.load(std::memory_order_relaxed) + 0x3336a4c3u;
    const uint32_t s0 = (word0.load(std::memory_order_relaxed) ^ 0x8c52fu) + s1;
    word1.store(s1, std::memory_order_relaxed);
    word0.store(s0, std::memory_order_relaxed);
    return std::bit_cast<float>((s0 & 0x7fffffu) | 0x3f800000u);
}

ZQ_Random::State ZQ_Random::getState()
{
    return State{word0.load(std::memory_order_relaxed), word1.load(std::memory_order_relaxed)};
}

void ZQ_Random::setState(State state)
{
    word0.store(state.s0, std::memory_order_relaxed);
    word1.store(state.s1, std::memory_order_relaxed);
}
