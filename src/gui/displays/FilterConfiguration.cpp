#include "gui/displays/FilterConfiguration.h"

#include <cstring>
#include <initializer_list>

namespace
{
using T = EQBandType;

struct NamedConfiguration
{
    const char* name;
    std::initializer_list<EQBandType> types;
};

const NamedConfiguration namedConfigurations[] = {
    {"4 Peaks", {T::Peak, T::Peak, T::Peak, T::Peak}},
    {"LS-Peak-Peak-HS", {T::LowShelf, T::Peak, T::Peak, T::HighShelf}},
    {"LS-P-P-P-P-HS", {T::LowShelf, T::Peak, T::Peak, T::Peak, T::Peak, T::HighShelf}},
    {"LP-BP-BP-HP", {T::Lowpass, T::Bandpass, T::Bandpass, T::Highpass}},
    {"4 Bandpasses", {T::Bandpass, T::Bandpass, T::Bandpass, T::Bandpass}},
    {"Panned Bandpasses", {T::Bandpass, T::Bandpass, T::Bandpass, T::Bandpass}},
};
} // namespace

std::unique_ptr<FilterConfiguration> FilterConfiguration::forName(int32_t id, const char* name)
{
    for (const NamedConfiguration& named : namedConfigurations)
        if (name && std::strcmp(named.name, name) == 0)
            return std::make_unique<FilterConfiguration>(id, std::vector<EQBandType>(named.types));
    return nullptr;
}

const FilterConfiguration& FilterConfiguration::fallback()
{
    static const FilterConfiguration configuration(
        -1, {T::LowShelf, T::Peak, T::Peak, T::Peak, T::Peak, T::HighShelf});
    return configuration;
}
