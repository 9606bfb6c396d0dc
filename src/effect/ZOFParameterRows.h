#pragma once
// The delay engine's and the lines' parameter tables are written as rows (key, name, type, range,
// default, flags, value-name list); these build the records from the rows and answer the look-ups.
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The type column's shorthands: integer, float and meter parameters.
namespace ZOFRowTypes
{
inline constexpr int32_t I = ZQ_PARAM_INTEGER;
inline constexpr int32_t F = ZQ_PARAM_FLOAT;
inline constexpr int32_t M = ZQ_PARAM_METER;
} // namespace ZOFRowTypes

template <size_t N> int32_t listValueNames(const ZQ_ValueName (&names)[N], const ZQ_ValueName** out)
{
    *out = names;
    return int32_t(N);
}

// The records of `rows`; `finish` adds what a table has beyond its rows (sort keys, aliases).
template <class Row, size_t N, class Finish = void (*)(std::array<ZQ_ParameterInfo, N>&)>
std::array<ZQ_ParameterInfo, N> buildParameterRecords(
    const Row (&rows)[N], Finish finish = [](std::array<ZQ_ParameterInfo, N>&) {})
{
    std::array<ZQ_ParameterInfo, N> built{};
    for (size_t i = 0; i < N; ++i)
        makeParameterInfo(&built[i], rows[i].key, rows[i].name, rows[i].type, rows[i].minimum,
                          rows[i].maximum, rows[i].defaultValue)
            ->flags = rows[i].flags;
    finish(built);
    for (const ZQ_ParameterInfo& info : built)
        assertModSourceIsInteger(&info);
    return built;
}

template <size_t N>
const ZQ_ParameterInfo* parameterRecord(const std::array<ZQ_ParameterInfo, N>& records, int32_t index)
{
    return index >= 0 && size_t(index) < N ? &records[size_t(index)] : nullptr;
}

// The value names of row `index` through the table's `namesOf`; none outside the table.
template <class Row, size_t N, class NamesOf>
int32_t rowValueNames(const Row (&rows)[N], int32_t index, const ZQ_ValueName** out, NamesOf namesOf)
{
    if (index < 0 || size_t(index) >= N)
    {
        *out = nullptr;
        return 0;
    }
    return namesOf(rows[index].names, out);
}
