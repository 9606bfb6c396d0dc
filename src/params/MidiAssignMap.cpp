#include "params/MidiAssignMap.h"

#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <cstring>

MidiAssignMap::MidiAssignMap()
    : items(static_cast<MidiAssignItem*>(ZQ_ALLOC(sizeof(MidiAssignItem) * numItems))),
      pages(static_cast<MidiAssignPage*>(ZQ_ALLOC(sizeof(MidiAssignPage) * numPages)))
{
    std::memset(items, 0, sizeof(MidiAssignItem) * numItems);
    std::memset(pages, 0, sizeof(MidiAssignPage) * numPages);
}

MidiAssignMap::~MidiAssignMap()
{
    ZQ_FREE(items);
    ZQ_FREE(pages);
}

void MidiAssignMap::setNumberOfMIDIassigns(int32_t n)
{
    if (uint32_t(n) < uint32_t(numItems))
    {
        count = n;
        return;
    }
    count = maxItems;
    ZQ_STD::logPrintf("error: MidiAssignMap::setNumberOfMIDIassigns, number of assigns is limited to 1024");
}

void MidiAssignMap::buildHeader()
{
    if (headerLength != 0) return;
    headerLength = ZQ_STD::sprintf(headerText, "// %s %s %s\n\n\n", "Global", "MidiCC", "Map");
}

void MidiAssignMap::removeAt(int32_t index)
{
    std::memmove(&items[index], &items[index + 1], sizeof(MidiAssignItem) * size_t(count - index - 1));
    --count;
    std::memset(&items[count], 0, sizeof(MidiAssignItem));
}

void MidiAssignMap::removeParameter(int32_t parameter)
{
    std::lock_guard guard(lock);
    for (int32_t i = 0; i < count;)
    {
        if (items[i].parameter == parameter)
            removeAt(i);
        else
            ++i;
    }
}

void MidiAssignMap::removeItem(const MidiAssignItem* item)
{
    std::lock_guard guard(lock);
    if (item < items || item >= items + count) return;
    removeAt(int32_t(item - items));
}
