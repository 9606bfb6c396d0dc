/*
 * Lets a test read a display's picture back as numbers instead of pixels. A test passes an
 * EQRecordingContext to a display's draw and then reads the drawing member; the recorded calls go
 * through record, which copies the points and takes the paint colour in force at that moment.
 * Shapes of one kind keep their drawing order and pile up for the context's lifetime, so two
 * paints are compared with a context for each.
 */
#pragma once
// A drawing context that paints nothing and records the shapes the EQ displays draw, each with the
// paint colour's red, green, blue and alpha at the time, and the texts.
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <array>
#include <string>
#include <vector>

struct EQDrawing
{
    struct Shape
    {
        std::vector<ZQ_Point> points;
        float width = 0.0f; // lines; the radius of circles
        // Stays all zero if no paint colour is set at the call.
        std::array<float, 4> rgba{};
    };
    std::vector<Shape> polylines;
    std::vector<Shape> polygons;
    std::vector<Shape> circles;
    std::vector<Shape> lines;
    std::vector<std::string> texts;
};

class EQRecordingContext : public ZQ_Context
{
  public:
    using Shape = EQDrawing::Shape;

    bool isDrawable() override { return true; }
    void strokePolyline(const ZQ_Point* points, int32_t count, float width, bool) override
    {
        drawing.polylines.push_back(record(points, count, width));
    }
    void fillPolygon(const ZQ_Point* points, int32_t count, PathShader*) override
    {
        drawing.polygons.push_back(record(points, count, 0.0f));
    }
    void fillCircle(ZQ_Point centre, float radius) override
    {
        drawing.circles.push_back(record(&centre, 1, radius));
    }
    // Leaves no trace, as do the two rectangle calls below, so no test can count on them.
    void strokeCircle(ZQ_Point, float, float) override {}
    void drawLine(ZQ_Point from, ZQ_Point to, float width) override
    {
        const ZQ_Point both[2] = {from, to};
        drawing.lines.push_back(record(both, 2, width));
    }
    void fillRect(const ZQ_Rect&) override {}
    void strokeRect(const ZQ_Rect&, float) override {}
    void drawText(const char* text, const ZQ_Rect&, int32_t, int32_t) override
    {
        // A null text is recorded as an empty one, since a std::string must not be built from
        // null.
        drawing.texts.push_back(text ? text : "");
    }

    EQDrawing drawing;

  private:
    Shape record(const ZQ_Point* points, int32_t count, float width) const
    {
        // Copies the points, because the caller's array may be gone when the test looks.
        Shape made{std::vector<ZQ_Point>(points, points + count), width, {}};
        if (const ZQ_Colour* c = getPaintColour())
            made.rgba = {c->getRed(), c->getGreen(), c->getBlue(), c->getAlpha()};
        return made;
    }
};
