/*
 * Keeps knots in insertion order between the curve's start and end, and works out x order only on
 * request. Adding and removing renumber ids to list positions; moving changes coordinates in
 * place, so the neighbour searches scan the inner knots and sorting works on the caller's copy.
 */
#include "gui/editors/SplineKnotList.h"

#include <algorithm>

SplineCurve curveBetween(const SplineKnot& a, const SplineKnot& b)
{
    return SplineCurve::fromKnots(a.point(), a.outgoing(), b.point(), b.incoming());
}

void SplineKnotList::addKnot(const SplineKnot& knot)
{
    if (count >= capacity) return;
    if (count == 0)
    {
        knots[0] = knot;
        knots[0].isFirst = 1;
        knots[0].id = 0;
        count = 1;
        return;
    }
    SplineKnot& last = knots[size_t(count - 1)];
    // An equal x also goes before the end: with knots at 0 and 1, adding 0.5 puts it at index 1
    // and moves the end to index 2.
    if (knot.x > last.x)
    {
        last.isLast = 0;
        SplineKnot& added = knots[size_t(count)];
        added = knot;
        added.isLast = 1;
        added.id = int16_t(count);
    }
    else
    {
        // The end keeps its place at the end of the list.
        knots[size_t(count)] = last;
        knots[size_t(count)].id = int16_t(count);
        last = knot;
        last.id = int16_t(count - 1);
    }
    ++count;
}

float SplineKnotList::getLength() const
{
    if (count == 0) return 0.0f;
    float largest = knots[0].x;
    for (int32_t i = 1; i < count; ++i)
        largest = std::max(largest, knots[size_t(i)].x);
    return largest - knots[0].x;
}

int32_t SplineKnotList::moveSelected(float dx, float dy)
{
    const int32_t lastIndex = count - 1;
    // The loop leaves both ends' x alone, so these limits hold throughout: with right at 1, a knot
    // at 0.9 moved by 0.3 stops at 1.
    const float left = knots[0].x;
    const float right = knots[size_t(std::max(lastIndex, 0))].x;
    for (int32_t i = 0; i < count; ++i)
    {
        SplineKnot& knot = knots[size_t(i)];
        if (!knot.selected) continue;
        knot.y = std::clamp(knot.y + dy, 0.0f, 1.0f);
        if (i != 0 && i != lastIndex) knot.x = std::clamp(knot.x + dx, left, right);
    }
    return lastIndex;
}

int32_t SplineKnotList::previousKnot(int32_t i) const
{
    if (count < 3) return 0;
    const SplineKnot& knot = knots[size_t(i)];
    int32_t best = 0;
    for (int32_t j = 1; j <= count - 2; ++j)
    {
        if (j == i) continue;
        const float x = knots[size_t(j)].x;
        // List index breaks ties, giving inner knots at the same x a definite order. For x values
        // 0, 0.6, 0.3, 1 the knot before index 3 is index 1.
        const bool before = x < knot.x || (x == knot.x && j < i);
        if (before && x >= knots[size_t(best)].x) best = j;
    }
    return best;
}

int32_t SplineKnotList::nextKnot(int32_t i) const
{
    const SplineKnot& knot = knots[size_t(i)];
    int32_t best = count - 1;
    // Counting down lets the lowest index win a tie, the mirror of previousKnot.
    for (int32_t j = count - 2; j >= 1; --j)
    {
        if (j == i) continue;
        const float x = knots[size_t(j)].x;
        const bool after = x > knot.x || (x == knot.x && j > i);
        if (after && x <= knots[size_t(best)].x) best = j;
    }
    return best;
}

void SplineKnotList::copyFrom(const SplineKnotList& other)
{
    count = other.count;
    knots = other.knots;
}

void SplineKnotList::sortedByX(SplineKnotList& out) const
{
    out.copyFrom(*this);
    // Ids travel with the knots, so a sorted entry still names its position in this list.
    std::sort(out.knots.begin(), out.knots.begin() + count,
              [](const SplineKnot& a, const SplineKnot& b) { return a.x < b.x; });
}

void SplineKnotList::removeKnot(int32_t i)
{
    for (int32_t j = i; j < count - 1; ++j)
    {
        knots[size_t(j)] = knots[size_t(j + 1)];
        knots[size_t(j)].id = int16_t(j);
    }
    knots[size_t(--count)] = SplineKnot{};
}
