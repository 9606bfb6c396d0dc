#include "gui/controls/ZQ_View_NodeView.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_View_StackElement.h"

#include <cstdio>

namespace
{
constexpr float nodeFontSize = 12.0f;
constexpr float triangleWidth = 12.0f;
constexpr float nameGap = 10.0f;
} // namespace

void ZQ_View_NodeView::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    const int32_t lines = beginListing(context, nodeFontSize);
    for (int32_t line = 0; line < lines; ++line)
    {
        int32_t depth = 0;
        auto* element = dynamic_cast<ZQ_View_StackElement*>(nodeAtY(float(line * lineHeight), &depth));
        if (!element) break;
        const ZQ_Rect box{b.x + 1.0f, b.y + float(headerHeight + line * lineHeight), b.w - 2.0f, float(lineHeight)};
        drawLine(context, box, element, depth);
    }
    drawMoveBand(context);
    drawHeader(context);
}

void ZQ_View_NodeView::drawLine(ZQ_Context* context, const ZQ_Rect& box, ZQ_View_StackElement* element,
                                int32_t depth)
{
    drawLineBox(context, box, element->isSelected());
    ZQ_Rect content{box.x + 1.0f, box.y + 1.0f, box.w - 2.0f, box.h - 2.0f};
    drawEye(context, content, element->isHidden());
    content.x += float(depth * indent);
    content.w -= float(depth * indent);
    if (hasTriangle(element)) drawTriangle(context, content, element->isOpen());
    drawIcon(context, content, nullptr);
    const float h = content.h;
    const ZQ_Rect nameBox{content.x + nameGap, content.y, content.w - nameGap - h - nameGap, h};
    ZQ_Colour* text = textColour();
    if (text) context->setPaintColour(text);
    context->drawText(element->getName(), nameBox, 0, 1);
    const int32_t children = element->getNumChildren();
    if (children == 0) return;
    char count[16];
    std::snprintf(count, sizeof count, "> %d", int(children));
    const float countLeft = nameBox.x + nameBox.w;
    context->drawText(count, {countLeft, content.y, content.x + content.w - countLeft, h}, 0, 1);
}

void ZQ_View_NodeView::drawTriangle(ZQ_Context* context, ZQ_Rect& content, bool open)
{
    const float x = content.x;
    const float yc = float(lineHeight - 8) / 2.0f + content.y;
    ZQ_Colour black = packedColour(0x000000FFu);
    if (open)
    {
        const ZQ_Point corners[3] = {{x, yc + 1.0f}, {x + 10.0f, yc + 1.0f}, {x + 5.0f, yc + 9.0f}};
        context->fillPolygonWithColour(corners, 3, &black);
    }
    else
    {
        const ZQ_Point corners[3] = {{x + 1.0f, yc}, {x + 1.0f, yc + 10.0f}, {x + 9.0f, yc + 5.0f}};
        context->fillPolygonWithColour(corners, 3, &black);
    }
    content.x += triangleWidth;
    content.w -= triangleWidth;
}

void ZQ_View_NodeView::drawHeader(ZQ_Context* context)
{
    if (!root) return;
    const ZQ_Rect& b = getBounds();
    const float side = float(headerHeight);
    ZQ_Rect header{b.x, b.y, b.w, side};
    if (ZQ_Colour* text = textColour()) context->setPaintColour(text);
    if (root->getParent())
    {
        context->drawText("up", {b.x, b.y, side, side}, 1, 1);
        header.x += side;
        header.w -= side;
    }
    context->drawText(root->getName(), header, 1, 1);
}
