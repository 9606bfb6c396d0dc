#pragma once
// What the envelope editor does to a multi-stage envelope record: makes an arriving record safe to edit,
// inserts and removes points with the loop marks following them, and changes the times, levels and bends
// of the points in use. Every operation keeps numSegments within 1..32 and the marks on points in use.
#include "engine/ZQ_MultiStageEnvelope.h"

#include <cstdint>

namespace ZQ_MultiStageEdits
{
inline constexpr float maxTime = 128.0f;

// The value at the nearest of `steps` steps per unit, within 0..highest.
float snapTo(float value, float steps, float highest);
// numSegments into 1..32, the loop marks onto points in use, the loop start not after its end; true
// when anything was out of range.
bool clampToPointsInUse(ZQ_MultiStageEnvelope& envelope);
// A point at the time and level (each clamped to its range) after the last point not later than it;
// it takes over the bends of the point before it. Answers its index, or -1 at 32 segments.
int32_t insertPoint(ZQ_MultiStageEnvelope& envelope, float time, float level);
// Removes a point other than the first while more than one segment is left; true when it did. The
// removed point's data moves to the slot after the new last point.
bool removePoint(ZQ_MultiStageEnvelope& envelope, int32_t index);
// The times of the points in use, multiplied.
void scaleTimes(ZQ_MultiStageEnvelope& envelope, float factor);
void turnUpsideDown(ZQ_MultiStageEnvelope& envelope);
// Times to the nearest 1/unitSnap and levels to the nearest 1/valueSnap; a snap of 0 leaves them.
void quantise(ZQ_MultiStageEnvelope& envelope, float unitSnap, float valueSnap);
// Point i at time i.
void spaceByUnits(ZQ_MultiStageEnvelope& envelope);
// The points at equal steps up to the last point's time; false, and nothing changed, for one segment.
bool spaceEvenly(ZQ_MultiStageEnvelope& envelope);
// The bends of the segment that starts at the point, or of every segment when the index is negative.
void setBends(ZQ_MultiStageEnvelope& envelope, int32_t point, float curveX, float curveY);
} // namespace ZQ_MultiStageEdits
