#pragma once
// A one-directional scroll bar that a view embeds and forwards its mouse events to: it keeps the scroll
// position within the content, derives the thumb from the track, and answers clicks, drags and wheel
// steps. The owner fills orientation, step, content size, viewport and track, and sets thumbDirty
// whenever it changes them.
#include "foundation/ZQ_Rect.h"

#include <cstdint>
#include <optional>

class ZQ_Colour;
class ZQ_Context;

// low when value < low, else high when value > high, else value: with low > high, low wins.
float clampf(float value, float low, float high);

struct ZQ_ScrollBar
{
    // 0 vertical (the position runs along y), anything else horizontal.
    int32_t orientation = 0;
    float position = 0.0f;
    // Dragged positions are rounded to it; one wheel step moves by it.
    float step = 1.0f;
    float contentSize = 0.0f;
    // Its height (vertical) or width (horizontal) is the viewport length.
    ZQ_Rect viewport;
    ZQ_Rect track;
    ZQ_Rect thumb;
    // Where a drag is measured from, and the position it started at.
    std::optional<ZQ_Point> anchor;
    std::optional<float> startPosition;
    bool thumbDirty = true;

    float viewportLength() const;
    // While the viewport is shorter than the content.
    bool isScrollable() const;
    float maxPosition() const;

    void updateThumb();
    // A press on the thumb starts a drag (onThumb set, false answered); a press elsewhere in the track
    // moves the position by its distance from the track's centre and answers true.
    bool mouseDown(ZQ_Point point, bool& onThumb);
    // True when the position changed.
    bool dragTo(ZQ_Point point);
    // A positive amount scrolls towards the start; not rounded to the step. False when not scrollable.
    bool scrollBy(int32_t steps);
    // Nothing without a thumb colour or while not scrollable; null track colours are left out.
    void draw(ZQ_Context* context, ZQ_Colour* trackFill, ZQ_Colour* trackBorder, ZQ_Colour* thumbColour);
};
