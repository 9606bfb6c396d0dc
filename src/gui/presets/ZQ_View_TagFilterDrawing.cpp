// The tag filter's geometry and drawing: the content rectangle left of the scroll bar, the scrolled main
// stack and the children clipped to the bounds.
#include "gui/presets/ZQ_View_TagFilter.h"

#include "gui/graphics/ZQ_Context.h"

#include <algorithm>

namespace
{
// The drawn track is inset this much at the left and top, and twice that smaller.
constexpr float filterTrackInset = 2.5f;
} // namespace

bool ZQ_View_TagFilter::isWindowReady() const
{
    ZQ_Context* context = viewMan ? viewMan->getDrawingContext() : nullptr;
    return context && context->isDrawable();
}

void ZQ_View_TagFilter::updateGeometry()
{
    content = {bounds.x, bounds.y, std::max(bounds.w - scrollBarWidth, 0.0f), bounds.h};
    const float innerHeight = std::max(bounds.h - 2.0f * filterTrackInset, 0.0f);
    scrollBar.track = {bounds.x + bounds.w - scrollBarWidth + filterTrackInset, bounds.y + filterTrackInset,
                       scrollBarWidth - 2.0f * filterTrackInset, innerHeight};
    // The viewport's height is the track's, its width takes the bar in, which draws clipped to it.
    scrollBar.viewport = {bounds.x, bounds.y + filterTrackInset, bounds.w, innerHeight};
    scrollBar.thumbDirty = true;
}

void ZQ_View_TagFilter::layoutContent(ZQ_Context* context)
{
    if (mainStack) layoutSections(*mainStack, context, bounds);
}

void ZQ_View_TagFilter::draw(ZQ_Context* context)
{
    if (!context) return;
    if (!(bounds == laidOutBounds))
    {
        laidOutBounds = bounds;
        updateGeometry();
        if (mainStack)
        {
            ZQ_Rect placed = mainStack->getBounds();
            placed.x = content.x;
            placed.w = content.w;
            mainStack->setBounds(placed);
            mainStack->invalidateLayoutTree();
        }
    }
    if (mainStack)
    {
        const float contentHeight = mainStack->getBounds().h;
        if (contentHeight != scrollBar.contentSize)
        {
            scrollBar.contentSize = contentHeight;
            const float inner = scrollBar.viewportLength();
            if (contentHeight - scrollBar.position < inner)
                scrollBar.position = std::max(0.0f, contentHeight - inner);
            scrollBar.thumbDirty = true;
        }
        const float top = content.y - scrollBar.position;
        if (mainStack->getBounds().y != top)
        {
            ZQ_Rect placed = mainStack->getBounds();
            placed.y = top;
            mainStack->setBounds(placed);
            layoutContent(context);
        }
    }
    drawBackdrop(*context, bounds, content, graphics[graphicBackground], colours[colourBackground]);
    scrollBar.draw(context, colours[colourScrollbarBackground], colours[colourScrollbarFrame],
                   colours[colourScrollbarHandle]);
}

void ZQ_View_TagFilter::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                                 bool siblingsToo)
{
    drawSectionsTree(*this, mainStack, context, clip, drawContent, drawDecoration, siblingsToo);
}
