#pragma once
// What the shape tests draw into and ask of a view manager: a context that records each drawing call
// with the colour it paints in, and an owner with named colours and a status record.
#include "foundation/ZQ_ObjectHost.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Shape.h"

#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One call: its kind, points (a rectangle as its x, y, w, h in one point pair), line width, closed flag
// and the paint colour's RGBA, or the location asked of a gradient.
struct DrawCall
{
    enum Kind
    {
        fill,
        stroke,
        rect,
        strokedRect,
        arc,
        line,
        gradient,
    };
    Kind kind;
    std::vector<ZQ_Point> points;
    float width = 0.0f;
    bool closed = false;
    std::array<float, 4> rgba{};
};

class RecordingContext : public TestContext
{
  public:
    void fillPolygon(const ZQ_Point* points, int32_t count, PathShader*) override
    {
        record(DrawCall::fill, points, count, 0.0f, true);
    }
    void strokePolyline(const ZQ_Point* points, int32_t count, float width, bool closed) override
    {
        record(DrawCall::stroke, points, count, width, closed);
    }
    void fillRect(const ZQ_Rect& r) override
    {
        const ZQ_Point box[2] = {{r.x, r.y}, {r.w, r.h}};
        record(DrawCall::rect, box, 2, 0.0f, false);
    }
    void strokeRect(const ZQ_Rect& r, float width) override
    {
        const ZQ_Point box[2] = {{r.x, r.y}, {r.w, r.h}};
        record(DrawCall::strokedRect, box, 2, width, true);
    }
    // Centre, then (inner, outer) and (start, end).
    void fillArc(ZQ_Point centre, float inner, float outer, float start, float end) override
    {
        const ZQ_Point values[3] = {centre, {inner, outer}, {start, end}};
        record(DrawCall::arc, values, 3, 0.0f, false);
    }
    void drawLine(ZQ_Point from, ZQ_Point to, float width) override
    {
        const ZQ_Point ends[2] = {from, to};
        record(DrawCall::line, ends, 2, width, false);
    }
    void setColourFromGradient(const ZQ_Colour* gradient, float at) override
    {
        TestContext::setColourFromGradient(gradient, at);
        const ZQ_Point where{at, 0.0f};
        record(DrawCall::gradient, &where, 1, 0.0f, false);
    }

    std::vector<DrawCall> of(DrawCall::Kind kind) const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
            if (call.kind == kind) found.push_back(call);
        return found;
    }
    // The painting calls, without the gradient look-ups.
    std::vector<DrawCall> painted() const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
            if (call.kind != DrawCall::gradient) found.push_back(call);
        return found;
    }

    std::vector<DrawCall> calls;

  private:
    void record(DrawCall::Kind kind, const ZQ_Point* points, int32_t count, float width, bool closed)
    {
        DrawCall call{kind, std::vector<ZQ_Point>(points, points + count), width, closed, {}};
        if (const ZQ_Colour* colour = getPaintColour()) colour->getRGBA(call.rgba.data());
        calls.push_back(call);
    }
};

// A view manager as far as shapes ask one: ids, named colours, a host and status record 1.
class ShapeOwner : public ZQ_GuiOwner
{
  public:
    ShapeOwner() { ZQ_Shape::forgetParamRecords(); }
    ZQ_ObjectHost* getViewHost() override { return &host; }
    void addGraphic(ZQ_Graphic* graphic) override { graphic->ZQ_Object::setHost(&host); }
    void addColour(ZQ_Colour* colour) override { colour->ZQ_Object::setHost(&host); }
    void queueImageWork(ZQ_Graphic*) override {}
    ZQ_Colour* findColour(const char* name) override
    {
        for (const auto& colour : colours)
            if (name && std::strcmp(colour->getName(), name) == 0) return colour.get();
        return nullptr;
    }
    int32_t nextControlID() override { return ++ids; }
    bool isEditMode() const override { return true; }
    ZQ_Context* createContext(int32_t, int32_t) override { return nullptr; }
    void setEditStatus(const char* subject, const char* text) override
    {
        statusSubject = subject ? subject : "";
        if (text) statusText = text;
        ++statusCalls;
    }

    // 0xRRGGBBAA; a named colour of this owner.
    ZQ_Colour* colour(const char* name, uint32_t rgba)
    {
        colours.push_back(std::make_unique<ZQ_Colour>(this, name, rgba));
        addColour(colours.back().get());
        return colours.back().get();
    }
    // A two-stop gradient "name" from one colour at 0 to the other at 1.
    ZQ_Colour* gradient(const char* name, uint32_t from, uint32_t to)
    {
        ZQ_Colour* start = colour(name, from);
        auto* stop = new ZQ_Colour(this, (std::string(name) + " end").c_str(), to);
        stop->setLocation(1.0f);
        stop->setElement(true);
        start->add(stop);
        return start;
    }

    ZQ_ObjectHost host;
    int32_t ids = 0;
    std::vector<std::unique_ptr<ZQ_Colour>> colours;
    std::string statusSubject;
    std::string statusText;
    int32_t statusCalls = 0;
};

inline std::array<float, 4> rgbaOf(const ZQ_Colour& colour)
{
    std::array<float, 4> rgba{};
    colour.getRGBA(rgba.data());
    return rgba;
}

inline float distance(ZQ_Point a, ZQ_Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Degrees clockwise from straight up of the point around the centre, in -180..180.
inline float bearing(ZQ_Point centre, ZQ_Point point)
{
    return std::atan2(point.x - centre.x, centre.y - point.y) * 57.29578f;
}

// The graphic's script lines as text.
inline std::string scriptOf(ZQ_Graphic& graphic)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    graphic.writeScript(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}
