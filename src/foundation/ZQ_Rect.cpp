#include "foundation/ZQ_Rect.h"

#include <algorithm>

bool ZQ_Rect::contains(ZQ_Point point) const
{
    return x <= point.x && point.x <= x + w && y <= point.y && point.y <= y + h;
}

bool ZQ_Rect::intersects(const ZQ_Rect& other) const
{
    return other.x <= x + w && x <= other.x + other.w && other.y <= y + h && y <= other.y + other.h;
}

namespace
{
// The new near edge along one axis for an alignment mode, or the old one.
float alignedEdge(int32_t mode, float position, float extent, float reference, float referenceExtent)
{
    switch (mode)
    {
    case 1:
        return reference - extent;
    case 2:
        return reference;
    case 3:
        return reference + (referenceExtent - extent) * 0.5f;
    case 4:
        return reference + referenceExtent - extent;
    case 5:
        return reference + referenceExtent;
    default:
        return position;
    }
}

bool within(float value, float low, float high)
{
    return low <= value && value <= high;
}
} // namespace

void ZQ_Rect::alignTo(const ZQ_Rect& reference, int32_t code)
{
    x = alignedEdge(code / 6, x, w, reference.x, reference.w);
    y = alignedEdge(code % 6, y, h, reference.y, reference.h);
}

int32_t ZQ_Rect::findEditHandle(ZQ_Point point) const
{
    const float size = w > 14.0f && h > 14.0f ? 7.0f : 5.0f;
    const float half = size == 7.0f ? 3.0f : 2.0f;
    if (within(point.x, x + size, x + w - size) && within(point.y, y + size, y + h - size)) return -1;

    const float middleX = x + w * 0.5f - half;
    const float middleY = y + h * 0.5f - half;
    const bool left = within(point.x, x, x + size);
    const bool centre = within(point.x, middleX, middleX + size);
    const bool right = within(point.x, x + w - size, x + w);
    const bool top = within(point.y, y, y + size);
    const bool middle = within(point.y, middleY, middleY + size);
    const bool bottom = within(point.y, y + h - size, y + h);

    // Edges before corners, so a small rectangle's edge handles stay reachable.
    const struct
    {
        bool hit;
        int32_t handle;
    } order[] = {{centre && bottom, 5}, {right && middle, 3}, {left && middle, 7}, {centre && top, 1},
                 {left && top, 0},      {right && top, 2},    {left && bottom, 6}, {right && bottom, 4}};
    for (const auto& candidate : order)
        if (candidate.hit) return candidate.handle;
    return -1;
}

ZQ_Rect unionRect(const ZQ_Rect& a, const ZQ_Rect& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

void intersectRect(ZQ_Rect& a, const ZQ_Rect& b)
{
    if (!a.intersects(b))
    {
        a.w = a.h = 0.0f;
        return;
    }
    const float right = std::min(a.x + a.w, b.x + b.w);
    const float bottom = std::min(a.y + a.h, b.y + b.h);
    a.x = std::max(a.x, b.x);
    a.y = std::max(a.y, b.y);
    a.w = right - a.x;
    a.h = bottom - a.y;
}

void boundingRect(ZQ_Rect& result, const ZQ_Point* points, int32_t count)
{
    if (!points || count < 2) return;
    float left = std::min(points[0].x, points[1].x);
    float right = std::max(points[0].x, points[1].x);
    float top = std::min(points[0].y, points[1].y);
    float bottom = std::max(points[0].y, points[1].y);
    for (int32_t i = 2; i < count; ++i)
    {
        const ZQ_Point& p = points[i];
        if (p.x == pathBreak && p.y == pathBreak) continue;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    result = ZQ_Rect{left, top, right - left, bottom - top};
}
