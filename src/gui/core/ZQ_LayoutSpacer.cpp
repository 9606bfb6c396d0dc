// The spacer: an invisible filler of a layout that may draw one separator line.
#include "gui/core/ZQ_Layout.h"

#include "gui/graphics/ZQ_Context.h"

#include <cstdio>

namespace ZQ_Layout
{
namespace
{
constexpr char spacerColourNames[][32] = {"Background", "Line"};

// Where the line runs across a span: at half the line size from the start, in the middle, or at half
// the line size from the end; other alignments take the middle.
float linePosition(float start, float span, float size, int32_t align)
{
    if (align == 0) return start + size / 2.0f;
    if (align == 2) return start + span - size / 2.0f;
    return start + span / 2.0f;
}
} // namespace

Spacer::Spacer(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    setupControl(0, 0, nullptr, 0, nullptr, 2, spacerColourNames, 0, nullptr, false);
    // A new spacer paints no background.
    colours[slotBackground] = nullptr;
    colours[slotLine] = defaultColour(viewMan, spacerColourNames[slotLine]);
    char text[nameSize];
    std::snprintf(text, sizeof text, "Layout-Spacer %d", int(id));
    setName(text);
}

ZQ_ViewControl* Spacer::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new Spacer(viewMan, bounds);
}

void Spacer::draw(ZQ_Context* context)
{
    if (ZQ_Colour* fill = colours[slotBackground])
    {
        context->setPaintColour(fill);
        context->fillRect(bounds);
    }
    ZQ_Colour* line = colours[slotLine];
    if (!line) return;
    context->setPaintColour(line);
    if (bounds.h >= bounds.w)
    {
        const float x = linePosition(bounds.x, bounds.w, lineSize, lineAlign);
        context->drawLine({x, bounds.y}, {x, bounds.y + bounds.h}, lineSize);
    }
    else
    {
        const float y = linePosition(bounds.y, bounds.h, lineSize, lineAlign);
        context->drawLine({bounds.x, y}, {bounds.x + bounds.w, y}, lineSize);
    }
}

const ZQ_PropertyRow Spacer::propertyRows[] = {
    ZQ_Property::record<&Spacer::lineSize>("Line Size", 0, 999, 1, 1),
    ZQ_Property::record<&Spacer::lineAlign>("Line Align", 0, 2, 1, 1, alignNames),
    ZQ_Property::include(resizeProperties<Spacer>),
};
const ZQ_PropertyTable Spacer::properties{propertyRows};

ZQ_ViewControl* Spacer::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    return passClicksThrough(this, ZQ_ViewControl::getControlInPoint(point, relative, best));
}

void Spacer::setLine(float size, int32_t alignment)
{
    lineSize = size;
    lineAlign = alignment;
}
} // namespace ZQ_Layout
