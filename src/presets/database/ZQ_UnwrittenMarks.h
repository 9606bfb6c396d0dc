#pragma once
// The favourite marks the user set while the database could not be written (a full disk): kept, the
// last one of a preset winning, shown as set, and written back by the database once it can write.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace ZQ_Presets
{
class UnwrittenMarks
{
  public:
    using Clock = std::chrono::steady_clock;
    using Marks = std::map<int64_t, int32_t>; // by presetID; -1 a mark taken off

    // A failed write waits this long before the next try.
    static constexpr std::chrono::milliseconds retryDelay{1000};

    void keep(int64_t presetID, int32_t mark);
    // The kept mark of the preset, none when it has none waiting.
    std::optional<int32_t> find(int64_t presetID) const;
    bool empty() const;
    // Forgets the marks waiting to become one of these.
    void forget(const std::vector<int32_t>& marks);
    // All marks, to be written; put back those a failed write still owes, unless set anew meanwhile.
    Marks take();
    void putBack(const Marks& marks, Clock::time_point now);
    // Whether marks are waiting and the delay after the last failure is over.
    bool due(Clock::time_point now) const;

  private:
    mutable std::mutex mutex;
    Marks marks;
    Clock::time_point nextTry{};
};
} // namespace ZQ_Presets
