#pragma once
// The parameters whose controls were pressed last, newest first, in a ring of a fixed size.
#include <array>
#include <cstdint>

struct ZQ_ParameterInfo;

class ZQ_RecentParameters
{
  public:
    static constexpr int32_t count = 10;

    void add(const ZQ_ParameterInfo* info) { parameters[size_t(counter++ % count)] = info; }
    // n from 1 (the latest) to count; null when there is none.
    const ZQ_ParameterInfo* get(int32_t n) const
    {
        if (n < 1 || n > count) return nullptr;
        return parameters[size_t(((counter - n) % count + count) % count)];
    }

  private:
    std::array<const ZQ_ParameterInfo*, count> parameters{};
    int32_t counter = 0;
};
