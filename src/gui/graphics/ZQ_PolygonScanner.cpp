#include "gui/graphics/ZQ_PolygonScanner.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Rect.h"
#include "gui/graphics/PathShader.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Below, "lines" are the scanned rows (or columns) and "x" runs along a line; for columns every point,
// size and clip value has its x and y exchanged first.
namespace
{
struct RasterEdge
{
    float ax, ay;    // upper end (smaller y)
    float bx, by;    // lower end
    float direction; // +1 where the polygon runs downwards, -1 upwards
    float x;         // where the edge meets the top of the line being scanned, while active
    float slope;     // signed height per unit of x
    uint8_t vertical;
    uint8_t active;
    uint8_t finished;
};

// Accumulator entries a segment wrote on the current line, first to last.
struct WrittenCells
{
    int32_t from, to;
};

constexpr int32_t groupSize = 4;
constexpr int32_t minimumAccumulators = 4096;

// Per thread, so that fills on different threads never share them; made on a thread's first fill.
// The accumulators grow to the longest line met.
struct ScanScratch
{
    std::vector<RasterEdge> edges;
    std::vector<float> area;  // partial coverage inside a pixel
    std::vector<float> carry; // signed height that applies to every pixel to the right
    // Each edge adds at most one segment to a line.
    std::vector<WrittenCells> written;
};

ScanScratch& scratch()
{
    thread_local ScanScratch areas;
    if (areas.edges.empty())
    {
        areas.edges.resize(maxRasterEdges);
        areas.area.resize(minimumAccumulators);
        areas.carry.resize(minimumAccumulators);
        areas.written.resize(maxRasterEdges);
    }
    return areas;
}

bool isBreak(const ZQ_Point& point)
{
    return point.x == pathBreak && point.y == pathBreak;
}

// A float position as an int, held well inside int's range.
int32_t clampToInt(float value)
{
    if (!(value > -1.0e9f)) return -1000000000;
    return value < 1.0e9f ? int32_t(value) : 1000000000;
}

// The normal mode's blend of one colour at one coverage: what it adds to each byte and how much of the
// pixel it keeps.
struct CoverageBlend
{
    CoverageBlend(const ZQ_Colour& colour, float cov)
        : alpha(uint32_t(cov)), keep(255u - alpha), red(truncToByte(colour.getRed() * cov)),
          green(truncToByte(colour.getGreen() * cov)), blue(truncToByte(colour.getBlue() * cov))
    {
    }
    uint32_t over(uint32_t pixel, int32_t shift, uint32_t added) const
    {
        return std::min(scaleByte((pixel >> shift) & 0xFFu, keep) + added, 255u) << shift;
    }
    uint32_t apply(uint32_t pixel) const
    {
        return over(pixel, 0, blue) | over(pixel, 8, green) | over(pixel, 16, red) | over(pixel, 24, alpha);
    }
    uint32_t alpha, keep, red, green, blue;
};

class Scan
{
  public:
    Scan(const ZQ_ScanSetup& setup, ScanScratch& areas) : setup(setup), areas(areas)
    {
        const bool c = setup.columns;
        lineLength = c ? setup.height : setup.width;
        numLines = c ? setup.width : setup.height;
        clipLeft = c ? setup.y0 : setup.x0;
        clipTop = c ? setup.x0 : setup.y0;
        clipRight = c ? setup.y1 : setup.x1;
        clipBottom = c ? setup.x1 : setup.y1;
        ox = c ? setup.originY : setup.originX;
        oy = c ? setup.originX : setup.originY;
        s = setup.scale;
    }

    bool run(const ZQ_Point* points, int32_t count);

  private:
    ZQ_Point scanPoint(const ZQ_Point& point) const
    {
        return setup.columns ? ZQ_Point(point.y, point.x) : point;
    }
    uint32_t& pixel(int32_t line, int32_t at) const
    {
        return setup.columns ? setup.pixels[size_t(at) * size_t(setup.stride) + size_t(line)]
                             : setup.pixels[size_t(line) * size_t(setup.stride) + size_t(at)];
    }
    void buildEdges(const ZQ_Point* points, int32_t count);
    void addEdge(ZQ_Point a, ZQ_Point b, int32_t index);
    void activate(float y);
    void walkLine(int32_t line);
    void processGroup(const int32_t* group, int32_t members, int32_t line);
    void addSegment(const RasterEdge& edge, float from, float to, float u);
    void noteWritten(int32_t from, int32_t to);
    void composite(int32_t line, const ZQ_Colour& colour);
    void compositeCell(int32_t line, int32_t j, float cov, const ZQ_Colour& colour);
    void compositeRun(int32_t line, int32_t from, int32_t to, float sum, const ZQ_Colour& colour);
    void clearLine(int32_t line);

    const ZQ_ScanSetup& setup;
    ScanScratch& areas;
    int32_t lineLength, numLines;
    int32_t clipLeft, clipTop, clipRight, clipBottom;
    float ox, oy, s;
    int32_t numEdges = 0;
    int32_t firstOpen = 0;
    bool dropped = false;
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
    int32_t limit = 0; // accumulator entries in use
    // Per line.
    bool contributed = false;
    float largestX = 0.0f;
    float startCarry = 0.0f;
    int32_t numWritten = 0;
    float a255 = 0.0f; // the line's colour's alpha, 0 to 255
    // Per fill.
    bool direct = false;
    bool alphaMode = false;
};

void Scan::addEdge(ZQ_Point a, ZQ_Point b, int32_t index)
{
    RasterEdge edge{};
    edge.ax = s * a.x + ox;
    edge.ay = s * a.y + oy;
    edge.bx = s * b.x + ox;
    edge.by = s * b.y + oy;
    if (!std::isfinite(edge.ax) || !std::isfinite(edge.ay) || !std::isfinite(edge.bx) ||
        !std::isfinite(edge.by))
    {
        // Reported and left out: a non-numeric edge has no area.
        ZQ_STD::logPrintf("numSegments %d", numEdges);
        ZQ_STD::logPrintf("i %d", index);
        ZQ_STD::logPrintf("A.x %.7f", double(edge.ax));
        ZQ_STD::logPrintf("A.y %.7f", double(edge.ay));
        ZQ_STD::logPrintf("B.x %.7f", double(edge.bx));
        ZQ_STD::logPrintf("B.y %.7f", double(edge.by));
        const float edgeHeight = edge.by - edge.ay;
        if (std::isnan(edgeHeight)) ZQ_STD::logPrintf("height NaN");
        ZQ_STD::logPrintf("height %f", double(edgeHeight));
        return;
    }
    const float extent = std::fabs(edge.ax - edge.bx);
    totalWidth += extent;
    if (edge.ay == edge.by) return;
    edge.direction = 1.0f;
    if (edge.ay > edge.by)
    {
        std::swap(edge.ax, edge.bx);
        std::swap(edge.ay, edge.by);
        edge.direction = -1.0f;
    }
    const float edgeHeight = edge.by - edge.ay;
    totalHeight += edgeHeight;
    // An edge inside one line starts on the line's top instead, with its height and extent kept.
    if (edgeHeight < 1.0f && std::floor(edge.ay) == std::floor(edge.by))
    {
        const float top = std::floor(edge.ay);
        edge.by -= edge.ay - top;
        edge.ay = top;
    }
    edge.vertical = edge.bx == edge.ax;
    if (!edge.vertical) edge.slope = std::fabs(edgeHeight / (edge.bx - edge.ax)) * edge.direction;
    if (numEdges == maxRasterEdges)
    {
        if (!dropped)
            ZQ_STD::logPrintf("fillPolygon: more than %d edges, the rest are left out", maxRasterEdges);
        dropped = true;
        return;
    }
    areas.edges[size_t(numEdges++)] = edge;
}

void Scan::buildEdges(const ZQ_Point* points, int32_t count)
{
    // The end of the list closes the last sub-path as a break would; the caller's array is not written.
    int32_t start = 0;
    while (start < count)
    {
        int32_t end = start;
        while (end < count && !isBreak(points[end]))
            ++end;
        for (int32_t i = start; i < end; ++i)
            addEdge(scanPoint(points[i]), scanPoint(points[i + 1 < end ? i + 1 : start]), i);
        start = end + 1;
    }
}

void Scan::activate(float y)
{
    for (int32_t i = 0; i < numEdges; ++i)
    {
        RasterEdge& edge = areas.edges[size_t(i)];
        if (edge.ay != edge.by && (edge.ay - y) * (edge.by - y) <= 0.0f)
        {
            edge.active = 1;
            edge.x = edge.bx + (edge.ax - edge.bx) * (edge.by - y) / (edge.by - edge.ay);
        }
        else
        {
            edge.active = 0;
            if (y > edge.by) edge.finished = 1;
        }
    }
}

void Scan::addSegment(const RasterEdge& edge, float from, float to, float u)
{
    if (!(u >= 0.000001f)) return;
    contributed = true;
    const float left = std::min(from, to);
    const float right = std::max(from, to);
    if (!std::isfinite(left) || !std::isfinite(right)) return;
    const float h = edge.direction * u;
    largestX = std::max(largestX, right);
    const float leftPixel = std::floor(left);
    if (leftPixel >= float(limit)) return;
    if (right < 0.0f)
    {
        startCarry += h;
        return;
    }
    // A clip that ends at or left of the buffer's first pixel leaves no entry to write.
    if (limit == 0) return;
    float* area = areas.area.data();
    float* carry = areas.carry.data();
    // Within one pixel the area right of the segment is exact from its middle; the triangle walk below
    // would take two huge triangles of a nearly vertical edge from each other and lose the difference.
    if (edge.vertical || std::floor(right) == leftPixel)
    {
        const auto jl = int32_t(leftPixel);
        area[jl] += (1.0f - ((left + right) * 0.5f - leftPixel)) * h;
        carry[jl] += h;
        noteWritten(jl, jl);
        return;
    }
    const bool endsInside = std::floor(right) < float(limit);
    const int32_t jr = endsInside ? int32_t(std::floor(right)) : limit - 1;
    const float g = edge.slope;
    // Each pixel receives the growth of the triangle between the line's top and the edge; pixels left
    // of the buffer are not written, so the walk starts at pixel 0 with the triangle up to it.
    int32_t j = 0;
    noteWritten(leftPixel >= 0.0f ? int32_t(leftPixel) : 0, jr);
    float d = 0.0f - left;
    float previous = 0.5f * d * (d * g);
    if (leftPixel >= 0.0f)
    {
        j = int32_t(leftPixel);
        d = (leftPixel + 1.0f) - left;
        previous = 0.5f * d * (d * g);
        area[j] += previous;
        ++j;
    }
    for (; j <= jr; ++j)
    {
        d += 1.0f;
        const float triangle = 0.5f * d * (d * g);
        area[j] += triangle - previous;
        previous = triangle;
    }
    // The edge's end inside its last pixel: the triangle beyond it is taken off. An edge that runs on
    // past the last entry has no such end here.
    if (endsInside)
    {
        const float e = float(jr + 1) - right;
        area[jr] -= 0.5f * e * (e * g);
    }
    carry[jr] += h;
}

void Scan::noteWritten(int32_t from, int32_t to)
{
    areas.written[size_t(numWritten++)] = {from, to};
}

void Scan::processGroup(const int32_t* group, int32_t members, int32_t line)
{
    static const RasterEdge sentinel{0.0f, -5000.0f, 0.0f, 5000.0f, 1.0f, 0.0f, 0.0f, 0, 1, 0};
    const float y = float(line + 1);
    bool crossing[groupSize];
    float t[groupSize];
    // The crossing tests of four edges at once; a short group is padded with sentinels.
    for (int32_t lane = 0; lane < groupSize; ++lane)
    {
        const RasterEdge& edge = lane < members ? areas.edges[size_t(group[lane])] : sentinel;
        crossing[lane] = edge.ay != edge.by && (edge.ay - y) * (edge.by - y) <= 0.0f;
        t[lane] = edge.bx + (edge.ax - edge.bx) * (edge.by - y) / (edge.by - edge.ay);
    }
    for (int32_t lane = 0; lane < members; ++lane)
    {
        RasterEdge& edge = areas.edges[size_t(group[lane])];
        if (crossing[lane])
        {
            if (edge.active)
                addSegment(edge, edge.x, t[lane], 1.0f);
            else
                addSegment(edge, edge.ax, t[lane], y - edge.ay);
            edge.active = 1;
            edge.x = t[lane];
        }
        else if (edge.active)
        {
            addSegment(edge, edge.x, edge.bx, edge.by - float(line));
            edge.finished = 1;
            edge.active = 0;
        }
        else if (y > edge.by)
            edge.finished = 1;
    }
}

void Scan::walkLine(int32_t line)
{
    // The walk starts at the first edge that is not finished; that start only moves forward.
    while (firstOpen < numEdges && areas.edges[size_t(firstOpen)].finished)
        ++firstOpen;
    contributed = false;
    largestX = -1.0e30f;
    startCarry = 0.0f;
    numWritten = 0;
    int32_t group[groupSize];
    int32_t members = 0;
    const float top = float(line);
    const float bottom = float(line + 1);
    for (int32_t i = firstOpen; i < numEdges; ++i)
    {
        const RasterEdge& edge = areas.edges[size_t(i)];
        if (!edge.active && edge.by < top) continue;
        // Every later edge starts lower still.
        if (!edge.active && edge.ay > bottom) break;
        group[members++] = i;
        if (members == groupSize)
        {
            processGroup(group, members, line);
            members = 0;
        }
    }
    if (members) processGroup(group, members, line);
}

void Scan::clearLine(int32_t line)
{
    for (int32_t at = 0; at < lineLength; ++at)
        pixel(line, at) = 0;
}

void Scan::compositeCell(int32_t line, int32_t j, float cov, const ZQ_Colour& colour)
{
    uint32_t& target = pixel(line, j);
    const bool painted = cov >= 1.0f && j >= clipLeft;
    if (alphaMode)
    {
        // The destination is kept by coverage inside the polygon and removed everywhere else.
        const auto keep = uint32_t(cov);
        uint32_t kept = 0;
        for (int32_t shift = 0; painted && shift < 32; shift += 8)
            kept |= ((((target >> shift) & 0xFFu) * keep + 127u) >> 8) << shift;
        target = kept;
        return;
    }
    if (!painted) return;
    if (direct)
    {
        paintCoverage(target, colour, cov);
        return;
    }
    const ZQ_Colour* source = &colour;
    ZQ_Colour shaded;
    if (setup.shader)
    {
        shaded.copyRGBA(&colour);
        // The shader works in the path's units: the device pixel's centre, scaled back.
        setup.shader->shadePixel(ZQ_Point((float(j) - ox + 0.5f) / s, (float(line) - oy + 0.5f) / s), shaded);
        source = &shaded;
    }
    const uint32_t sourcePixel = uint32_t(truncToByte(cov)) << 24 |
                                 uint32_t(truncToByte(cov * source->getRed())) << 16 |
                                 uint32_t(truncToByte(cov * source->getGreen())) << 8 |
                                 uint32_t(truncToByte(cov * source->getBlue()));
    blendPixel(target, sourcePixel, setup.blendMode);
}

// Entries no segment wrote hold zeros, so their pixels all take the running sum's coverage.
void Scan::compositeRun(int32_t line, int32_t from, int32_t to, float sum, const ZQ_Colour& colour)
{
    const float cov = std::min(std::fabs(sum), 1.0f) * a255;
    if (!(cov >= 1.0f) && !alphaMode) return;
    if (!direct)
    {
        for (int32_t j = from; j < to; ++j)
            compositeCell(line, j, cov, colour);
        return;
    }
    from = std::max(from, clipLeft);
    if (from < to)
        paintCoverageRun(&pixel(line, from), setup.columns ? size_t(setup.stride) : 1u, to - from, colour, cov);
}

void Scan::composite(int32_t line, const ZQ_Colour& colour)
{
    float* area = areas.area.data();
    float* carry = areas.carry.data();
    const int32_t covered = std::clamp(clampToInt(std::floor(largestX)) + 1, 0, limit);
    a255 = std::clamp(colour.getAlpha() * 255.0f, 0.0f, 255.0f);
    WrittenCells* written = areas.written.data();
    std::sort(written, written + numWritten,
              [](const WrittenCells& a, const WrittenCells& b) { return a.from < b.from; });
    // The written entries are composited one by one, the stretches between them as runs; left of the
    // first one the coverage is the start's: none, unless an edge passed left of the buffer.
    float sum = startCarry;
    int32_t j = 0;
    for (int32_t k = 0; k < numWritten && j < covered; ++k)
    {
        const int32_t from = std::min(written[k].from, covered);
        if (j < from)
        {
            compositeRun(line, j, from, sum, colour);
            j = from;
        }
        for (const int32_t to = std::min(written[k].to + 1, covered); j < to; ++j)
        {
            const float cov = std::min(std::fabs(sum + area[j]), 1.0f) * a255;
            sum += carry[j];
            area[j] = 0.0f;
            carry[j] = 0.0f;
            compositeCell(line, j, cov, colour);
        }
    }
    if (j < covered) compositeRun(line, j, covered, sum, colour);
    if (alphaMode)
        for (j = covered; j < lineLength; ++j)
            pixel(line, j) = 0;
}

bool Scan::run(const ZQ_Point* points, int32_t count)
{
    ZQ_Rect bounds{};
    boundingRect(bounds, points, count);
    if (setup.columns) bounds = {bounds.y, bounds.x, bounds.h, bounds.w};
    buildEdges(points, count);
    if (setup.mayHandOver && numEdges > 100 && totalHeight > 2.0f * totalWidth) return false;
    std::sort(areas.edges.begin(), areas.edges.begin() + numEdges,
              [](const RasterEdge& a, const RasterEdge& b)
              { return a.ay < b.ay || (a.ay == b.ay && a.by < b.by); });

    if (size_t(lineLength) > areas.area.size())
    {
        areas.area.resize(size_t(lineLength));
        areas.carry.resize(size_t(lineLength));
    }
    // The accumulators are zero: every line's composite clears the entries it was given.
    limit = std::clamp(clipRight, 0, lineLength);

    const float boundsTop = s * bounds.y + oy;
    const int32_t top = clampToInt(std::floor(boundsTop));
    const int32_t bottom = clampToInt(std::ceil(s * (bounds.y + bounds.h) + oy));
    if (top >= clipBottom || bottom < clipTop) return true;
    const int32_t first = std::max({top, clipTop, 0});
    const int32_t last = std::min({clipBottom, bottom, numLines});
    activate(float(first));
    alphaMode = setup.blendMode == blendAlpha;
    direct = setup.blendMode == blendNormal && !setup.shader;
    if (alphaMode)
    {
        for (int32_t line = 0; line < std::min(first, numLines); ++line)
            clearLine(line);
        for (int32_t line = std::max(last, 0); line < numLines; ++line)
            clearLine(line);
    }

    // Rows run a gradient from the top of the polygon's box to its bottom; columns take location 0.
    ZQ_Colour colour;
    colour.setFromGradient(setup.paint, 0.0f);
    for (int32_t line = first; line < last; ++line)
    {
        walkLine(line);
        if (!contributed)
        {
            if (alphaMode) clearLine(line);
            continue;
        }
        if (!setup.columns) colour.setFromGradient(setup.paint, (float(line) - boundsTop) / (s * bounds.h));
        composite(line, colour);
    }
    return true;
}

// An axis-aligned rectangle as the scan above fills it, with its two vertical edges worked out per line
// instead of accumulated: the same floats in the same order of additions, so the same bytes, but only
// the edge pixels are blended and an opaque interior is one value written across.
class RectangleScan
{
  public:
    RectangleScan(const ZQ_ScanSetup& setup, const ZQ_Point* corners) : setup(setup), corners(corners) {}

    bool run();

  private:
    // The height the edges cover on a line (the scan's crossing and activation rules); false past the end.
    bool lineHeight(int32_t line, float& u);
    void compositeLine(int32_t line, float u);
    void addEdge(float x, float h);
    void paintSpan(uint32_t* row, int32_t from, int32_t to, float v) const;

    const ZQ_ScanSetup& setup;
    const ZQ_Point* corners;
    float ay = 0.0f, by = 0.0f;
    float left = 0.0f, right = 0.0f;
    int32_t limit = 0;
    bool active = false;
    ZQ_Colour colour;
    float a255 = 0.0f;
    // Per line: the entries the two edges write (at most two) and the carry from left of the buffer.
    int32_t cells = 0;
    int32_t cell[2] = {};
    float cellArea[2] = {}, cellCarry[2] = {};
    float startCarry = 0.0f;
    float largestX = 0.0f;
};

bool RectangleScan::lineHeight(int32_t line, float& u)
{
    const float y = float(line + 1);
    if ((ay - y) * (by - y) <= 0.0f)
    {
        u = active ? 1.0f : y - ay;
        active = true;
        return true;
    }
    if (!active) return ay > y;
    active = false;
    u = by - float(line);
    return true;
}

void RectangleScan::addEdge(float x, float h)
{
    largestX = std::max(largestX, x);
    const float leftPixel = std::floor(x);
    if (leftPixel >= float(limit)) return;
    if (x < 0.0f)
    {
        startCarry += h;
        return;
    }
    const auto j = int32_t(leftPixel);
    const float a = (1.0f - ((x + x) * 0.5f - leftPixel)) * h;
    if (cells > 0 && cell[cells - 1] == j)
    {
        cellArea[cells - 1] += a;
        cellCarry[cells - 1] += h;
        return;
    }
    cell[cells] = j;
    cellArea[cells] = 0.0f + a;
    cellCarry[cells] = 0.0f + h;
    ++cells;
}

void RectangleScan::paintSpan(uint32_t* row, int32_t from, int32_t to, float v) const
{
    const float cov = std::min(std::fabs(v), 1.0f) * a255;
    if (!(cov >= 1.0f)) return;
    from = std::max(from, setup.x0);
    if (from < to) paintCoverageRun(row + from, 1u, to - from, colour, cov);
}

void RectangleScan::compositeLine(int32_t line, float u)
{
    cells = 0;
    startCarry = 0.0f;
    largestX = -1.0e30f;
    addEdge(left, 1.0f * u);
    addEdge(right, -1.0f * u);
    const int32_t covered = std::clamp(clampToInt(std::floor(largestX)) + 1, 0, limit);
    uint32_t* row = setup.pixels + size_t(line) * size_t(setup.stride);
    float sum = startCarry;
    int32_t j = 0;
    for (int32_t k = 0; k < cells && cell[k] < covered; ++k)
    {
        paintSpan(row, j, cell[k], sum);
        paintSpan(row, cell[k], cell[k] + 1, sum + cellArea[k]);
        sum += cellCarry[k];
        j = cell[k] + 1;
    }
    paintSpan(row, j, covered, sum);
}

bool RectangleScan::run()
{
    const float s = setup.scale;
    const float ox = setup.originX, oy = setup.originY;
    left = s * corners[0].x + ox;
    right = s * corners[2].x + ox;
    ay = s * corners[0].y + oy;
    by = s * corners[1].y + oy;
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(ay) || !std::isfinite(by)) return false;
    if (ay == by) return true;
    if (by - ay < 1.0f && std::floor(ay) == std::floor(by))
    {
        const float top = std::floor(ay);
        by -= ay - top;
        ay = top;
    }
    ZQ_Rect bounds{};
    boundingRect(bounds, corners, 5);
    const int32_t top = clampToInt(std::floor(s * bounds.y + oy));
    const int32_t bottom = clampToInt(std::ceil(s * (bounds.y + bounds.h) + oy));
    if (top >= setup.y1 || bottom < setup.y0) return true;
    const int32_t first = std::max({top, setup.y0, 0});
    const int32_t last = std::min({setup.y1, bottom, setup.height});
    limit = std::clamp(setup.x1, 0, setup.width);
    colour.copyRGBA(setup.paint);
    a255 = std::clamp(colour.getAlpha() * 255.0f, 0.0f, 255.0f);
    active = (ay - float(first)) * (by - float(first)) <= 0.0f;
    float u = 0.0f;
    for (int32_t line = first; line < last; ++line)
    {
        if (!lineHeight(line, u)) break;
        if (u >= 0.000001f) compositeLine(line, u);
        u = 0.0f;
    }
    return true;
}
} // namespace

void paintCoverage(uint32_t& pixel, const ZQ_Colour& colour, float cov)
{
    pixel = CoverageBlend(colour, cov).apply(pixel);
}

void paintCoverageRun(uint32_t* first, size_t step, int32_t count, const ZQ_Colour& colour, float cov)
{
    const CoverageBlend blend(colour, cov);
    if (blend.keep == 0u)
    {
        // Full coverage replaces the pixel whatever it held.
        const uint32_t solid = blend.apply(0u);
        for (int32_t i = 0; i < count; ++i)
            first[size_t(i) * step] = solid;
        return;
    }
    if (step == 1u)
    {
        // The blend of the colour's bytes, which is what the coverage adds, at the alpha it carries.
        blendNormalFill(first, blend.apply(0u), count);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        first[size_t(i) * step] = blend.apply(first[size_t(i) * step]);
}

bool scanRectangle(const ZQ_ScanSetup& setup, const ZQ_Point* corners)
{
    if (!setup.pixels || !setup.paint) return true;
    if (setup.columns || setup.shader || setup.blendMode != blendNormal || setup.paint->isGradient()) return false;
    RectangleScan scan(setup, corners);
    return scan.run();
}

bool scanPolygon(const ZQ_ScanSetup& setup, const ZQ_Point* points, int32_t count)
{
    if (!setup.pixels || !setup.paint || !points || count <= 0) return true;
    Scan scan(setup, scratch());
    return scan.run(points, count);
}
