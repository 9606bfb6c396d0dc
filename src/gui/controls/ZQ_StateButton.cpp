#include "gui/controls/ZQ_StateButton.h"

#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>

namespace ZQ_StateButton
{
namespace
{
constexpr char typeName[] = "StateButton";
// The caption may reach this far below its rectangle (descenders).
constexpr float descenderRoom = 1.5f;

ZQ_Rect intersection(const ZQ_Rect& a, const ZQ_Rect& b)
{
    const float left = std::fmax(a.x, b.x), top = std::fmax(a.y, b.y);
    const float right = std::fmin(a.x + a.w, b.x + b.w), bottom = std::fmin(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}
} // namespace

Control::Control(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_FontControl(viewMan, bounds)
{
    nameAfterType(*this, typeName);
    factory = &create;
    setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
}

ZQ_ViewControl* Control::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new Control(viewMan, bounds);
}

const char* Control::getControlType() const
{
    return typeName;
}

void Control::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    if (mouseDelegate) mouseDelegate->delegateDoubleClick(*this, point, modifiers);
}

bool Control::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if ((modifiers & modifierSecondary) && contextHandler)
    {
        const ZQ_View_MouseDelegate::Answer answer = contextHandler->contextClick(*this, point, modifiers);
        if (answer.handled) return answer.result;
    }
    if (!mouseDelegate) return false;
    return mouseDelegate->delegateMouseDown(this, point, modifiers).result;
}

void Control::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (mouseDelegate) mouseDelegate->delegateMouseDrag(*this, point, modifiers);
}

void Control::mouseUp(ZQ_Point point)
{
    if (mouseDelegate) mouseDelegate->delegateMouseUp(*this, point, int32_t(getClickModifiers()));
}

const StateButtonState* Control::shownState() const
{
    return currentState >= 0 && size_t(currentState) < states.size() ? &states[size_t(currentState)] : nullptr;
}

void Control::draw(ZQ_Context* context)
{
    const StateButtonState* state = shownState();
    if (!context || !state) return;
    const ZQ_Rect r = intersection(bounds, context->getClipRect());
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    ZQ_Graphic* graphic = state->graphic();
    if (!iconMode && graphic) graphic->drawSimple(*context, r, 1.0f);

    ZQ_Colour* background = state->colour(StateButtonState::colourBackground);
    ZQ_Colour* progressColour = state->colour(StateButtonState::colourProgress);
    if (progressSource && progressColour)
    {
        // The share is of the whole button; a redraw of part of it paints only that part of it.
        const float progress = progressSource->getProgress();
        const float doneWidth = progress < 1.0f ? std::floor(progress * bounds.w) : bounds.w;
        const ZQ_Rect done = intersection({bounds.x, bounds.y, doneWidth, bounds.h}, r);
        const ZQ_Rect rest =
            intersection({bounds.x + doneWidth, bounds.y, bounds.w - doneWidth, bounds.h}, r);
        if (rest.w > 0.0f && rest.h > 0.0f) ZQ_ControlDrawing::fill(*context, background, rest);
        if (done.w > 0.0f && done.h > 0.0f) ZQ_ControlDrawing::fill(*context, progressColour, done);
    }
    else
        ZQ_ControlDrawing::fill(*context, background, r);
    if (ZQ_Colour* border = state->colour(StateButtonState::colourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect({r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f}, 1.0f);
    }

    ZQ_Rect textArea = bounds;
    if (iconMode)
    {
        if (graphic) graphic->drawSimple(*context, {bounds.x + 2.0f, bounds.y + 2.0f, bounds.h - 4.0f, bounds.h - 4.0f}, 1.0f);
        textArea.x += bounds.h;
        textArea.w -= bounds.h;
    }
    if (caption.empty()) return;
    context->setPaintColour(state->colour(StateButtonState::colourText));
    const ZQ_Rect text{textArea.x + marginX, textArea.y + marginY + fontVOffset, textArea.w - 2.0f * marginX,
                       textArea.h - 2.0f * marginY};
    context->pushClip();
    context->clipTo({text.x, text.y, text.w, text.h * descenderRoom});
    context->setFont(font);
    context->setFontSize(fontSize);
    context->drawText(caption.c_str(), text, fontAlignment, fontVAlignment);
    context->popClip();
}

float Control::fitWidthToText(ZQ_Context* context)
{
    if (!context) return bounds.w;
    context->setFont(font);
    context->setFontSize(fontSize);
    float width = std::ceil(context->getStringWidth(caption)) + 2.0f * marginX;
    if (iconMode) width += bounds.h;
    bounds.w = width;
    return width;
}

const ZQ_PropertyRow Control::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::include(resizeProperties<Control>),
};
const ZQ_PropertyTable Control::properties{propertyRows};
} // namespace ZQ_StateButton
