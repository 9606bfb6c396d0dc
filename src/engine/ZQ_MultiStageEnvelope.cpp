/*
 * Fills an envelope with its default shape: four set points, then spare points at level 0.
 */
#include "engine/ZQ_MultiStageEnvelope.h"

#include <cstring>

void ZQ_MultiStageEnvelope::setDefault()
{
    std::memset(this, 0, sizeof *this);
    numSegments = 3;
    loopStart = 2;
    loopEnd = 2;
    editorSettings = defaultEditorSettings;
    const float levels[4] = {0.0f, 1.0f, 0.75f, 0.0f};
    const float positions[4] = {0.0f, 2.0f, 7.0f, 12.0f};
    for (int32_t i = 0; i < maxPoint; ++i)
    {
        ZQ_MultiStagePoint& point = points[i];
        // Spare points keep rising in steps of 4: point 4 lies at 16, point 31 at 124.
        point.x = i < 4 ? positions[i] : float(16 + 4 * (i - 4));
        point.level = i < 4 ? levels[i] : 0.0f;
        point.curveX = 0.0f;
        point.curveY = -0.3f;
    }
}
