/*
 * Hands entries from one pushing thread to one popping thread without locks; each side stores only
 * its own position.
 */
#include "formats/clap/ZQ_CLAP_ParameterRing.h"

bool ZQ_CLAP_ParameterRing::tryPush(const Entry& entry)
{
    const uint32_t write = writePosition.load(std::memory_order_relaxed);
    const uint32_t next = (write + 1) % size;
    // One slot stays unused, since equal positions already mean empty.
    if (next == readPosition.load(std::memory_order_acquire)) return false;
    entries[write] = entry;
    // Published after the copy, so a reader that sees the new position also sees the whole entry.
    writePosition.store(next, std::memory_order_release);
    return true;
}

bool ZQ_CLAP_ParameterRing::tryPop(Entry& entry)
{
    const uint32_t read = readPosition.load(std::memory_order_relaxed);
    if (read == writePosition.load(std::memory_order_acquire)) return false;
    entry = entries[read];
    readPosition.store((read + 1) % size, std::memory_order_release);
    return true;
}

uint32_t ZQ_CLAP_ParameterRing::pending() const
{
    const uint32_t write = writePosition.load(std::memory_order_acquire);
    const uint32_t read = readPosition.load(std::memory_order_acquire);
    // Adding `size` avoids unsigned wrap-around: with a size of 8, write 1 and read 6 give 3.
    return (write + size - read) % size;
}
