#include "foundation/ZQ_ResidentMemory.h"

#include <unistd.h>

namespace ZQ_ResidentMemory
{
void touch(void* data, std::size_t bytes)
{
    if (!data || bytes == 0) return;
    static const std::size_t pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    // Volatile: a write of the value just read must still reach the page.
    volatile char* const first = static_cast<char*>(data);
    for (std::size_t at = 0; at < bytes; at += pageSize)
        first[at] = first[at];
    first[bytes - 1] = first[bytes - 1];
}
} // namespace ZQ_ResidentMemory
