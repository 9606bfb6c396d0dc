#pragma once
// A drawing context that records what a control draws, shape by shape, with the name of the paint
// colour ("plain" for a colour set by value): lines, rectangles, filled and stroked paths, Bezier strokes and fills,
// circles, texts and stroked polylines. Graphics draw through the recorded calls too.
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <string>
#include <vector>

class DrawingRecorder : public ZQ_Context
{
  public:
    enum class Kind
    {
        line,
        fillRect,
        strokeRect,
        fillPath,
        strokePath,
        strokeBezier,
        fillBezier,
        fillCircle,
        text,
        polyline,
    };
    struct Shape
    {
        Kind kind;
        std::string colour;
        std::vector<ZQ_Point> points; // ends of a line, corners of a rectangle, vertices, curve points
        float width = 0.0f;
        std::string text;
    };

    DrawingRecorder() { setSize(400, 200); }
    bool isDrawable() override { return true; }

    void drawLine(ZQ_Point from, ZQ_Point to, float lineWidth) override
    {
        record(Kind::line, {from, to}, lineWidth);
    }
    void fillRect(const ZQ_Rect& r) override { record(Kind::fillRect, corners(r)); }
    void strokeRect(const ZQ_Rect& r, float lineWidth) override
    {
        record(Kind::strokeRect, corners(r), lineWidth);
    }
    void fillPath(const std::vector<ZQ_Point>& points) override { record(Kind::fillPath, points); }
    void strokePath(const std::vector<ZQ_Point>& points, float lineWidth, bool) override
    {
        record(Kind::strokePath, points, lineWidth);
    }
    void strokePolyline(const ZQ_Point* points, int32_t count, float lineWidth, bool) override
    {
        record(Kind::polyline, std::vector<ZQ_Point>(points, points + count), lineWidth);
    }
    void fillCircle(ZQ_Point centre, float radius) override { record(Kind::fillCircle, {centre}, radius); }
    void strokeBezierPath(const BezierPath& path, float lineWidth, bool) override
    {
        record(Kind::strokeBezier, curvePoints(path), lineWidth);
    }
    void fillBezierPath(const BezierPath& path) override { record(Kind::fillBezier, curvePoints(path)); }
    void drawText(const char* text, const ZQ_Rect& r, int32_t, int32_t) override
    {
        record(Kind::text, corners(r));
        shapes.back().text = text;
    }

    // The shapes of that kind in that colour.
    std::vector<Shape> find(Kind kind, const std::string& colour) const
    {
        std::vector<Shape> found;
        std::copy_if(shapes.begin(), shapes.end(), std::back_inserter(found),
                     [&](const Shape& s) { return s.kind == kind && s.colour == colour; });
        return found;
    }
    int32_t count(Kind kind, const std::string& colour) const { return int32_t(find(kind, colour).size()); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> found;
        for (const Shape& s : shapes)
            if (s.kind == Kind::text) found.push_back(s.text);
        return found;
    }
    void clearShapes() { shapes.clear(); }

    std::vector<Shape> shapes;

  private:
    static std::vector<ZQ_Point> corners(const ZQ_Rect& r) { return {{r.x, r.y}, {r.x + r.w, r.y + r.h}}; }
    // Each segment's four points.
    static std::vector<ZQ_Point> curvePoints(const BezierPath& path)
    {
        std::vector<ZQ_Point> points;
        for (const SplineCurve& c : path.segments)
            points.insert(points.end(), {c.start, c.control1, c.control2, c.end});
        return points;
    }
    void record(Kind kind, std::vector<ZQ_Point> points, float width = 0.0f)
    {
        const ZQ_Colour* colour = getPaintColour();
        shapes.push_back({kind,
                          !colour || colour == &getPlainColour() ? "plain" : colour->getName(),
                          std::move(points),
                          width,
                          {}});
    }
};
