#include "presets/database/ZQ_UnwrittenMarks.h"

#include <algorithm>
#include <utility>

namespace ZQ_Presets
{
void UnwrittenMarks::keep(int64_t presetID, int32_t mark)
{
    const std::lock_guard guard(mutex);
    marks[presetID] = mark;
}

std::optional<int32_t> UnwrittenMarks::find(int64_t presetID) const
{
    const std::lock_guard guard(mutex);
    const auto found = marks.find(presetID);
    return found == marks.end() ? std::nullopt : std::optional<int32_t>(found->second);
}

bool UnwrittenMarks::empty() const
{
    const std::lock_guard guard(mutex);
    return marks.empty();
}

void UnwrittenMarks::forget(const std::vector<int32_t>& cleared)
{
    const std::lock_guard guard(mutex);
    std::erase_if(marks, [&](const auto& entry)
                  { return std::find(cleared.begin(), cleared.end(), entry.second) != cleared.end(); });
}

UnwrittenMarks::Marks UnwrittenMarks::take()
{
    const std::lock_guard guard(mutex);
    return std::exchange(marks, {});
}

void UnwrittenMarks::putBack(const Marks& owed, Clock::time_point now)
{
    const std::lock_guard guard(mutex);
    for (const auto& [presetID, mark] : owed)
        marks.emplace(presetID, mark);
    nextTry = now + retryDelay;
}

bool UnwrittenMarks::due(Clock::time_point now) const
{
    const std::lock_guard guard(mutex);
    return !marks.empty() && now >= nextTry;
}
} // namespace ZQ_Presets
