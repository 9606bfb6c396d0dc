#include "foundation/ZQ_ObjectHost.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
int32_t growthStep(int32_t capacity)
{
    if (capacity < 100) return 10;
    if (capacity < 1000) return 100;
    if (capacity < 10000) return 1000;
    if (capacity < 100000) return 10000;
    return 0;
}
} // namespace

ZQ_ObjectHost::ZQ_ObjectHost(int32_t capacity) : capacity(capacity)
{
    if (capacity > 0)
    {
        table = static_cast<Entry*>(ZQ_ALLOC(sizeof(Entry) * capacity));
        std::fill_n(table, capacity, Entry{nullptr, 0});
    }
}

ZQ_ObjectHost::~ZQ_ObjectHost()
{
    for (int32_t i = 0; i < count; ++i)
    {
        ZQ_Object* object = table[i].object;
        object->receiveMessage(nullptr, ZQ_Message_HostGone, 0, this);
        ZQ_STD::logPrintf("Object still alive while shutting down: %s", object->getName());
    }
    if (table) ZQ_FREE(table);
}

void ZQ_ObjectHost::setName(const char* newName)
{
    std::strncpy(name, newName, nameSize - 1);
    name[nameSize - 1] = 0;
}

void ZQ_ObjectHost::registerObject(ZQ_Object* object)
{
    if (count >= capacity - 1)
    {
        std::printf("Number of Objects exceeded %d. Please increase initial size in ZQ_Host!\n", capacity);
        grow();
    }
    // Past the last growth step the table stays as it is; never write beyond it.
    if (count < capacity) table[count++] = Entry{object, object->getMessageMask()};
}

void ZQ_ObjectHost::grow()
{
    const int32_t step = growthStep(capacity);
    if (step == 0) return;
    const int32_t newCapacity = capacity + step;
    Entry* newTable = static_cast<Entry*>(ZQ_ALLOC(sizeof(Entry) * newCapacity));
    std::fill_n(newTable, newCapacity, Entry{nullptr, 0});
    std::copy_n(table, count, newTable);
    if (table) ZQ_FREE(table);
    table = newTable;
    capacity = newCapacity;
}

void ZQ_ObjectHost::unregisterObject(ZQ_Object* object)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (table[i].object != object) continue;
        // While a broadcast walks the table the entry only becomes empty, so that moving the last entry
        // into the gap cannot make the walk skip an object that is still registered.
        if (broadcastDepth > 0)
            table[i] = Entry{nullptr, 0};
        else
            removeEntry(i);
        break;
    }
    object->host = nullptr;
}

void ZQ_ObjectHost::removeEntry(int32_t index)
{
    table[index] = table[--count];
    table[count] = Entry{nullptr, 0};
}

void ZQ_ObjectHost::broadcast(ZQ_Object* sender, int32_t mask, int32_t message, int32_t param, void* data)
{
    // Receivers may register or unregister while this runs, so table and count are read afresh each time:
    // objects registered meanwhile receive the message too, objects unregistered before their turn do not.
    ++broadcastDepth;
    for (int32_t i = 0; i < count; ++i)
    {
        const Entry entry = table[i];
        if (entry.object && entry.object != sender && (mask == 0 || (entry.mask & mask) != 0))
            entry.object->receiveMessage(sender, message, param, data);
    }
    if (broadcastDepth.fetch_sub(1) > 1) return;
    for (int32_t i = count - 1; i >= 0; --i)
        if (!table[i].object) removeEntry(i);
}
