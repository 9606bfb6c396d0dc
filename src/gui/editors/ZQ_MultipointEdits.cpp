/*
 * Edits multipoint curve sets and wave tables in place, with templates over [numWaves][N] rows
 * serving both records. All waves of a set share one point count, so inserting and removing touch
 * every wave, while the selection follows only the current one. Points change places through
 * swapPoints, which keeps position, value and both curvatures together. Apart from limitPointCount
 * and limitValues, the functions expect wave indices and counts that are already in range.
 */
#include "gui/editors/ZQ_MultipointEdits.h"

#include "gui/editors/ZQ_MultipointSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace
{
using Set = ZQ_MultipointCurveSet;
using Tables = ZQ_MultipointWaveTables;
constexpr int32_t numWaves = Set::numWaves;
constexpr int32_t maxPoints = Set::maxPoints;
constexpr int32_t numValues = Tables::numValues;

// A new point stays inside the wave, off its ends.
constexpr float insertLimitLow = 0.001f;
constexpr float insertLimitHigh = 0.999f;
// A line up between two points of one position.
constexpr float tinySpan = 1e-9f;

// The four point arrays, each [numWaves][maxPoints].
template <class Action> void forEachArray(Set& set, Action&& action)
{
    action(set.pointX);
    action(set.pointY);
    action(set.inCurvature);
    action(set.outCurvature);
}

template <int32_t N> void limitRows(float (&rows)[numWaves][N], float low)
{
    // The finite test comes first because std::clamp would let a NaN through. Infinities also
    // become 0 rather than the nearer limit.
    for (auto& row : rows)
        for (float& v : row)
            v = std::isfinite(v) ? std::clamp(v, low, 1.0f) : 0.0f;
}

template <int32_t N> void moveRow(float (&rows)[numWaves][N], int32_t from, int32_t to)
{
    // The rows lie one after another in memory, so a single rotation by one row moves a wave. From
    // 1 to 3, rows 1, 2, 3 become 2, 3, 1; from 3 to 1 they become 3, 1, 2.
    float* first = &rows[0][0];
    if (from < to)
        std::rotate(first + from * N, first + (from + 1) * N, first + (to + 1) * N);
    else if (from > to)
        std::rotate(first + to * N, first + from * N, first + (from + 1) * N);
}

template <int32_t N> void morphRows(float (&rows)[numWaves][N], int32_t lo, int32_t hi)
{
    for (int32_t k = lo + 1; k < hi; ++k)
    {
        // With lo 2 and hi 6, row 3 gets weight 0.25 and row 5 gets 0.75. Equal or adjacent waves
        // never reach this division, as nothing lies between them.
        const float weight = float(k - lo) / float(hi - lo);
        for (int32_t i = 0; i < N; ++i)
            rows[k][i] = rows[lo][i] + (rows[hi][i] - rows[lo][i]) * weight;
    }
}

float peakOf(const float (&table)[numValues])
{
    float peak = 0.0f;
    for (const float v : table)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Two passes of the three-tap circular filter, then the loudest value back at its old size.
void filterTwice(float (&table)[numValues], float outer, float centre)
{
    const float peakBefore = peakOf(table);
    float scratch[numValues];
    const auto pass = [outer, centre](const float(&in)[numValues], float(&out)[numValues])
    {
        // Each output needs its neighbours unfiltered, hence separate input and output arrays.
        // Adding numValues - 1 instead of subtracting 1 keeps the index from going negative at k =
        // 0.
        for (int32_t k = 0; k < numValues; ++k)
            out[k] = outer * in[(k + numValues - 1) % numValues] + centre * in[k] +
                     outer * in[(k + 1) % numValues];
    };
    pass(table, scratch);
    pass(scratch, table);
    const float peakAfter = peakOf(table);
    // A table that is zero throughout has no peak to restore, and the division below would fail.
    if (peakAfter <= 0.0f) return;
    for (float& v : table)
        v *= peakBefore / peakAfter;
}
} // namespace

namespace ZQ_MultipointEdits
{
bool limitPointCount(Set& set)
{
    const int32_t limited = std::clamp(set.numPoints, Set::minPoints, maxPoints);
    const bool changed = limited != set.numPoints;
    set.numPoints = limited;
    return changed;
}

void limitValues(Set& set)
{
    limitRows(set.pointX, 0.0f);
    limitRows(set.pointY, -1.0f);
    limitRows(set.inCurvature, -1.0f);
    limitRows(set.outCurvature, -1.0f);
}

void limitValues(Tables& tables)
{
    limitRows(tables.value, -1.0f);
}

void swapPoints(Set& set, int32_t wave, int32_t a, int32_t b, ZQ_MultipointSelection* selection)
{
    forEachArray(set, [&](float(&rows)[numWaves][maxPoints]) { std::swap(rows[wave][a], rows[wave][b]); });
    if (selection) selection->swap(a, b);
}

void insertPoint(Set& set, int32_t currentWave, float x, float y, bool oneShot,
                 ZQ_MultipointSelection& selection)
{
    if (x > 1.0f) x = insertLimitHigh;
    if (x < 0.0f) x = insertLimitLow;
    const int32_t added = set.numPoints;
    if (added >= maxPoints) return;
    // The other waves' values at x must be read while the old points and count still stand; once
    // the count grows, the new entry would take part in the curve.
    float before[numWaves];
    for (int32_t wave = 0; wave < numWaves; ++wave)
        before[wave] = ZQ_MultipointSegment::waveValueAt(set, wave, x, oneShot);
    selection.clear();
    selection.set(added, true);
    set.numPoints = added + 1;
    // The new entry starts in the slot after the last point and sinks towards its place by swaps.
    // Positions may differ between waves, so it can end at a different index in each; the
    // selection flag follows the current wave's swaps only.
    for (int32_t wave = 0; wave < numWaves; ++wave)
    {
        set.pointX[wave][added] = x;
        set.pointY[wave][added] = wave == currentWave ? std::clamp(y, -1.0f, 1.0f) : before[wave];
        set.inCurvature[wave][added] = set.outCurvature[wave][added] = 0.0f;
        // Point 0 keeps its place.
        for (int32_t k = added; k > 1 && set.pointX[wave][k - 1] > x; --k)
            swapPoints(set, wave, k, k - 1, wave == currentWave ? &selection : nullptr);
    }
}

void removePoint(Set& set, int32_t currentWave, int32_t k, ZQ_MultipointSelection& selection)
{
    const int32_t last = set.numPoints - 1;
    if (k < 1 || k > last || set.numPoints <= Set::minPoints) return;
    // Deselecting first corrects the count. The swaps then carry the cleared flag, along with the
    // point, to the last slot, which drops out of use.
    selection.set(k, false);
    for (int32_t wave = 0; wave < numWaves; ++wave)
        for (int32_t i = k; i < last; ++i)
            swapPoints(set, wave, i, i + 1, wave == currentWave ? &selection : nullptr);
    set.numPoints = last;
}

void setCurvatures(Set& set, int32_t wave, float curvature, const ZQ_MultipointSelection& selection)
{
    // With a selection, flags at or beyond numPoints are ignored; without one, the unused entries
    // are set as well.
    for (int32_t i = 0; i < maxPoints; ++i)
        if (selection.count == 0 || (i < set.numPoints && selection.has(i)))
            set.inCurvature[wave][i] = set.outCurvature[wave][i] = curvature;
}

void distribute(Set& set, int32_t wave)
{
    // The divisor is numPoints, not numPoints - 1, because the wave runs on to an end point at 1
    // that is not stored: 4 points put 1 to 3 at 0.25, 0.5 and 0.75.
    for (int32_t i = 1; i < set.numPoints; ++i)
        set.pointX[wave][i] = float(i) / float(set.numPoints);
}

void flatten(Set& set, int32_t wave)
{
    for (int32_t i = 1; i < set.numPoints; ++i)
        set.pointY[wave][i] = set.pointY[wave][0];
}

bool lineUp(Set& set, int32_t wave, const ZQ_MultipointSelection& selection)
{
    int32_t start = -1, end = -1;
    for (int32_t i = 0; i < set.numPoints; ++i)
        if (selection.has(i))
        {
            if (start < 0) start = i;
            end = i;
        }
    if (start < 0)
    {
        std::printf("damn, havn't found selected start...\n");
        std::printf("damn, havn't found selected end...\n");
        return false;
    }
    const float x0 = set.pointX[wave][start], y0 = set.pointY[wave][start];
    float dx = set.pointX[wave][end] - x0, dy = set.pointY[wave][end] - y0;
    // Keeps the division below from being 0 / 0; a selected point at x0 then simply takes y0.
    if (dx == 0.0f) dx = tinySpan;
    if (start == 0)
    {
        dx = 1.0f;
        dy = 0.0f;
    }
    // For selected points at x 0.2, 0.4 and 0.6, with the outer values 0 and 0.8, the middle one
    // becomes 0.2 * 0.8 / 0.4 = 0.4. Points between them that are not selected keep their values.
    for (int32_t i = start + 1; i < set.numPoints; ++i)
        if (selection.has(i))
            set.pointY[wave][i] = std::clamp(y0 + (set.pointX[wave][i] - x0) * dy / dx, -1.0f, 1.0f);
    return true;
}

void moveWave(Set& set, int32_t from, int32_t to)
{
    forEachArray(set, [&](float(&rows)[numWaves][maxPoints]) { moveRow(rows, from, to); });
}

void moveWave(Tables& tables, int32_t from, int32_t to)
{
    moveRow(tables.value, from, to);
}

void copyWave(Set& set, int32_t from, int32_t to)
{
    forEachArray(set,
                 [&](float(&rows)[numWaves][maxPoints]) { std::copy_n(rows[from], maxPoints, rows[to]); });
}

void copyWave(Tables& tables, int32_t from, int32_t to)
{
    std::copy_n(tables.value[from], numValues, tables.value[to]);
}

void morphWaves(Set& set, int32_t a, int32_t b)
{
    forEachArray(set,
                 [&](float(&rows)[numWaves][maxPoints]) { morphRows(rows, std::min(a, b), std::max(a, b)); });
}

void morphWaves(Tables& tables, int32_t a, int32_t b)
{
    morphRows(tables.value, std::min(a, b), std::max(a, b));
}

void blur(float (&table)[numValues])
{
    // The weights add up to 1, so a constant table stays as it is. A lone 1 among zeros becomes
    // 0.375 with neighbours 0.25 and 0.0625 after two passes, then is scaled back to 1.
    filterTwice(table, 0.25f, 0.5f);
}

void sharpen(float (&table)[numValues])
{
    // Negative outer weights enlarge differences between neighbours. The weights add up to 0.6, so
    // a constant table shrinks to 0.36 of its size until the peak is restored.
    filterTwice(table, -0.1f, 0.8f);
}

void maximize(float (&table)[numValues])
{
    const auto [low, high] = std::minmax_element(std::begin(table), std::end(table));
    // Copied out because the iterators point into the table that the loop rewrites.
    const float lo = *low, hi = *high;
    // A flat table has no range to stretch and stays unchanged; the negated test also stops when
    // the difference is NaN.
    if (!(hi - lo > 0.0f)) return;
    // Centres the range before scaling it: for values from -0.2 to 0.6 the middle is 0.2, so 0.6
    // becomes 0.4 * 2 / 0.8 = 1.
    for (float& v : table)
        v = (v - (lo + hi) * 0.5f) * 2.0f / (hi - lo);
}
} // namespace ZQ_MultipointEdits
