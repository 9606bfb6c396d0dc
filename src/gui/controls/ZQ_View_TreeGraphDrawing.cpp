#include "gui/controls/ZQ_View_TreeGraph.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ControlPort.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float treeFontSize = 12.0f;
constexpr float nameFontSize = 10.0f;
constexpr float miniatureGap = 12.0f;
// Controls with any of these object flags get their names in the marked colour.
constexpr uint32_t markedFlags = 0x1C000u;
constexpr uint32_t markedColour = 0x004000FFu;

ZQ_Rect unionOf(const ZQ_Rect& a, const ZQ_Rect& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.w, b.x + b.w);
    const float bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

// The display name of the first port with a connected parameter, else the control's label text.
const char* labelOf(ZQ_ViewControl* control)
{
    for (int32_t i = 0; i < control->getNumPorts(); ++i)
        if (const ZQ_ControlPort* port = control->getPort(i); port && port->parameter)
            return port->parameter->name;
    const char* text = control->getLabelText();
    return text && *text ? text : nullptr;
}
} // namespace

void ZQ_View_TreeGraph::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    const int32_t lines = beginListing(context, treeFontSize);
    for (int32_t line = 0; line < lines; ++line)
    {
        auto* control = dynamic_cast<ZQ_ViewControl*>(nodeAtY(float(line * lineHeight), nullptr));
        if (!control) break;
        drawLine(context, {b.x + 1.0f, b.y + float(headerHeight + line * lineHeight), b.w - 2.0f, float(lineHeight)},
                 control);
    }
    drawMoveBand(context);
}

void ZQ_View_TreeGraph::drawLine(ZQ_Context* context, const ZQ_Rect& box, ZQ_ViewControl* control)
{
    drawLineBox(context, box, control->isSelected());
    ZQ_Rect content{box.x + 1.0f, box.y + 1.0f, box.w - 2.0f, box.h - 2.0f};
    drawEye(context, content, isNodeHidden(control));
    char iconName[64];
    std::snprintf(iconName, sizeof iconName, "GUI_ItemIcon%s", control->getControlType());
    drawIcon(context, content, viewMan ? viewMan->findGraphicAnyPath(iconName) : nullptr);
    if (control->getParentControl()) drawMiniature(context, content, control);
    const float h = content.h;
    drawNames(context, {content.x, content.y, content.w - h, h}, control);
    const int32_t children = control->getNumChildren();
    if (children == 0) return;
    char count[16];
    std::snprintf(count, sizeof count, "> %d", int(children));
    if (ZQ_Colour* text = textColour()) context->setPaintColour(text);
    context->drawText(count, {content.x + content.w - h, content.y, h, h}, 1, 1);
}

void ZQ_View_TreeGraph::drawMiniature(ZQ_Context* context, ZQ_Rect& content, ZQ_ViewControl* control)
{
    const ZQ_ViewControl* parent = control->getParentControl();
    const ZQ_Rect& outer = parent->getBounds();
    const ZQ_Rect& inner = control->getBounds();
    const ZQ_Rect all = unionOf(outer, inner);
    const float h = content.h;
    if (all.w <= 0.0f || all.h <= 0.0f) return;
    const float s = std::min((h - 4.0f) / all.h, 2.0f * h / all.w);
    const float x0 = content.x + miniatureGap;
    const ZQ_Rect parentBox{std::floor(x0 + (outer.x - all.x) * s) - 0.5f,
                            std::floor(content.y + (outer.y - all.y) * s) - 0.5f, std::floor(outer.w * s),
                            std::floor(outer.h * s)};
    const ZQ_Rect childBox{parentBox.x + std::floor((inner.x - outer.x) * s),
                           parentBox.y + std::floor((inner.y - outer.y) * s),
                           std::max(std::floor(inner.w * s), 2.0f), std::max(std::floor(inner.h * s), 2.0f)};
    ZQ_Colour black = packedColour(0x000000FFu);
    context->setPaintColour(&black);
    context->strokeRect(parentBox, 1.0f);
    context->strokeRect(childBox, 1.0f);
    const float moved = miniatureGap + parentBox.w;
    content.x += moved;
    content.w -= moved;
}

void ZQ_View_TreeGraph::drawNames(ZQ_Context* context, const ZQ_Rect& nameBox, ZQ_ViewControl* control)
{
    ZQ_Colour marked = packedColour(markedColour);
    ZQ_Colour* colour = (control->getObjectFlags() & markedFlags) ? &marked : textColour();
    if (colour) context->setPaintColour(colour);
    const char* label = labelOf(control);
    if (!label)
    {
        context->drawText(control->getName(), nameBox, 1, 1);
        return;
    }
    context->drawText(label, {nameBox.x, nameBox.y + 3.0f, nameBox.w, nameBox.h - 3.0f}, 0, 0);
    context->setFontSize(nameFontSize);
    context->drawText(control->getName(), nameBox, 2, 1);
    context->setFontSize(treeFontSize);
}
