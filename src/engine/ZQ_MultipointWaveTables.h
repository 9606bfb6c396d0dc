#pragma once
// The sixteen wave tables of a multipoint wave set as stored in state texts and presets: the 8192-byte
// "Wavetables" chunk of 128 values a wave, -1 to 1 (little-endian, no header).
#include <cstdint>

struct ZQ_MultipointWaveTables
{
    static constexpr int32_t numWaves = 16;
    static constexpr int32_t numValues = 128;

    float value[numWaves][numValues];
};
static_assert(sizeof(ZQ_MultipointWaveTables) == 8192);
