#include "platform/ZQ_FloatControl.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

namespace
{
constexpr uint32_t flushToZero = 0x8000;
constexpr uint32_t denormalsAreZero = 0x0040;
} // namespace

ZQ_DenormalGuard::ZQ_DenormalGuard() : saved(_mm_getcsr())
{
    _mm_setcsr(saved | flushToZero | denormalsAreZero);
}

ZQ_DenormalGuard::~ZQ_DenormalGuard()
{
    _mm_setcsr(saved);
}

uint32_t ZQ_DenormalGuard::currentState()
{
    return _mm_getcsr();
}
#else
// Other processors keep their default handling of denormals.
ZQ_DenormalGuard::ZQ_DenormalGuard() : saved(0) {}
ZQ_DenormalGuard::~ZQ_DenormalGuard() = default;

uint32_t ZQ_DenormalGuard::currentState()
{
    return 0;
}
#endif
