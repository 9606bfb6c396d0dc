#include "foundation/ZQ_SharedWords.h"

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer's own annotation entry.
extern "C" void AnnotateBenignRaceSized(const char* file, int line, const volatile void* address, long size,
                                        const char* description);
#endif

namespace ZQ_STD
{
void declareSharedWords(const void* address, std::size_t bytes, const char* what)
{
#if defined(__SANITIZE_THREAD__)
    if (address != nullptr && bytes > 0)
        AnnotateBenignRaceSized(__FILE__, __LINE__, address, long(bytes), what);
#else
    (void)address;
    (void)bytes;
    (void)what;
#endif
}
} // namespace ZQ_STD
