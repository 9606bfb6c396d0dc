/*
 * Edits an envelope record in place. numSegments is also the index of the last point in use, so
 * loops over the points include it. clampToPointsInUse has to come first for a record of unknown
 * content, because the other edits index the points by that count. Insertion and removal also
 * shift the loop marks.
 */
#include "gui/editors/ZQ_MultiStageEdits.h"

#include <algorithm>
#include <cmath>

namespace ZQ_MultiStageEdits
{
float snapTo(float value, float steps, float highest)
{
    // Adding 0.5 before truncating rounds to the nearest step: 0.3 at 4 steps gives 1.7, cut to 1,
    // hence 0.25. steps must not be 0.
    return std::clamp(std::trunc(value * steps + 0.5f) / steps, 0.0f, highest);
}

bool clampToPointsInUse(ZQ_MultiStageEnvelope& envelope)
{
    const ZQ_MultiStageEnvelope arrived = envelope;
    // Each limit relies on the value settled just before it: 4 segments with marks 6 and 9 end
    // with both marks at 4.
    envelope.numSegments = std::clamp(envelope.numSegments, 1, ZQ_MultiStageEnvelope::maxPoint);
    envelope.loopEnd = std::clamp(envelope.loopEnd, 0, envelope.numSegments);
    envelope.loopStart = std::clamp(envelope.loopStart, 0, envelope.loopEnd);
    return envelope.numSegments != arrived.numSegments || envelope.loopStart != arrived.loopStart ||
           envelope.loopEnd != arrived.loopEnd;
}

int32_t insertPoint(ZQ_MultiStageEnvelope& envelope, float time, float level)
{
    const int32_t last = envelope.numSegments;
    if (last >= ZQ_MultiStageEnvelope::maxPoint) return -1;
    time = std::clamp(time, 0.0f, maxTime);
    // The search starts at 1 so that point 0 stays first; points at an equal time stay ahead of
    // the new one.
    int32_t at = 1;
    while (at <= last && envelope.points[at].x <= time)
        ++at;
    std::copy_backward(envelope.points + at, envelope.points + last + 1, envelope.points + last + 2);
    envelope.points[at] = envelope.points[at - 1];
    envelope.points[at].x = time;
    envelope.points[at].level = std::clamp(level, 0.0f, 1.0f);
    if (envelope.loopStart >= at) ++envelope.loopStart;
    if (envelope.loopEnd >= at) ++envelope.loopEnd;
    ++envelope.numSegments;
    return at;
}

bool removePoint(ZQ_MultiStageEnvelope& envelope, int32_t index)
{
    const int32_t last = envelope.numSegments;
    if (index <= 0 || index > last || last <= 1) return false;
    std::rotate(envelope.points + index, envelope.points + index + 1, envelope.points + last + 1);
    if (index < envelope.loopStart) --envelope.loopStart;
    // Removing the loop end pulls it back one point, while a removed loop start leaves its index
    // to the following point. With both marks on 3, removing 3 gives start 3 and end 2, so the
    // start must follow to 2.
    if (index <= envelope.loopEnd) --envelope.loopEnd;
    if (envelope.loopEnd < envelope.loopStart) envelope.loopStart = envelope.loopEnd;
    --envelope.numSegments;
    return true;
}

void scaleTimes(ZQ_MultiStageEnvelope& envelope, float factor)
{
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
        envelope.points[i].x *= factor;
}

void turnUpsideDown(ZQ_MultiStageEnvelope& envelope)
{
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
        envelope.points[i].level = 1.0f - envelope.points[i].level;
}

void quantise(ZQ_MultiStageEnvelope& envelope, float unitSnap, float valueSnap)
{
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
    {
        ZQ_MultiStagePoint& point = envelope.points[i];
        if (unitSnap > 0.0f) point.x = snapTo(point.x, unitSnap, maxTime);
        if (valueSnap > 0.0f) point.level = snapTo(point.level, valueSnap, 1.0f);
    }
}

void spaceByUnits(ZQ_MultiStageEnvelope& envelope)
{
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
        envelope.points[i].x = float(i);
}

bool spaceEvenly(ZQ_MultiStageEnvelope& envelope)
{
    const int32_t last = envelope.numSegments;
    if (last <= 1) return false;
    // Taken before the loop overwrites the last time: 3 segments ending at 6 give 0, 2, 4, 6.
    const float step = envelope.points[last].x / float(last);
    for (int32_t i = 0; i <= last; ++i)
        envelope.points[i].x = float(i) * step;
    return true;
}

void setBends(ZQ_MultiStageEnvelope& envelope, int32_t point, float curveX, float curveY)
{
    const int32_t first = point < 0 ? 0 : point;
    // The last point starts no segment, so its index gives an empty range.
    const int32_t end = point < 0 ? envelope.numSegments : std::min(point + 1, envelope.numSegments);
    for (int32_t i = first; i < end; ++i)
    {
        envelope.points[i].curveX = curveX;
        envelope.points[i].curveY = curveY;
    }
}
} // namespace ZQ_MultiStageEdits
