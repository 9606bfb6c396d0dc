#pragma once
// The processor's floating-point control state for one render call: flush-to-zero and
// denormals-are-zero on while the guard lives, the caller's state restored when it ends.
#include <cstdint>

class ZQ_DenormalGuard
{
  public:
    ZQ_DenormalGuard();
    ~ZQ_DenormalGuard();
    ZQ_DenormalGuard(const ZQ_DenormalGuard&) = delete;
    ZQ_DenormalGuard& operator=(const ZQ_DenormalGuard&) = delete;

    // The control word in force now (the MXCSR on x86-64; 0 where there is none).
    static uint32_t currentState();

  private:
    uint32_t saved;
};
