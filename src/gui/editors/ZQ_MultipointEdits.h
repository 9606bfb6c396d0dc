#pragma once
// The edits of multipoint wave sets and wave tables, on the records alone: points inserted and removed in
// every wave at once, bends, spacing and alignment of one wave, whole waves moved, copied and morphed,
// and the table filters. A selection passed along follows the points of the wave it belongs to.
#include "engine/ZQ_MultipointCurveSet.h"
#include "engine/ZQ_MultipointWaveTables.h"
#include "gui/editors/ZQ_MultipointSelection.h"

#include <cstdint>

namespace ZQ_MultipointEdits
{
// Limits the point count to 4..32; true when it was outside.
bool limitPointCount(ZQ_MultipointCurveSet& set);
// Every value into its range, what is not a number to 0.
void limitValues(ZQ_MultipointCurveSet& set);
void limitValues(ZQ_MultipointWaveTables& tables);
// Exchanges two points of a wave with all their fields.
void swapPoints(ZQ_MultipointCurveSet& set, int32_t wave, int32_t a, int32_t b,
                ZQ_MultipointSelection* selection);

// A new point at (x, y) in every wave (the set must have room): the current wave takes y, the others their
// own value at x, so that they keep their shape. The new point alone is selected.
void insertPoint(ZQ_MultipointCurveSet& set, int32_t currentWave, float x, float y, bool oneShot,
                 ZQ_MultipointSelection& selection);
// Point k (1 or more) goes from every wave.
void removePoint(ZQ_MultipointCurveSet& set, int32_t currentWave, int32_t k,
                 ZQ_MultipointSelection& selection);

// Both curvatures of the selected points, or of all 32 entries without a selection.
void setCurvatures(ZQ_MultipointCurveSet& set, int32_t wave, float curvature,
                   const ZQ_MultipointSelection& selection);
// The points after point 0 spaced evenly over the wave.
void distribute(ZQ_MultipointCurveSet& set, int32_t wave);
// Every point at point 0's value.
void flatten(ZQ_MultipointCurveSet& set, int32_t wave);
// The selected points after the first one onto the line from the first selected point to the last (a
// horizontal one from point 0); false (logged) when no selected point is found.
bool lineUp(ZQ_MultipointCurveSet& set, int32_t wave, const ZQ_MultipointSelection& selection);

// Wave `from` taken out and put in at `to`; the waves between shift towards `from`.
void moveWave(ZQ_MultipointCurveSet& set, int32_t from, int32_t to);
void moveWave(ZQ_MultipointWaveTables& tables, int32_t from, int32_t to);
void copyWave(ZQ_MultipointCurveSet& set, int32_t from, int32_t to);
void copyWave(ZQ_MultipointWaveTables& tables, int32_t from, int32_t to);
// The waves strictly between a and b become the entry-wise mix of the two.
void morphWaves(ZQ_MultipointCurveSet& set, int32_t a, int32_t b);
void morphWaves(ZQ_MultipointWaveTables& tables, int32_t a, int32_t b);

// Two passes of a circular smoothing or sharpening filter, the peak restored; and the stretch to -1..1.
void blur(float (&table)[ZQ_MultipointWaveTables::numValues]);
void sharpen(float (&table)[ZQ_MultipointWaveTables::numValues]);
void maximize(float (&table)[ZQ_MultipointWaveTables::numValues]);
} // namespace ZQ_MultipointEdits
