#pragma once
// The shape of a multi-stage envelope as stored in state texts and presets: the 560-byte "Env" chunk
// (little-endian), shared by the envelope generator and the envelope editor.
#include <cstdint>

struct ZQ_MultiStagePoint
{
    float x;      // time position in envelope units
    float level;  // 0 to 1
    float curveX; // S-curve amount of the segment that starts here, -1 to 1
    float curveY; // bend amount of that segment, -1 to 1
};
static_assert(sizeof(ZQ_MultiStagePoint) == 16);

struct ZQ_MultiStageEnvelope
{
    static constexpr int32_t maxPoint = 32;
    static constexpr int32_t numPoints = maxPoint + 1;
    static constexpr int32_t defaultEditorSettings = 1025; // drag mode 1, time snap 4, level snap off

    int32_t reserved0;
    int32_t numSegments; // index of the last point
    int32_t loopStart;   // point where the loop or sustain begins
    int32_t loopEnd;     // equal to loopStart: a sustain point
    int32_t editorSettings;
    int32_t reserved[3];
    ZQ_MultiStagePoint points[numPoints];

    // The attack, decay, sustain and release shape with the sustain at point 2.
    void setDefault();
};
static_assert(sizeof(ZQ_MultiStageEnvelope) == 560);
