#include "gui/graphics/ZQ_TileCoverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct Tile
{
    float* buffer;
    int32_t stride;
    int32_t rows;
    float sign;

    // One piece of an edge inside one pixel: the part of the pixel right of the piece goes to the pixel,
    // the rest of its height to the next; pieces left of the tile add their height to column 0.
    void addPiece(float xa, float ya, float xb, float yb) const
    {
        const float dy = yb - ya;
        if (dy < 0.0001f) return;
        const float row = std::floor((ya + yb) * 0.5f);
        if (row < 0.0f || row >= float(rows)) return;
        float* cells = buffer + size_t(row) * size_t(stride);
        const float middle = (xa + xb) * 0.5f;
        const float column = std::floor(middle);
        if (column < 0.0f)
        {
            cells[0] += sign * dy;
            return;
        }
        if (column + 1.0f >= float(stride)) return;
        const auto cell = size_t(column) + 1;
        const float right = dy * ((column + 1.0f) - middle);
        cells[cell] += sign * right;
        if (cell + 1 < size_t(stride)) cells[cell + 1] += sign * (dy - right);
    }

    // Cuts the edge at every row and column boundary inside the buffer, from its upper end down. The
    // edge is first cut to the buffer's rows and boundaries outside its columns are not visited, so an
    // edge has at most rows + stride pieces here and all of them count.
    void addEdge(ZQ_Point top, ZQ_Point bottom) const
    {
        const float dxdy = (bottom.x - top.x) / (bottom.y - top.y);
        auto xAt = [&](float y) { return top.x + (y - top.y) * dxdy; };
        float y = std::max(top.y, 0.0f);
        const float yEnd = std::min(bottom.y, float(rows));
        float x = y == top.y ? top.x : xAt(y);
        const float xEnd = yEnd == bottom.y ? bottom.x : xAt(yEnd);
        if (!std::isfinite(x) || !std::isfinite(xEnd)) return;
        const float lastBoundary = float(stride - 1);
        while (yEnd - y > 0.0000001f)
        {
            float nextY = std::min(std::floor(y) + 1.0f, yEnd);
            float nextX = nextY == yEnd ? xEnd : xAt(nextY);
            float boundary = -1.0f;
            if (dxdy > 0.0f && x < lastBoundary)
                boundary = x < 0.0f ? 0.0f : std::floor(x) + 1.0f;
            else if (dxdy < 0.0f && x > 0.0f)
                boundary = x > lastBoundary ? lastBoundary : std::ceil(x) - 1.0f;
            if (boundary >= 0.0f)
            {
                const float crossing = y + (boundary - x) / dxdy;
                if (crossing < nextY)
                {
                    nextY = std::max(crossing, y);
                    nextX = boundary;
                }
            }
            addPiece(x, y, nextX, nextY);
            x = nextX;
            y = nextY;
        }
    }
};
} // namespace

void accumulateCoverage(const ZQ_Point* points, int32_t count, float* buffer, ZQ_Point offset, int32_t stride,
                        int32_t rows)
{
    if (!points || !buffer || count < 2 || stride < 1 || rows < 1) return;
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_Point from(points[i].x + offset.x, points[i].y + offset.y);
        const ZQ_Point& next = points[i + 1 < count ? i + 1 : 0];
        const ZQ_Point to(next.x + offset.x, next.y + offset.y);
        if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
            continue;
        if (from.y == to.y || (from.x >= float(stride) && to.x >= float(stride))) continue;
        // Only the relative sign of the edges matters: the fill takes the absolute value.
        const bool downwards = to.y > from.y;
        const ZQ_Point& top = downwards ? from : to;
        const ZQ_Point& bottom = downwards ? to : from;
        if (top.y >= float(rows) || bottom.y <= 0.0f) continue;
        Tile{buffer, stride, rows, downwards ? -1.0f : 1.0f}.addEdge(top, bottom);
    }
}

float* tileCoverage()
{
    thread_local std::vector<float> cells;
    if (cells.empty()) cells.resize(size_t(tileSize) * size_t(tileStride));
    return cells.data();
}
