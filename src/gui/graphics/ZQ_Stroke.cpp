/*
 * Turns polylines into polygons that can be filled, and answers distance questions about paths.
 * optimizePath thins a polyline in place, judging deviation with offsetToSegment.
 * makeStrokeOutline walks a path with any bends, letting joinSide add the points of each bend to a
 * left and a right list, which it then joins into one outline. makeOutlinePath instead writes a
 * fixed number of points to computed slots, with caps at both ends. The small vector helpers at
 * the top serve all of them.
 */
#include "gui/graphics/ZQ_Stroke.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_Geometry.h"

#include <cmath>
#include <vector>

namespace
{
bool same(ZQ_Point a, ZQ_Point b)
{
    // The comparison is exact, so a path counts as closed only if its last point repeats the first
    // without rounding differences.
    return a.x == b.x && a.y == b.y;
}

ZQ_Point plus(ZQ_Point a, ZQ_Point b)
{
    return {a.x + b.x, a.y + b.y};
}

ZQ_Point minus(ZQ_Point a, ZQ_Point b)
{
    return {a.x - b.x, a.y - b.y};
}

ZQ_Point times(ZQ_Point a, float f)
{
    return {a.x * f, a.y * f};
}

float length(ZQ_Point a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

// The direction scaled to the length; a zero direction stays zero.
ZQ_Point scaledTo(ZQ_Point direction, float size)
{
    const float l = length(direction);
    return l > 0.0f ? times(direction, size / l) : ZQ_Point();
}

// Left of the direction of travel from a to b, of length w.
ZQ_Point normalOf(ZQ_Point a, ZQ_Point b, float w)
{
    // Travel along +x gives (0, w). Coincident points give a zero normal.
    return scaledTo({-(b.y - a.y), b.x - a.x}, w);
}

// The points one side of a join adds: the intersection of the two offset segments on the inner side of
// the bend; on the outer side the intersection, or a bevel of three points where the bend is sharp.
// Answers whether the offset lines met.
bool joinSide(ZQ_Point a, ZQ_Point b, ZQ_Point e, ZQ_Point s1, ZQ_Point s2, float w,
              std::vector<ZQ_Point>& side)
{
    ZQ_Point meet;
    const int32_t result = vec2RayIntersect(plus(a, s1), plus(b, s1), plus(b, s2), plus(e, s2), meet);
    if (result == 0) return false;
    const ZQ_Point turn = minus(s1, s2);
    // The squared length of turn grows with the bend: 2 w * w at 90 degrees keeps the mitre, while
    // beyond 120 degrees it exceeds 3 w * w. There the mitre tip would lie more than 2 w from b,
    // so a point at distance w towards it takes its place.
    if (result == 2 && turn.x * turn.x + turn.y * turn.y > 3.0f * w * w)
    {
        side.push_back(plus(b, s1));
        side.push_back(plus(b, scaledTo(minus(meet, b), w)));
        side.push_back(plus(b, s2));
    }
    else
        side.push_back(meet);
    return true;
}
} // namespace

ZQ_Point offsetToSegment(ZQ_Point p, ZQ_Point a, ZQ_Point b)
{
    const ZQ_Point ab = minus(b, a);
    const float squared = ab.x * ab.x + ab.y * ab.y;
    if (squared == 0.0f) return minus(p, a);
    // f is the position of the foot along a-b, 0 at a and 1 at b. For a (0, 0), b (10, 0) and p
    // (4, 3) it is 0.4 and the answer is (0, 3); outside 0 to 1 the nearer end counts.
    const float f = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / squared;
    if (f > 1.0f) return minus(p, b);
    if (f < 0.0f) return minus(p, a);
    return minus(p, plus(a, times(ab, f)));
}

int32_t optimizePath(ZQ_Point* p, int32_t n, float minDistance, float minDeviation)
{
    if (n == 2 && same(p[0], p[1])) return 1;
    if (n <= 2) return n;
    ZQ_Point last = p[0];
    // kept never passes i, so writing into the same array does not overwrite points still to be
    // read.
    int32_t kept = 1;
    for (int32_t i = 1; i < n;)
    {
        if (std::isnan(p[i].x) || std::isnan(p[i].y)) ZQ_STD::logPrintf("optimizePath %d is NaN", i);
        // In A B C A D, with A the last point kept, this goes straight on to D. The test on i
        // keeps p[i + 2] inside the array.
        if (i < n - 2 && same(p[i + 2], last))
        {
            i += 3; // out and back
            continue;
        }
        if (i != n - 1 && same(p[i + 1], last))
        {
            i += 2;
            continue;
        }
        // The last point is kept below when it differs from the last one kept.
        if (i < n - 1)
        {
            const ZQ_Point away = minus(p[i], last);
            // A point must pass both tests to stay. With last (0, 0), p[i] (5, 0.1), p[i + 1] (10,
            // 0) and minDeviation 0.5, it is dropped, as it lies only 0.1 off the line.
            if (away.x * away.x + away.y * away.y >= minDistance * minDistance &&
                length(offsetToSegment(p[i], last, p[i + 1])) >= minDeviation)
            {
                p[kept++] = p[i];
                last = p[i];
            }
        }
        ++i;
    }
    if (!same(p[n - 1], last)) p[kept++] = p[n - 1];
    return kept;
}

bool makeStrokeOutline(const ZQ_Point* p, int32_t n, float w, ZQ_Point* outline, int32_t capacity,
                       int32_t& outlineCount)
{
    outlineCount = 0;
    // True with a count of 0 means there is nothing to draw; only false reports a lack of room.
    if (n < 2) return true;
    const bool closed = same(p[0], p[n - 1]);
    // A closed stroke walks on to p[1], so that the join at p[0] is built like the others.
    auto at = [&](int32_t i) { return i < n ? p[i] : p[1]; };
    // For A B C A, n is 4 and walked is 5, so the last join is the one at A, between C and B.
    const int32_t walked = closed ? n + 1 : n;
    // The lists keep their memory between calls on a thread, so they must be emptied each time.
    thread_local std::vector<ZQ_Point> left, right;
    left.clear();
    right.clear();
    ZQ_Point normal = normalOf(p[0], p[1], w);
    if (!closed)
    {
        left.push_back(plus(p[0], normal));
        right.push_back(minus(p[0], normal));
    }
    // a is the last point accepted as a join. When a point is skipped it stays put, and the next
    // segment is measured from it.
    ZQ_Point a = p[0];
    for (int32_t i = 1; i + 1 < walked; ++i)
    {
        const ZQ_Point b = at(i);
        const ZQ_Point e = at(i + 1);
        if (length(minus(a, b)) < 0.1f)
        {
            ZQ_STD::logPrintf("pretty close points");
            continue;
        }
        if (length(minus(a, e)) < 0.01f)
        {
            ZQ_STD::logPrintf("pretty close spike");
            continue;
        }
        const ZQ_Point s1 = normalOf(a, b, w);
        const ZQ_Point s2 = normalOf(b, e, w);
        joinSide(a, b, e, s1, s2, w, left);
        // The right side uses the mirrored normals. Only its result moves a and normal on; if its
        // offset lines do not meet, b is passed over.
        if (joinSide(a, b, e, times(s1, -1.0f), times(s2, -1.0f), w, right))
        {
            a = b;
            normal = s2;
        }
    }
    if (closed)
    {
        if (left.empty() || right.empty()) return true;
        // Each ring repeats its first point to close itself. The break goes after the left ring,
        // before the right one is written backwards.
        left.push_back(left.front());
        left.push_back({pathBreak, pathBreak});
        right.push_back(right.front());
    }
    else
    {
        // normal belongs to the last accepted segment, so the end is squared off to match it. A
        // stroke from (0, 0) to (10, 0) with w 1 becomes (0, 1), (10, 1), (10, -1), (0, -1).
        left.push_back(plus(p[n - 1], normal));
        right.push_back(minus(p[n - 1], normal));
    }
    const auto total = int32_t(left.size() + right.size());
    // The size is checked before the first write, so a refused outline leaves the destination
    // untouched.
    if (total > capacity) return false;
    int32_t k = 0;
    for (const ZQ_Point& point : left)
        outline[k++] = point;
    for (auto point = right.rbegin(); point != right.rend(); ++point)
        outline[k++] = *point;
    outlineCount = total;
    return true;
}

void makeOutlinePath(const ZQ_Point* p, int32_t n, float w, ZQ_Point* destination, int32_t capacity,
                     int32_t& outlineCount)
{
    outlineCount = 0;
    if (capacity < 2 * n + 6)
    {
        ZQ_STD::logPrintf("too many points in outline path!");
        return;
    }
    if (n < 2) return;
    constexpr float diagonal = 0.70710677f;
    ZQ_Point* out = destination;
    // Start cap, pointing back along the path.
    const ZQ_Point back = scaledTo(minus(p[0], p[1]), w);
    const ZQ_Point startLeft = normalOf(p[0], p[1], w);
    out[0] = plus(p[0], back);
    out[1] = plus(p[0], times(plus(back, startLeft), diagonal));
    out[2] = plus(p[0], startLeft);
    out[2 * n + 4] = minus(p[0], startLeft);
    out[2 * n + 5] = plus(p[0], times(minus(back, startLeft), diagonal));
    // Interior points, offset along the normal of their chord.
    for (int32_t k = 1; k + 1 < n; ++k)
    {
        // The left side fills slots 3 to n and the right side 2n + 3 down to n + 6, so the ring
        // runs on unbroken. For n 3 the middle point takes slots 3 and 9 of 12. If both neighbours
        // coincide, the offset is zero and both sides fall on p[k].
        const ZQ_Point offset = normalOf(p[k - 1], p[k + 1], w);
        out[2 + k] = plus(p[k], offset);
        out[2 * n + 4 - k] = minus(p[k], offset);
    }
    // End cap, pointing forwards.
    const ZQ_Point ahead = scaledTo(minus(p[n - 1], p[n - 2]), w);
    const ZQ_Point endLeft = normalOf(p[n - 2], p[n - 1], w);
    out[n + 1] = plus(p[n - 1], endLeft);
    out[n + 2] = plus(p[n - 1], times(plus(ahead, endLeft), diagonal));
    out[n + 3] = plus(p[n - 1], ahead);
    out[n + 4] = plus(p[n - 1], times(minus(ahead, endLeft), diagonal));
    out[n + 5] = minus(p[n - 1], endLeft);
    outlineCount = 2 * n + 6;
}

void findNearestPathSegments(ZQ_Point query, const ZQ_Point* path, int32_t n, ZQ_Point* segments,
                             int32_t& segmentCount)
{
    segmentCount = 0;
    if (!path)
    {
        ZQ_STD::logPrintf("NULL? Why would you do that?!");
        return;
    }
    if (n <= 0)
    {
        ZQ_STD::logPrintf("numberOfPointsInPath = 0? Why would you do that?!");
        ZQ_STD::logPrintf("no points in path found!");
        return;
    }
    if (n < 2) return;
    int32_t nearest = 0;
    float best = length(minus(path[0], query));
    for (int32_t i = 1; i < n; ++i)
    {
        const float distance = length(minus(path[i], query));
        // Distances are taken to the path's points, not to the lines between them; on a tie the
        // earlier point stays.
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    auto add = [&](int32_t from, int32_t to)
    {
        // segments needs room for four points. At either end of the path the nearest point comes
        // first in its pair; for an interior point it comes second in both.
        segments[2 * segmentCount] = path[from];
        segments[2 * segmentCount + 1] = path[to];
        ++segmentCount;
    };
    if (nearest == 0)
        add(0, 1);
    else if (nearest == n - 1)
        add(n - 1, n - 2);
    else
    {
        add(nearest - 1, nearest);
        add(nearest + 1, nearest);
    }
}
