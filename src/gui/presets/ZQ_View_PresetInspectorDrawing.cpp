// The preset inspector's geometry and drawing: the content rectangle left of the scroll bar, and the
// content stack moved by the scroll position and drawn clipped to the bounds.
#include "gui/presets/ZQ_View_PresetInspector.h"

#include "gui/graphics/ZQ_Context.h"

#include <algorithm>

namespace
{
// The drawn track is inset this much at the left and top, and twice that smaller.
constexpr float trackInset = 2.5f;

ZQ_Rect contentOf(const ZQ_Rect& bounds, float barWidth)
{
    return {bounds.x, bounds.y, std::max(bounds.w - barWidth, 0.0f), bounds.h};
}
} // namespace

void ZQ_View_PresetInspector::updateGeometry()
{
    content = contentOf(bounds, scrollBarWidth);
    const float innerHeight = std::max(bounds.h - 2.0f * trackInset, 0.0f);
    scrollBar.track = {bounds.x + bounds.w - scrollBarWidth + trackInset, bounds.y + trackInset,
                       scrollBarWidth - 2.0f * trackInset, innerHeight};
    // The viewport's height is the inner track's.
    scrollBar.viewport = {bounds.x, bounds.y + trackInset, bounds.w, innerHeight};
    scrollBar.thumbDirty = true;
}

void ZQ_View_PresetInspector::scrollContent()
{
    const float contentHeight = contentStack->getBounds().h;
    if (contentHeight != scrollBar.contentSize)
    {
        scrollBar.contentSize = contentHeight;
        scrollBar.thumbDirty = true;
        const float inner = scrollBar.viewportLength();
        if (contentHeight - scrollBar.position <= inner)
            scrollBar.position = std::max(0.0f, contentHeight - inner);
    }
    const float top = content.y - scrollBar.position;
    if (contentStack->getBounds().y == top) return;
    ZQ_Rect placed = contentStack->getBounds();
    placed.y = top;
    contentStack->setBounds(placed);
    contentStack->placeContent();
    for (ZQ_View_Header* header : {descriptionSection, usageSection, tagSections[0], tagSections[1], tagSections[2]})
        if (header) header->placeContent();
}

void ZQ_View_PresetInspector::draw(ZQ_Context* context)
{
    if (!context || !contentStack) return;
    if (const ZQ_Rect wanted = contentOf(bounds, scrollBarWidth); !(content == wanted))
    {
        // The scroll bar keeps the track of the last initialisation.
        content = wanted;
        contentStack->setBounds(content);
        contentStack->invalidateLayoutTree();
    }
    scrollContent();
    drawBackdrop(*context, bounds, content, graphics[graphicBackground], colours[colourBackground]);
    scrollBar.draw(context, colours[colourScrollbarBackground], colours[colourScrollbarFrame],
                   colours[colourScrollbarHandle]);
}

void ZQ_View_PresetInspector::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent,
                                       bool drawDecoration, bool siblingsToo)
{
    drawSectionsTree(*this, contentStack, context, clip, drawContent, drawDecoration, siblingsToo);
}
