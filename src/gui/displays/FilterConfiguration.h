#pragma once
// The band types of one EQ Mode value of an EQ display, found by the value's name ("4 Peaks",
// "LP-BP-BP-HP", ...), and the configuration shown when a mode has none.
#include "gui/displays/EQBandType.h"

#include <cstdint>
#include <memory>
#include <vector>

class FilterConfiguration
{
  public:
    // The configuration the name (exact, case-sensitive) stands for, for the mode id; null for a name
    // that has none.
    static std::unique_ptr<FilterConfiguration> forName(int32_t id, const char* name);
    // Low shelf, four peaks, high shelf.
    static const FilterConfiguration& fallback();

    FilterConfiguration(int32_t id, std::vector<EQBandType> types) : id(id), types(std::move(types)) {}

    int32_t getId() const { return id; }
    int32_t getCount() const { return int32_t(types.size()); }
    EQBandType getType(int32_t band) const { return types[size_t(band)]; }

  private:
    int32_t id;
    std::vector<EQBandType> types;
};
