/*
 * Keeps several curves one after another in a single flat array of segments. An end-of-curve flag
 * closes a curve, and a terminator flag marks the first unused slot, so curves are found by
 * scanning flags and no separate counts are stored. Insertions check for room, shift the array up,
 * place the segment and then let updateSegments rejoin the starts. Removals shift down and repair
 * the neighbouring segment and the end flag themselves.
 */
#include "gui/editors/SplineContainer.h"

#include "foundation/ZQ_Log.h"

namespace
{
constexpr int32_t lastSlot = int32_t(SplineContainer::capacity) - 1;
// These two flags describe a place in the array, not the segment, so a segment from elsewhere must
// not bring them in.
constexpr uint8_t placementFlags = SplineSegment::endOfCurveFlag | SplineSegment::terminatorFlag;

// The segment as it enters a container: its own curve, kind and selection, no marks, no extra.
SplineSegment entering(const SplineSegment& segment)
{
    SplineSegment result = segment;
    result.flags = uint8_t(segment.flags & ~placementFlags);
    result.extra = 0;
    return result;
}
} // namespace

SplineContainer::SplineContainer()
{
    segments[0].flags = SplineSegment::terminatorFlag;
}

// The first terminator's index is the count. A full array has no terminator and gives the
// capacity.
int32_t SplineContainer::segmentsUsed() const
{
    for (int32_t i = 0; i <= lastSlot; ++i)
        if (segments[size_t(i)].isTerminator()) return i;
    return int32_t(capacity);
}

int32_t SplineContainer::getCurve(uint32_t n) const
{
    if (n == 0) return 0;
    uint32_t ends = 0;
    // Curve n begins after the nth end flag. With curves of 2 and 3 segments the ends are at 1 and
    // 4, so curve 1 starts at 2; for curve 2 the next slot is 5, which is not below the 5 in use,
    // so the result is -1.
    for (int32_t i = 0; i < lastSlot; ++i)
        if (segments[size_t(i)].isEndOfCurve() && ++ends == n)
        {
            // The curve begins after its predecessor's end, in the used part.
            if (i + 1 < segmentsUsed()) return i + 1;
            break;
        }
    ZQ_STD::logPrintf("SplineContainer::getCurve( %d ) called, but wasn't found!", int(n));
    return -1;
}

int32_t SplineContainer::getNumSegments(uint32_t n) const
{
    const int32_t first = getCurve(n);
    if (first < 0) return 0;
    for (int32_t i = first; i <= lastSlot; ++i)
        if (segments[size_t(i)].isEndOfCurve()) return i - first + 1;
    ZQ_STD::logPrintf("SplineContainer::getNumSegments( %d ) called, found no end!", int(n));
    return int32_t(capacity) - first;
}

float SplineContainer::getCurveLength(uint32_t n) const
{
    const int32_t first = getCurve(n);
    const int32_t count = getNumSegments(n);
    if (first < 0 || count <= 0) return 0.0f;
    // Curves start at x 0, so the last segment's end is the length.
    return segments[size_t(first + count - 1)].curve.end.x;
}

bool SplineContainer::hasRoomFor(const char* message) const
{
    // Moving up with every slot in use would push the last segment out of the array.
    if (uint32_t(segmentsUsed()) + 1 <= maxSegments) return true;
    ZQ_STD::logPrintf("%s", message);
    return false;
}

// Copies from the top down so that a slot is read before it is overwritten. The last slot's
// content is lost, hence the hasRoomFor check beforehand, and slot `from` keeps its old content
// until the caller replaces it.
void SplineContainer::moveUp(int32_t from)
{
    for (int32_t i = lastSlot; i > from; --i)
        segments[size_t(i)] = segments[size_t(i - 1)];
}

// The new curve becomes number 0, and the numbers of the existing curves go up by one.
bool SplineContainer::insertCurve(const SplineSegment& segment)
{
    if (!hasRoomFor("insertCurve: (inNumSegments + segmentsUsed()) > maxSegments")) return false;
    moveUp(0);
    segments[0] = entering(segment);
    segments[0].setEndOfCurve(true);
    updateSegments();
    return true;
}

// The segment goes in second place in curve 0, behind the one in slot 0, which must already be
// there.
bool SplineContainer::insertSegments(const SplineSegment& segment)
{
    if (!hasRoomFor("insertSegments: (inNumSegments + segmentsUsed()) > maxSegments")) return false;
    moveUp(1);
    segments[1] = entering(segment);
    // If curve 0 had a single segment, the new one is now its last and takes over the end flag.
    if (segments[0].isEndOfCurve())
    {
        segments[0].setEndOfCurve(false);
        segments[1].setEndOfCurve(true);
    }
    updateSegments();
    return true;
}

// Neither the joins nor the end flag are repaired here; removePoint does that around the call.
void SplineContainer::removeSegment(int32_t index)
{
    for (int32_t i = index; i < lastSlot; ++i)
        segments[size_t(i)] = segments[size_t(i + 1)];
    // A full container has no terminator: the freed slot must not count as used.
    segments[size_t(lastSlot)] = SplineSegment{};
    segments[size_t(lastSlot)].flags = SplineSegment::terminatorFlag;
}

// Point 0 is the curve's start and point i the end of its segment i - 1, so a curve of 3 segments
// has points 0 to 3. Removals that would empty the curve or change where it starts or ends in x
// are refused.
bool SplineContainer::removePoint(uint32_t n, int32_t i)
{
    const int32_t first = getCurve(n);
    const int32_t count = getNumSegments(n);
    if (first < 0 || i < 0 || i > count) return false;
    if (i == 0)
    {
        const SplineSegment& start = segments[size_t(first)];
        if (start.isEndOfCurve())
        {
            ZQ_STD::logPrintf("Trying to remove start point from very last segment");
            return false;
        }
        // Only a first segment of no width may go: the next one then begins at the same x.
        if (start.curve.start.x != start.curve.end.x)
        {
            ZQ_STD::logPrintf("Trying to remove Point 0 of curve");
            return false;
        }
        removeSegment(first);
        return true;
    }
    const int32_t s = first + i - 1;
    SplineSegment& ending = segments[size_t(s)];
    if (ending.isEndOfCurve())
    {
        ZQ_STD::logPrintf("Trying to remove last point...");
        if (i == 1)
        {
            ZQ_STD::logPrintf("Trying to remove end point from very last segment");
            return false;
        }
        if (ending.curve.end.x != ending.curve.start.x)
        {
            ZQ_STD::logPrintf("Trying to remove last Point of curve with fixed length");
            return false;
        }
        removeSegment(s);
        // The end flag left with the removed segment; without setting it again this curve would
        // run on into the next.
        segments[size_t(s - 1)].setEndOfCurve(true);
        ZQ_STD::logPrintf("Done trying to remove last point...");
        return true;
    }
    // The next segment starts where the removed one started, with its start handle.
    SplineSegment& next = segments[size_t(s + 1)];
    next.curve.start = ending.curve.start;
    next.curve.control1 = ending.curve.control1;
    next.setSelected(SplineSegment::startSelected, ending.isStartSelected());
    // Comes last because the shift overwrites slot s, which `ending` refers to.
    removeSegment(s);
    return true;
}

// Makes a segment begin where its predecessor ends, so callers need to set just the ends. The
// first segment of a curve keeps its own height but is put at x 0.
void SplineContainer::updateSegments()
{
    ZQ_Point start(0.0f, segments[0].curve.start.y);
    for (int32_t i = 0; i <= lastSlot && !segments[size_t(i)].isTerminator(); ++i)
    {
        SplineSegment& segment = segments[size_t(i)];
        segment.setStart(start);
        // The check for the last slot keeps a full array from being read one past its end.
        if (!segment.isEndOfCurve())
            start = segment.curve.end;
        else if (i == lastSlot)
            break;
        else // every curve starts at x = 0 with its own height
            start = {0.0f, segments[size_t(i + 1)].curve.start.y};
    }
}

// Takes the limit along with the segments, so the copied contents stay under the limit they were
// built with.
void SplineContainer::copyFrom(const SplineContainer& other)
{
    maxSegments = other.maxSegments;
    segments = other.segments;
}
