#include "platform/ZQ_UnloadStatic.h"

#include <atomic>
#include <type_traits>

namespace
{
// Trivially destructible, so that it outlives every static destructor.
std::atomic<ZQ_UnloadStaticEntry*> newest{nullptr};
} // namespace

ZQ_UnloadStaticEntry::ZQ_UnloadStaticEntry(void* object, Destroyer destroyer)
    : object(object), destroyer(destroyer)
{
    next = newest.load();
    while (!newest.compare_exchange_weak(next, this))
    {
    }
}

void ZQ_UnloadStaticEntry::destroyAll()
{
    for (ZQ_UnloadStaticEntry* entry = newest.exchange(nullptr); entry; entry = entry->next)
        entry->destroyer(entry->object);
}

// Runs when the library is unloaded, or at the process's very end: after the static destructors of
// the library and of the host that loaded it.
__attribute__((destructor)) static void destroyUnloadStatics()
{
    ZQ_UnloadStaticEntry::destroyAll();
}

// Nothing of a holder goes with the process's static objects.
static_assert(std::is_trivially_destructible_v<ZQ_UnloadStatic<int>>);
