#include "formats/common/ZQ_ChangedParameterSet.h"

void ZQ_ChangedParameterSet::resize(int32_t newCount)
{
    count = newCount > 0 ? newCount : 0;
    wordCount = (count + bitsPerWord - 1) / bitsPerWord;
    words = wordCount ? std::make_unique<std::atomic<uint64_t>[]>(size_t(wordCount)) : nullptr;
    clear();
}

void ZQ_ChangedParameterSet::mark(int32_t index)
{
    if (index < 0 || index >= count) return;
    words[index / bitsPerWord].fetch_or(uint64_t(1) << (index % bitsPerWord), std::memory_order_release);
}

void ZQ_ChangedParameterSet::clear()
{
    for (int32_t w = 0; w < wordCount; ++w)
        words[w].store(0, std::memory_order_relaxed);
}
