// The images the main GUI script uses, in the palette around them: body 24282F, top strip 1B1E24,
// panel 2E333B, rim 444B55, text D8DCE2, accent F0A23C and its dark 7A4E16.
#include "GuiArt.h"

#include "gui/graphics/ZQ_RoundRect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t opaque(uint32_t rgb)
{
    return rgb << 8 | 0xFFu;
}

constexpr uint32_t withAlpha(uint32_t rgb, float alpha)
{
    return rgb << 8 | uint32_t(alpha * 255.0f + 0.5f);
}

// The colour part-way from one 0xRRGGBB to another.
uint32_t mix(uint32_t from, uint32_t to, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
        out |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// Outlines fine enough at twice the size: a point every few degrees.
std::vector<ZQ_Point> discOutline(ZQ_Point centre, float radius)
{
    constexpr int32_t count = 144;
    std::vector<ZQ_Point> points;
    for (int32_t i = 0; i < count; ++i)
    {
        const double angle = 6.283185307179586 * i / count;
        points.push_back(
            {centre.x + float(std::sin(angle) * radius), centre.y - float(std::cos(angle) * radius)});
    }
    return points;
}

std::vector<ZQ_Point> roundedOutline(const ZQ_Rect& r, float radius)
{
    constexpr int32_t perCorner = 16;
    const ZQ_Point centres[4] = {{r.x + r.w - radius, r.y + radius},
                                 {r.x + r.w - radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + radius}};
    std::vector<ZQ_Point> points;
    for (int32_t corner = 0; corner < 4; ++corner)
        for (int32_t i = 0; i <= perCorner; ++i)
        {
            const double angle = 1.5707963267948966 * (corner + double(i) / perCorner);
            points.push_back({centres[corner].x + float(std::sin(angle) * radius),
                              centres[corner].y - float(std::cos(angle) * radius)});
        }
    return points;
}

void fill(ArtCanvas& canvas, const std::vector<ZQ_Point>& outline, ZQ_Colour* colour)
{
    canvas.context().fillPolygonWithColour(outline.data(), int32_t(outline.size()), colour);
}

void fill(ArtCanvas& canvas, const std::vector<ZQ_Point>& outline, uint32_t rgba)
{
    fill(canvas, outline, canvas.owner().colour("", rgba));
}

void fillRect(ArtCanvas& canvas, const ZQ_Rect& rect, ZQ_Colour* colour)
{
    canvas.context().setPaintColour(colour);
    canvas.context().fillRect(rect);
}

// The editor's backdrop: the flat top strip over its rim line, the body darkening downwards.
void paintBackground(ArtCanvas& canvas)
{
    constexpr float stripHeight = 80.0f;
    ArtOwner& colours = canvas.owner();
    fillRect(canvas, {0, 0, canvas.width(), stripHeight - 1}, colours.colour("strip", opaque(0x1B1E24)));
    fillRect(canvas, {0, stripHeight - 1, canvas.width(), 1}, colours.colour("rim", opaque(0x444B55)));
    fillRect(canvas, {0, stripHeight, canvas.width(), canvas.height() - stripHeight},
             colours.gradient("body", opaque(0x24282F), opaque(0x202329)));
}

// A cap of 30 units across in a 40-unit square: a faint shadow down and right, a dark outline, then shading that grows
// lighter towards a highlight at the top left. No pointer: the script draws the value around it.
void paintKnobCap(ArtCanvas& canvas)
{
    const ZQ_Point centre{canvas.width() / 2, canvas.height() / 2};
    constexpr float radius = 15.0f;
    for (float spread = 2.5f; spread > 0.0f; spread -= 0.5f)
        fill(canvas, discOutline({centre.x + 1.0f, centre.y + 1.5f}, radius + spread),
             withAlpha(0x000000, 0.05f));
    fill(canvas, discOutline(centre, radius), opaque(0x15171B));
    constexpr int32_t steps = 28;
    const ZQ_Point highlight{centre.x - 4.5f, centre.y - 5.0f};
    for (int32_t i = 0; i < steps; ++i)
    {
        const float t = float(i) / float(steps);
        const float r = (radius - 1.0f) * (1.0f - t);
        const ZQ_Point at{centre.x + (highlight.x - centre.x) * t, centre.y + (highlight.y - centre.y) * t};
        fill(canvas, discOutline(at, r), opaque(mix(0x3A4049, 0x59616C, std::sqrt(t))));
    }
}

// An upright bar with a darker rim and a groove down its middle.
void paintSliderThumb(ArtCanvas& canvas)
{
    const float w = canvas.width(), h = canvas.height();
    fill(canvas, roundedOutline({0, 0, w, h}, 2.0f), opaque(0x5A616B));
    fill(canvas, roundedOutline({1, 1, w - 2, h - 2}, 1.0f),
         canvas.owner().gradient("thumb", opaque(0xC4CAD2), opaque(0xACB2BA)));
    fillRect(canvas, {w / 2 - 0.5f, 4, 1, h - 8}, canvas.owner().colour("groove", opaque(0x2A2E34)));
}

// The face of a two-state button through the rounded-rectangle shape; lit, it has a lighter top edge.
void paintToggle(ArtCanvas& canvas, bool on)
{
    ArtOwner& colours = canvas.owner();
    ZQ_RoundRect face(&colours, 0);
    face.readProperty("colour", 0, colours.colour("face", opaque(on ? 0xF0A23C : 0x2E333B))->getName());
    face.readProperty("colour", 1, colours.colour("faceRim", opaque(on ? 0x7A4E16 : 0x444B55))->getName());
    face.readProperty("border", 0, "0.04");
    face.readProperty("radius", 0, "0.04");
    const ZQ_Rect bounds{0, 0, canvas.width(), canvas.height()};
    face.draw(canvas.context(), bounds, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
    if (on)
    {
        canvas.context().pushClip();
        canvas.context().clipTo({1, 1, bounds.w - 2, 1});
        fill(canvas, roundedOutline({1, 1, bounds.w - 2, bounds.h - 2}, 3.0f), withAlpha(0xFFE2B0, 0.55f));
        canvas.context().popClip();
    }
}

// Twelve segments from the bottom, 3 points high with a point between: green, then yellow, then red.
void paintMeter(ArtCanvas& canvas, int32_t lit)
{
    constexpr int32_t segments = 12;
    for (int32_t i = 0; i < segments; ++i)
    {
        const uint32_t on = i < 8 ? 0x5CC46A : i < 10 ? 0xE8D44A : 0xE2553F;
        const float top = canvas.height() - 4.0f * float(i + 1) + 1.0f;
        fillRect(canvas, {1, top, 6, 3}, canvas.owner().colour("segment", opaque(i < lit ? on : 0x30353C)));
    }
}

// A small screen on its stand with a double-headed arrow across it.
void paintSizeIcon(ArtCanvas& canvas)
{
    ZQ_AGG_Context& context = canvas.context();
    context.setPaintColour(canvas.owner().colour("icon", opaque(0xD8DCE2)));
    const ZQ_Point screen[4] = {{1.25f, 2.25f}, {14.75f, 2.25f}, {14.75f, 11.75f}, {1.25f, 11.75f}};
    context.strokePolyline(screen, 4, 1.5f, true);
    context.fillRect({5, 13.5f, 6, 1.5f});
    const ZQ_Point from{4.5f, 9.5f}, to{11.5f, 4.5f};
    context.drawLine({from.x + 1.2f, from.y - 0.86f}, {to.x - 1.2f, to.y + 0.86f}, 1.2f);
    // Heads along the line's direction, 3 points long.
    const float dx = (to.x - from.x), dy = (to.y - from.y), length = std::hypot(dx, dy);
    const ZQ_Point u{dx / length, dy / length}, n{-u.y, u.x};
    for (const auto& [tip, sign] : {std::pair{to, 1.0f}, std::pair{from, -1.0f}})
    {
        const ZQ_Point base{tip.x - sign * u.x * 3.0f, tip.y - sign * u.y * 3.0f};
        const std::vector<ZQ_Point> head = {
            tip, {base.x + n.x * 1.8f, base.y + n.y * 1.8f}, {base.x - n.x * 1.8f, base.y - n.y * 1.8f}};
        fill(canvas, head, opaque(0xD8DCE2));
    }
}

// Three bars, in the text colour: a menu of view options.
void paintMenuIcon(ArtCanvas& canvas)
{
    ZQ_Colour* ink = canvas.owner().colour("icon", opaque(0xD8DCE2));
    for (const float y : {4.0f, 7.25f, 10.5f})
        fill(canvas, roundedOutline({3.5f, y, 9.0f, 1.5f}, 0.75f), ink);
}

// A cog of eight teeth around a hole, in the text colour: the way to the preferences.
void paintGearIcon(ArtCanvas& canvas)
{
    const ZQ_Point centre{canvas.width() / 2, canvas.height() / 2};
    constexpr int32_t teeth = 8;
    constexpr int32_t perTooth = 24;
    constexpr float outer = 7.25f, inner = 5.25f;
    std::vector<ZQ_Point> cog;
    for (int32_t i = 0; i < teeth * perTooth; ++i)
    {
        // Each tooth fills the middle half of its turn, with short slopes either side.
        const float phase = float(i % perTooth) / float(perTooth);
        const float lift = std::clamp((0.5f - std::fabs(phase - 0.5f)) * 9.0f - 1.2f, 0.0f, 1.0f);
        const double angle = 6.283185307179586 * i / (teeth * perTooth);
        const float radius = inner + (outer - inner) * lift;
        cog.push_back({centre.x + float(std::sin(angle) * radius), centre.y - float(std::cos(angle) * radius)});
    }
    fill(canvas, cog, opaque(0xD8DCE2));
    // The hole shows the top strip behind the icon.
    fill(canvas, discOutline(centre, 2.5f), opaque(0x1B1E24));
}

// The envelope editor's three edit modes, 16 by 10, in the text colour: a point that stays between its
// neighbours, a point that carries the later ones along, and a level that only moves up and down.
void paintMsegMode(ArtCanvas& canvas, int32_t mode)
{
    ZQ_AGG_Context& context = canvas.context();
    ZQ_Colour* ink = canvas.owner().colour("icon", opaque(0xD8DCE2));
    ZQ_Colour* faint = canvas.owner().colour("faint", opaque(0x8A929C));
    context.setPaintColour(faint);
    auto arrowHead = [&](ZQ_Point tip, ZQ_Point along)
    {
        const ZQ_Point n{-along.y, along.x};
        const ZQ_Point base{tip.x - along.x * 2.5f, tip.y - along.y * 2.5f};
        fill(canvas, {tip, {base.x + n.x * 2.0f, base.y + n.y * 2.0f}, {base.x - n.x * 2.0f, base.y - n.y * 2.0f}},
             ink);
    };
    if (mode == 0)
    {
        // Bounded left and right by its neighbours.
        context.fillRect({1, 2, 1, 6});
        context.fillRect({14, 2, 1, 6});
        context.setPaintColour(ink);
        context.drawLine({4.5f, 5}, {11.5f, 5}, 1.0f);
        arrowHead({3.5f, 5}, {-1, 0});
        arrowHead({12.5f, 5}, {1, 0});
        fill(canvas, discOutline({8, 5}, 1.75f), ink);
    }
    else if (mode == 1)
    {
        // The later points follow.
        fill(canvas, discOutline({10.5f, 5}, 1.25f), faint);
        fill(canvas, discOutline({14, 5}, 1.25f), faint);
        context.setPaintColour(ink);
        context.drawLine({2, 5}, {6.5f, 5}, 1.0f);
        arrowHead({8, 5}, {1, 0});
        fill(canvas, discOutline({2.5f, 5}, 1.75f), ink);
    }
    else
    {
        context.setPaintColour(ink);
        context.drawLine({8, 2.5f}, {8, 7.5f}, 1.0f);
        arrowHead({8, 0.5f}, {0, -1});
        arrowHead({8, 9.5f}, {0, 1});
        context.setPaintColour(faint);
        context.fillRect({2, 4.5f, 12, 1});
    }
}

// Which line feeds which in the feedback routing the Matrix chooses: lines 1 to 4 left to right, a route
// to the right arched above them, one to the left below, one both ways with a head at each end (above
// between neighbours, below further), a line that feeds itself looped over its top. The user matrix shows every route it can set, faint.
struct Route
{
    int32_t from; // 0..3
    int32_t to;
    bool bothWays;
};

struct Routing
{
    std::vector<Route> routes;
    bool faint;
};

Routing routingOf(int32_t matrix)
{
    const std::vector<Route> everyPair = {{0, 1, true}, {1, 2, true}, {2, 3, true}, {0, 2, true},
                                          {1, 3, true}, {0, 3, true}, {0, 0, false}, {1, 1, false},
                                          {2, 2, false}, {3, 3, false}};
    switch (matrix)
    {
    case 0: // Four Mono
        return {{{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, false}}, false};
    case 1: // Dual Pingpong
        return {{{0, 1, true}, {2, 3, true}}, false};
    case 2: // Quad Pingpong: 1 feeds 2, 2 feeds 4, 4 feeds 3, 3 feeds 1
        return {{{0, 1, false}, {1, 3, false}, {3, 2, false}, {2, 0, false}}, false};
    case 3: // Quad Permute
        return {{{0, 1, true}, {2, 3, true}, {0, 2, true}, {1, 3, true}}, false};
    case 4: // Quad Network
        return {everyPair, false};
    case 5: // 12 into 34
        return {{{0, 2, false}, {1, 3, false}, {2, 2, false}, {3, 3, false}}, false};
    default: // User Matrix
        return {everyPair, true};
    }
}

void paintRouting(ArtCanvas& canvas, int32_t matrix)
{
    ZQ_AGG_Context& context = canvas.context();
    constexpr float nodeY = 50.0f, nodeRadius = 9.0f;
    auto nodeX = [](int32_t line) { return 30.0f + 60.0f * float(line); };
    const Routing routing = routingOf(matrix);
    const uint32_t ink = routing.faint ? 0x8A929C : 0xF0A23C;
    ZQ_Colour* colour = canvas.owner().colour("route", opaque(ink));
    auto head = [&](ZQ_Point tip, ZQ_Point from)
    {
        const float dx = tip.x - from.x, dy = tip.y - from.y, length = std::hypot(dx, dy);
        const ZQ_Point u{dx / length, dy / length}, n{-u.y, u.x};
        const ZQ_Point base{tip.x - u.x * 6.0f, tip.y - u.y * 6.0f};
        fill(canvas, {tip, {base.x + n.x * 3.2f, base.y + n.y * 3.2f}, {base.x - n.x * 3.2f, base.y - n.y * 3.2f}},
             colour);
    };
    const float width = routing.faint ? 1.0f : 1.5f;
    for (const Route& route : routing.routes)
    {
        context.setPaintColour(colour);
        if (route.from == route.to)
        {
            // A loop over the top of the node that comes back into it from the right.
            const ZQ_Point centre{nodeX(route.from), nodeY - nodeRadius - 7.0f};
            std::vector<ZQ_Point> loop;
            for (int32_t i = 0; i <= 40; ++i)
            {
                const double angle = 3.6651914291880923 + 4.537856055185257 * i / 40; // 210 to 470 degrees
                loop.push_back({centre.x + float(std::sin(angle) * 6.0), centre.y - float(std::cos(angle) * 6.0)});
            }
            context.strokePolyline(loop.data(), int32_t(loop.size()), width, false);
            head({centre.x + 2.5f, nodeY - nodeRadius - 0.5f}, loop[loop.size() - 4]);
            continue;
        }
        // To the right above the nodes, to the left below them; higher the further they reach.
        const int32_t span = std::abs(route.to - route.from);
        const bool above = route.bothWays ? span == 1 : route.to > route.from;
        const float sign = above ? -1.0f : 1.0f;
        const float rise = 12.0f + 11.0f * float(span - 1);
        const ZQ_Point start{nodeX(route.from) + (route.to > route.from ? 5.0f : -5.0f), nodeY + sign * 8.0f};
        const ZQ_Point end{nodeX(route.to) + (route.to > route.from ? -5.0f : 5.0f), nodeY + sign * 8.0f};
        const ZQ_Point control{(start.x + end.x) / 2.0f, nodeY + sign * (8.0f + 2.0f * rise)};
        std::vector<ZQ_Point> curve;
        for (int32_t i = 0; i <= 48; ++i)
        {
            const float t = float(i) / 48.0f, s = 1.0f - t;
            curve.push_back({s * s * start.x + 2 * s * t * control.x + t * t * end.x,
                             s * s * start.y + 2 * s * t * control.y + t * t * end.y});
        }
        context.strokePolyline(curve.data(), int32_t(curve.size()), width, false);
        head(end, curve[curve.size() - 4]);
        if (route.bothWays) head(start, curve[3]);
    }
    for (int32_t line = 0; line < 4; ++line)
    {
        const ZQ_Point centre{nodeX(line), nodeY};
        fill(canvas, discOutline(centre, nodeRadius), opaque(0x444B55));
        fill(canvas, discOutline(centre, nodeRadius - 1.5f), opaque(0x15171B));
        fill(canvas, discOutline(centre, 3.0f), opaque(0xD8DCE2));
    }
}

std::string numbered(const char* stem, int32_t frame, int32_t digits)
{
    std::string number = std::to_string(frame);
    return stem + std::string(size_t(std::max(0, digits - int32_t(number.size()))), '0') + number + ".png";
}
} // namespace

std::vector<ArtImage> guiArtImages()
{
    // Most art is designed on a grid a fifth smaller than the editor's pixels.
    constexpr float units = 1.25f;
    std::vector<ArtImage> images = {
        {"Panes/Background.png", 1000, 700, paintBackground},
        {"Controls/KnobCap.png", 50, 50, paintKnobCap, units},
        {"Controls/SliderThumb.png", 12, 22, paintSliderThumb},
        {"Controls/SizeIcon.png", 20, 20, paintSizeIcon, units},
        {"Controls/GearIcon.png", 20, 20, paintGearIcon, units},
        {"Controls/MenuIcon.png", 20, 20, paintMenuIcon, units},
    };
    for (int32_t mode = 0; mode < 3; ++mode)
        images.push_back({"Controls/MsegMode" + std::to_string(mode) + ".png", 16, 10,
                          [mode](ArtCanvas& canvas) { paintMsegMode(canvas, mode); }});
    for (int32_t frame = 0; frame < 2; ++frame)
        images.push_back({"Animations/Toggle/" + numbered("Toggle", frame, 1), 50, 20,
                          [frame](ArtCanvas& canvas) { paintToggle(canvas, frame == 1); }, units});
    for (int32_t frame = 0; frame <= 12; ++frame)
        images.push_back({"Animations/VU/" + numbered("VU", frame, 2), 10, 60,
                          [frame](ArtCanvas& canvas) { paintMeter(canvas, frame); }, units});
    for (int32_t matrix = 0; matrix < 7; ++matrix)
        images.push_back({"Animations/Routing/" + numbered("Routing", matrix, 1), 240, 100,
                          [matrix](ArtCanvas& canvas) { paintRouting(canvas, matrix); }});
    return images;
}
