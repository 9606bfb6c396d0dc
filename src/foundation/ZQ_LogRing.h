#pragma once
// Log messages of the audio thread, held for the main thread. While a Scope lives on a thread, every
// message that thread logs is formatted into the next slot of its ring instead of being written: the
// render call never touches a file, a lock or the heap for its log. The idle timer drains the ring
// through the log in the order the messages were logged. A full ring drops messages and counts them;
// the count is logged where they were lost.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ZQ_STD
{
class LogRing
{
  public:
    // Room for the per-block lines of the multichannel renderer between two 50 ms ticks.
    static constexpr std::uint32_t slotCount = 256;
    static constexpr std::size_t slotSize = 256; // a longer message is cut

    LogRing() = default;
    LogRing(const LogRing&) = delete;
    LogRing& operator=(const LogRing&) = delete;

    // Messages logged on the constructing thread go to `ring` until the scope ends.
    class Scope
    {
      public:
        explicit Scope(LogRing& ring);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        LogRing* previous;
    };

    // The ring of the calling thread's innermost scope, or null.
    static LogRing* current();

    // Producer side (one thread at a time): wait-free; false when the message was dropped.
    bool push(const char* text, std::size_t length);
    // Consumer side (one thread at a time): writes every held message through the log, then the
    // count of messages dropped since the last report.
    void drain();
    bool isEmpty() const;

  private:
    struct Slot
    {
        std::uint32_t length;
        char text[slotSize];
    };
    bool store(const char* text, std::size_t length);
    bool storeDropCount(std::int32_t count);

    Slot slots[slotCount];
    std::atomic<std::uint32_t> written{0}; // messages stored so far (producer)
    std::atomic<std::uint32_t> read{0};    // messages drained so far (consumer)
    std::atomic<std::int32_t> dropped{0};
};
} // namespace ZQ_STD
