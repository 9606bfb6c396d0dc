#pragma once
// Parameters whose values changed on the audio thread, on their way to the editor's controls: the
// audio side marks an index without locking or allocating, and the editor's timer takes every marked
// index on the main thread and shows the parameter's current value. A parameter marked many times
// between two timer steps is taken once.
#include <atomic>
#include <cstdint>
#include <memory>

class ZQ_ChangedParameterSet
{
  public:
    // Room for indices 0 to count - 1, all unmarked; only while no other thread marks.
    void resize(int32_t count);
    // Any thread. Indices outside the room are ignored.
    void mark(int32_t index);
    // One thread at a time: calls take(index) for every marked index, in ascending order, and unmarks it.
    template <typename Take> void drain(Take&& take);
    void clear();

  private:
    static constexpr int32_t bitsPerWord = 64;
    std::unique_ptr<std::atomic<uint64_t>[]> words;
    int32_t wordCount = 0;
    int32_t count = 0;
};

template <typename Take> void ZQ_ChangedParameterSet::drain(Take&& take)
{
    for (int32_t w = 0; w < wordCount; ++w)
    {
        // acquire: the value written before the mark is seen by the reading that follows.
        for (uint64_t bits = words[w].exchange(0, std::memory_order_acquire); bits; bits &= bits - 1)
            take(w * bitsPerWord + __builtin_ctzll(bits));
    }
}
