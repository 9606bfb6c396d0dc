/*
 * Draws a title strip that folds its first child control away and back. The header's own height
 * spans the strip plus the content while expanded and the strip alone while collapsed, and
 * updateHeight settles it from the collapsed flag and the content's bounds. A press on the
 * triangle goes through setCollapsed, which refreshes that height before the parent layout is
 * marked for a new pass. Layout and drawing both run updateHeight again, so a content that has
 * changed size is picked up there. The title is fitted to the strip once and the fitted string is
 * kept until the text changes.
 */
#include "gui/controls/ZQ_View_Header.h"

#include "gui/controls/ZQ_TextControlEdits.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_View_MouseDelegate.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cstring>
#include <iterator>

namespace
{
// The order is the slot order: the constructor uses the same index for the name, the colour and
// the comparison with colourText, so an entry can't be moved without its slot constant.
constexpr char headerColours[][32] = {"Background", "Background disabled", "Text", "Text disabled", "Triangle",
                                    "Line"};
constexpr char headerGraphics[][32] = {"Background", "Background disabled", "Triangle enflated",
                                     "Triangle deflated"};
constexpr int32_t headerNumColourSlots = int32_t(std::size(headerColours));
constexpr int32_t numGraphicSlots = int32_t(std::size(headerGraphics));
constexpr char renderStyleNames[][ZQ_ViewProperty::nameSize] = {"none", "undeline", ""};
constexpr char triangleNames[][ZQ_ViewProperty::nameSize] = {"none", "left", "right", ""};

// The cast yields null for a null control and for one that is not a layout, so callers may pass
// either and nothing happens.
void markDirty(ZQ_ViewControl* control)
{
    if (auto* layout = dynamic_cast<ZQ_Layout::Base*>(control)) layout->invalidateLayoutTree();
}
} // namespace

ZQ_View_Header::ZQ_View_Header(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_FontControl(viewMan, bounds)
{
    setupControl(0, 0, nullptr, 0, nullptr, headerNumColourSlots, headerColours, numGraphicSlots,
                 headerGraphics, false);
    for (int32_t slot = 0; slot < headerNumColourSlots; ++slot)
        colours[slot] =
            ZQ_TextControlEdits::defaultSlotColour(viewMan, headerColours[slot], slot == colourText);
    char name[nameSize];
    std::snprintf(name, sizeof name, "Header %d", int(id));
    setName(name);
}

ZQ_ViewControl* ZQ_View_Header::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Header(viewMan, bounds);
}

// Null is taken as empty text. The fitted string must go with the old text, or draw would go on
// showing it.
void ZQ_View_Header::setText(const char* newText)
{
    truncatedText.clear();
    text = newText ? newText : "";
    redraw();
}

void ZQ_View_Header::clearText()
{
    setText("");
}

void ZQ_View_Header::invalidateParentLayout()
{
    markDirty(getParentControl());
}

// Setting the current state again returns early, so the listener hears real changes alone.
// Expanding shows the content here, provided the header itself is visible; collapsing leaves the
// hiding to updateHeight. The listener comes last and so finds the new height in place.
void ZQ_View_Header::setCollapsed(bool on)
{
    if (on == collapsed) return;
    collapsed = on;
    // The content goes with the section; a collapsed one would otherwise lie over what follows it.
    if (ZQ_ViewControl* content = getFirstChildControl(); content && !collapsed && isVisible())
        content->setVisible(true, allLayers, false);
    updateHeight();
    invalidateParentLayout();
    if (collapseListener) collapseListener->headerCollapseChanged(this);
}

// With a strip 20 high and content 100 high, the height is 120 expanded and 20 collapsed. A header
// without content is treated like a collapsed one.
void ZQ_View_Header::updateHeight()
{
    ZQ_ViewControl* content = getFirstChildControl();
    if (collapsed || !content)
    {
        if (content && content->isVisible()) content->setVisible(false, allLayers, false);
        bounds.h = headerHeight;
        return;
    }
    ZQ_Rect placed = content->getBounds();
    const ZQ_Rect before = placed;
    placed.x = bounds.x;
    placed.w = bounds.w;
    placed.y = bounds.y + headerHeight;
    // Draw comes through here each time, so the content is moved and marked dirty only when its
    // position or width differs. Its height is not compared because the header takes that from the
    // content.
    if (placed.x != before.x || placed.y != before.y || placed.w != before.w)
    {
        content->setBounds(placed);
        markDirty(content);
    }
    bounds.h = placed.h + headerHeight;
}

bool ZQ_View_Header::layout(ZQ_Context* context, const ZQ_Rect& clip)
{
    // The nested layout goes first because it may change the content's height, which updateHeight
    // then reads.
    if (auto* nested = dynamic_cast<ZQ_Layout::ILayouter*>(getFirstChildControl()))
        nested->layout(context, clip);
    updateHeight();
    return true;
}

// Moves the content below the strip without touching its size, then lets a nested layout pass the
// move on to its own content.
void ZQ_View_Header::placeContent()
{
    ZQ_ViewControl* content = getFirstChildControl();
    if (!content) return;
    ZQ_Rect placed = content->getBounds();
    placed.x = bounds.x;
    placed.y = bounds.y + headerHeight;
    content->setBounds(placed);
    if (auto* nested = dynamic_cast<ZQ_Layout::ILayouter*>(content)) nested->placeContent();
}

// For a header at x 10, 200 wide with a strip 20 high, the right-hand square starts at 190 and the
// left-hand one at 10.
ZQ_Rect ZQ_View_Header::triangleSquare() const
{
    const float left = trianglePosition == triangleRight ? bounds.x + bounds.w - headerHeight : bounds.x;
    return {left, bounds.y, headerHeight, headerHeight};
}

bool ZQ_View_Header::mouseDown(ZQ_Point point, int32_t modifiers)
{
    // The delegate sees secondary presses first; one it does not handle goes on to the triangle
    // test below.
    if ((modifiers & modifierSecondary) && mouseDelegate)
        if (const ZQ_View_MouseDelegate::Answer answer =
                mouseDelegate->delegateMouseDown(this, point, modifiers);
            answer.handled)
            return answer.result;
    if (trianglePosition != triangleLeft && trianglePosition != triangleRight) return false;
    const ZQ_Rect square = triangleSquare();
    // The edges belong to the square.
    if (point.x < square.x || point.x > square.x + square.w || point.y < square.y ||
        point.y > square.y + square.h)
        return false;
    setCollapsed(!collapsed);
    redraw();
    if (auto* layout = dynamic_cast<ZQ_Layout::Base*>(getParentControl()))
    {
        layout->invalidateLayoutTree();
        layout->redraw();
    }
    return false;
}

bool ZQ_View_Header::keyDown(int32_t character, int32_t)
{
    return ZQ_TextControlEdits::stepFontSizeByKey(*this, character);
}

bool ZQ_View_Header::buildEditMenu(ZQ_Point point, bool asPopup)
{
    return ZQ_TextControlEdits::buildAlignmentEditMenu(*this, point, asPopup);
}

bool ZQ_View_Header::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    return ZQ_TextControlEdits::alignmentMenuCommand(*this, point, menuType, chosen, entry);
}

void ZQ_View_Header::draw(ZQ_Context* context)
{
    using namespace ZQ_TextControlEdits;
    updateHeight();
    context->setFont(font);
    context->setFontSize(fontSize);
    // A disabled header falls back to the normal graphic when the disabled slot is empty; the fill
    // and the text colour follow the same rule.
    ZQ_Graphic* background = !enabled && graphics[graphicBackgroundDisabled]
                                 ? graphics[graphicBackgroundDisabled]
                                 : graphics[graphicBackground];
    ZQ_Colour* fill = !enabled && colours[colourBackgroundDisabled] ? colours[colourBackgroundDisabled]
                                                                    : colours[colourBackground];
    drawBackground(*context, bounds, background, fill);
    setTextColour(*context, !enabled && colours[colourTextDisabled] ? colours[colourTextDisabled]
                                                                    : colours[colourText]);

    if (ZQ_ViewControl* content = getFirstChildControl())
    {
        ZQ_Rect placed = content->getBounds();
        placed.x = bounds.x;
        placed.y = bounds.y + headerHeight;
        content->setBounds(placed);
        if (auto* flow = dynamic_cast<ZQ_Layout::LineFlow*>(content)) flow->invalidateLayoutTree();
    }

    ZQ_Rect textRect{bounds.x, bounds.y, bounds.w, headerHeight};
    if (trianglePosition == triangleLeft) textRect.x += headerHeight;
    if (trianglePosition == triangleRight) textRect.w -= headerHeight;
    ZQ_Rect clip = textRect;
    // The clip reaches half a strip height below the strip, leaving room for text that hangs
    // lower. It is copied before fontVOffset is added, so that offset moves the text and not the
    // clip.
    clip.h = headerHeight * 1.5f;
    // Nine tenths of the text width in scaled units, cut to a whole number: a width of 101 at
    // scale 1.5 gives 136.
    const auto limit = float(int32_t(context->getScale() * textRect.w * 0.9f));
    // Fitting runs only while the kept string is empty, so code that changes the text has to clear
    // it.
    if (textTruncation != 0 && truncatedText.empty())
        truncatedText = context->fitTextString(text.c_str(), limit);
    const std::string& shown = truncatedText.empty() ? text : truncatedText;
    textRect.y += fontVOffset;
    context->pushClip();
    context->clipTo(clip);
    context->drawText(shown.c_str(), textRect, fontAlignment, fontVAlignment);
    context->popClip();

    ZQ_Graphic* triangle = graphics[collapsed ? graphicTriangleCollapsed : graphicTriangleExpanded];
    if (triangle && (trianglePosition == triangleLeft || trianglePosition == triangleRight))
        triangle->drawSimple(*context, triangleSquare(), 1.0f);
    if (ZQ_Colour* line = colours[colourLine])
    {
        context->setPaintColour(line);
        const float y = bounds.y + headerHeight - 3.0f;
        context->drawLine({bounds.x, y}, {bounds.x + bounds.w, y}, 1.0f);
    }
}

// The font line but none of the text records: the header's sizes come from its own edit menu.
const ZQ_PropertyRow ZQ_View_Header::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::fontLine),
    ZQ_Property::record<&ZQ_View_Header::textTruncation>("text truncation", 0, 1, 0, 1,
                                                         ZQ_TextControlEdits::truncationNames),
    ZQ_Property::record<&ZQ_View_Header::renderStyle>("render style", 0, 1, 0, 1, renderStyleNames),
    ZQ_Property::record<&ZQ_View_Header::trianglePosition>("triangle position", 0, 2, 0, 1, triangleNames),
    ZQ_Property::include(resizeProperties<ZQ_View_Header>),
    ZQ_Property::line<&ZQ_View_Header::readLabelText>("labeltext"),
    ZQ_Property::include(ZQ_TextControlEdits::labelFontLines),
};
const ZQ_PropertyTable ZQ_View_Header::properties{propertyRows};

// Null becomes empty text here too, and the fitted string is dropped so that the next draw fits
// the loaded one.
void ZQ_View_Header::readLabelText(const ZQ_PropertyLine& line)
{
    text = line.value ? line.value : "";
    truncatedText.clear();
}
