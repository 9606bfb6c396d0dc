#pragma once
// The point waves of a multipoint wave set as stored in state texts and presets: the 8196-byte "Curve"
// chunk (little-endian, no header). Sixteen waves share one point count; point i of wave w lies at index
// w * maxPoints + i of each array.
#include <cstdint>

struct ZQ_MultipointCurveSet
{
    static constexpr int32_t numWaves = 16;
    static constexpr int32_t maxPoints = 32;
    static constexpr int32_t minPoints = 4;

    float pointX[numWaves][maxPoints];       // 0 to 1 of the wave's length, ascending within a wave
    float pointY[numWaves][maxPoints];       // -1 (top) to 1 (bottom)
    float inCurvature[numWaves][maxPoints];  // -1 to 1, bend of the segment ending at the point
    float outCurvature[numWaves][maxPoints]; // -1 to 1, bend of the segment starting at the point
    int32_t numPoints;                       // 4 to 32, the same for every wave
};
static_assert(sizeof(ZQ_MultipointCurveSet) == 8196);
