#pragma once
// The editor's parameter edits and gestures on their way to the audio thread: a lock-free queue of 32
// entries for one writer (the main thread) and one reader (process or flush). One entry always stays
// free, so at most 31 are pending. Neither side ever waits: a full ring refuses the entry.
#include <atomic>
#include <cstdint>

class ZQ_CLAP_ParameterRing
{
  public:
    static constexpr uint32_t size = 32;

    enum class Kind : uint32_t
    {
        Value,
        GestureBegin,
        GestureEnd
    };

    struct Entry
    {
        int32_t publishedIndex;
        double value;
        Kind kind;
    };

    // Main thread. False, at once, when 31 entries are pending.
    bool tryPush(const Entry& entry);
    // Audio thread (or the main thread while the plug-in is inactive). False when empty.
    bool tryPop(Entry& entry);
    uint32_t pending() const;

  private:
    Entry entries[size] = {};
    std::atomic<uint32_t> writePosition{0};
    std::atomic<uint32_t> readPosition{0};
};
