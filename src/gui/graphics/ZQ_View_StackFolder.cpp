/*
 * Renders a group of layers into an off-screen context and then composes that picture into the
 * target as one layer. prepareContexts must run first, since it creates or resizes the context
 * that render needs.
 */
#include "gui/graphics/ZQ_View_StackFolder.h"

#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_Context.h"

ZQ_View_StackFolder::ZQ_View_StackFolder() = default;

ZQ_View_StackFolder::~ZQ_View_StackFolder() = default;

void ZQ_View_StackFolder::moveBy(float dx, float dy)
{
    for (ZQ_View_StackElement* child = getFirstChildElement(); child; child = child->getNextElement())
        child->moveBy(dx, dy);
}

void ZQ_View_StackFolder::resizeBy(float dw, float dh)
{
    for (ZQ_View_StackElement* child = getFirstChildElement(); child; child = child->getNextElement())
        child->resizeBy(dw, dh);
}

void ZQ_View_StackFolder::render(ZQ_Context* target, float value)
{
    // Before the hidden test, so that hiding a folder doesn't hide the siblings after it.
    ZQ_View_StackElement::render(target, value);
    if (hidden || !context) return;
    context->clear();
    if (ZQ_View_StackElement* child = getFirstChildElement()) child->render(context.get(), value);
    // A root gets no target: its picture stays in its own context for the stack to draw, without
    // the root's opacity or blend mode.
    if (!target) return;
    ZQ_STD::logPrintf("ZQ_View_StackFolder %s paints", name);
    // Fading changes the folder's own pixels; the clear at the start of each render keeps it from
    // adding up.
    if (opacity != 100.0f) context->fade(opacity * 0.01f);
    context->drawInto(target, bounds, blendMode);
}

void ZQ_View_StackFolder::prepareContexts(ZQ_GuiOwner* owner, const ZQ_Rect& rectangle)
{
    if (!owner) return;
    const float scale = owner->getGUIScale();
    // The fraction is dropped: a width of 101 at scale 1.5 gives 151.
    const auto deviceWidth = int32_t(scale * rectangle.w);
    const auto deviceHeight = int32_t(scale * rectangle.h);
    if (!context)
        context.reset(owner->createContext(int32_t(rectangle.w), int32_t(rectangle.h)));
    else
        context->setSize(deviceWidth, deviceHeight);
    if (!context) return;
    context->setScale(scale, float(deviceWidth), float(deviceHeight));
    context->clear();
    bounds = {0.0f, 0.0f, rectangle.w, rectangle.h};
}

void ZQ_View_StackFolder::writeScript(FILE* file, const char* graphicName, int32_t elementId)
{
    writeLines(file, "Folder", graphicName, elementId);
}
