#include "gui/core/ZQ_ScrollBar.h"

#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>

float clampf(float value, float low, float high)
{
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

namespace
{
float along(const ZQ_ScrollBar& bar, ZQ_Point point)
{
    return bar.orientation == 0 ? point.y : point.x;
}
} // namespace

float ZQ_ScrollBar::viewportLength() const
{
    return orientation == 0 ? viewport.h : viewport.w;
}

bool ZQ_ScrollBar::isScrollable() const
{
    return viewportLength() < contentSize;
}

float ZQ_ScrollBar::maxPosition() const
{
    return std::max(contentSize - viewportLength(), 0.0f);
}

void ZQ_ScrollBar::updateThumb()
{
    thumb = {track.x + 0.5f, track.y + 0.5f, track.w - 1.0f, track.h - 1.0f};
    const float length = viewportLength();
    const float ratio = length / contentSize;
    float& start = orientation == 0 ? thumb.y : thumb.x;
    float& extent = orientation == 0 ? thumb.h : thumb.w;
    start += ratio * position;
    extent = length * ratio;
    thumbDirty = false;
}

bool ZQ_ScrollBar::dragTo(ZQ_Point point)
{
    thumbDirty = true;
    if (!anchor || !startPosition) return false;
    const float delta = along(*this, point) - along(*this, *anchor);
    const float scale = contentSize / viewportLength();
    if (delta == 0.0f) return false;
    const float rounded = std::round((delta * scale + *startPosition) / step) * step;
    const float clamped = clampf(rounded, 0.0f, maxPosition());
    if (clamped == position) return false;
    position = clamped;
    updateThumb();
    return true;
}

bool ZQ_ScrollBar::scrollBy(int32_t steps)
{
    if (!isScrollable()) return false;
    position = clampf(position - float(steps) * step, 0.0f, maxPosition());
    updateThumb();
    return true;
}

bool ZQ_ScrollBar::mouseDown(ZQ_Point point, bool& onThumb)
{
    if (thumbDirty) updateThumb();
    if (isScrollable() && thumb.contains(point))
    {
        onThumb = true;
        anchor = point;
        startPosition = position;
        return false;
    }
    onThumb = false;
    if (!track.contains(point)) return false;
    // A click in the track drags from the track's centre to the point.
    const ZQ_Point centre = orientation == 0 ? ZQ_Point{point.x, track.y + track.h / 2.0f}
                                             : ZQ_Point{track.x + track.w / 2.0f, point.y};
    anchor = centre;
    startPosition = position;
    dragTo(point);
    anchor.reset();
    startPosition.reset();
    return true;
}

void ZQ_ScrollBar::draw(ZQ_Context* context, ZQ_Colour* trackFill, ZQ_Colour* trackBorder,
                        ZQ_Colour* thumbColour)
{
    if (!thumbColour || !isScrollable()) return;
    if (thumbDirty) updateThumb();
    context->pushClip();
    context->clipTo(viewport);
    if (trackFill)
    {
        context->setPaintColour(trackFill);
        context->fillRect(track);
    }
    if (trackBorder)
    {
        context->setPaintColour(trackBorder);
        context->strokeRect(track, 1.0f);
    }
    context->setPaintColour(thumbColour);
    context->fillRect(thumb);
    context->popClip();
}
