#pragma once
// The audio manager's random generator: two multiply-with-carry states shared by all modules
// of one instance, seeded the same for every instance.
#include <cstdint>

class ZQ_InstanceRandom
{
  public:
    // A number in [0, 1) from the low 23 bits of the combined state.
    float next();

  private:
    int32_t z = 0x56CA39;
    int32_t w = 0x3E174BE;
};
