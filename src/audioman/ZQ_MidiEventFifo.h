#pragma once
// The audio manager's MIDI queue: any thread writes events into one of two fixed buffers, the render
// thread swaps them once per block and reads the drained range without a lock. One spin lock
// serialises the writers against each other and against the swap; it is held for one event copy or
// for the exchange of the buffers, never longer.
#include "engine/ZQ_MidiEvent.h"

#include <atomic>
#include <cstdint>

class ZQ_MidiEventFifo
{
  public:
    static constexpr int32_t capacity = 3072;
    static constexpr int32_t insertionSortLimit = 32;

    ZQ_MidiEventFifo();
    ZQ_MidiEventFifo(const ZQ_MidiEventFifo&) = delete;
    ZQ_MidiEventFifo& operator=(const ZQ_MidiEventFifo&) = delete;

    // Any thread; false (and two log lines) when the write buffer is full.
    bool write(const ZQ_MidiEvent& event);
    // Render thread, once per block: what was written since the last swap becomes the read range.
    void swap();
    // Stable sort of the read range by time as an unsigned number; allocates nothing.
    void sortByTimestamp();

    // The read range; touched by the render thread only, and only between two swaps.
    ZQ_MidiEvent* begin() const { return readBegin; }
    ZQ_MidiEvent* end() const { return readEnd; }
    int32_t size() const { return int32_t(readEnd - readBegin); }

  private:
    void acquire();
    void release();
    void mergeSort(ZQ_MidiEvent* first, int32_t count);

    ZQ_MidiEvent buffers[2][capacity];
    // The merge keeps the left half here: half of the largest read range.
    ZQ_MidiEvent scratch[capacity / 2];
    ZQ_MidiEvent* readBuffer;
    ZQ_MidiEvent* writeBuffer;
    ZQ_MidiEvent* readBegin;
    ZQ_MidiEvent* readEnd;
    // Slot index in writeBuffer; runs past capacity once the buffer is full.
    std::atomic<int32_t> writeCursor{0};
    std::atomic<uint64_t> lock{0};
};
