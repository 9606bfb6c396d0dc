#include "audioman/ZQ_MidiEventFifo.h"

#include "foundation/ZQ_Log.h"

namespace
{
// The five value fields only, never the serialisation interface.
void copyFields(ZQ_MidiEvent& to, const ZQ_MidiEvent& from)
{
    to.type = from.type;
    to.channel = from.channel;
    to.number = from.number;
    to.value = from.value;
    to.time = from.time;
}

uint32_t timeOf(const ZQ_MidiEvent& event)
{
    return uint32_t(event.time);
}

void insertionSort(ZQ_MidiEvent* first, int32_t count)
{
    for (int32_t i = 1; i < count; ++i)
    {
        ZQ_MidiEvent moving;
        copyFields(moving, first[i]);
        int32_t j = i;
        for (; j > 0 && timeOf(first[j - 1]) > timeOf(moving); --j)
            copyFields(first[j], first[j - 1]);
        copyFields(first[j], moving);
    }
}
} // namespace

ZQ_MidiEventFifo::ZQ_MidiEventFifo()
    : readBuffer(buffers[0]), writeBuffer(buffers[1]), readBegin(buffers[0]), readEnd(buffers[0])
{
}

void ZQ_MidiEventFifo::acquire()
{
    uint64_t expected = 0;
    while (!lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        expected = 0;
}

void ZQ_MidiEventFifo::release()
{
    lock.store(0, std::memory_order_release);
}

bool ZQ_MidiEventFifo::write(const ZQ_MidiEvent& event)
{
    acquire();
    int32_t slot = writeCursor.fetch_add(1, std::memory_order_relaxed);
    bool stored = slot < capacity;
    if (stored) copyFields(writeBuffer[slot], event);
    release();
    if (!stored)
    {
        // Logged outside the lock so that other writers and the swap never wait for the log.
        ZQ_STD::logPrintf("BAD! difference between write and after-write pointer %d",
                          (capacity - slot) * int32_t(sizeof(ZQ_MidiEvent)));
        ZQ_STD::logPrintf("ZQ_MidiEvent( type %d, id %d, field1 %f, field2 %f, timestamp %d ) ", event.type,
                          event.channel, double(event.number), double(event.value), event.time);
    }
    return stored;
}

void ZQ_MidiEventFifo::swap()
{
    acquire();
    int32_t written = writeCursor.load(std::memory_order_relaxed);
    readBegin = writeBuffer;
    readEnd = writeBuffer + (written < capacity ? written : capacity);
    ZQ_MidiEvent* drained = writeBuffer;
    writeBuffer = readBuffer;
    readBuffer = drained;
    writeCursor.store(0, std::memory_order_relaxed);
    release();
}

void ZQ_MidiEventFifo::sortByTimestamp()
{
    mergeSort(readBegin, size());
}

// Stable: on equal times the left (earlier) event is taken first.
void ZQ_MidiEventFifo::mergeSort(ZQ_MidiEvent* first, int32_t count)
{
    if (count <= insertionSortLimit)
    {
        insertionSort(first, count);
        return;
    }
    int32_t left = count / 2;
    mergeSort(first, left);
    mergeSort(first + left, count - left);
    if (timeOf(first[left - 1]) <= timeOf(first[left])) return;

    for (int32_t i = 0; i < left; ++i)
        copyFields(scratch[i], first[i]);
    int32_t i = 0, j = left, k = 0;
    while (i < left && j < count)
    {
        if (timeOf(first[j]) < timeOf(scratch[i]))
            copyFields(first[k++], first[j++]);
        else
            copyFields(first[k++], scratch[i++]);
    }
    while (i < left)
        copyFields(first[k++], scratch[i++]);
}
