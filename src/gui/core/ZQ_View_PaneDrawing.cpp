// The pane's drawing: its background, the z layer that lifts it into the overlay pass, its blend mode,
// and the off-screen cache with the compositing surfaces among its children.
#include "gui/core/ZQ_View_Pane.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_View_Surface.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_ContextLight.h"
#include "gui/graphics/ZQ_ContextPrimitive.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_RoundRect.h"

#include <cstdio>

namespace
{
constexpr float borderWidth = 0.8f;
constexpr float highlightWidth = 2.0f;
constexpr float decorationFontSize = 12.0f;
constexpr int32_t paneCentred = 1;

bool holds(const ZQ_Rect& outer, const ZQ_Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool isEffect(const ZQ_ViewControl* control)
{
    return (control->getObjectFlags() & (ZQ_GuiObject::flagFilter | ZQ_GuiObject::flagLight)) != 0;
}

// Lights and primitives among the children light and shade each other in the pane's image.
void addLighting(ZQ_Context& image, ZQ_ViewControl* child)
{
    if (!(child->getObjectFlags() & ZQ_GuiObject::flagLight)) return;
    if (auto* light = dynamic_cast<ZQ_ContextLight*>(child)) image.addLight(light);
    if (auto* primitive = dynamic_cast<ZQ_ContextPrimitive*>(child)) image.addPrimitive(primitive);
}
} // namespace

ZQ_View_Pane::~ZQ_View_Pane() = default;

ZQ_Graphic* ZQ_View_Pane::getBackgroundGraphic() const
{
    ZQ_Graphic* graphic = getLayerGraphic(currentLayer);
    return graphic ? graphic : getLayerGraphic(0);
}

void ZQ_View_Pane::draw(ZQ_Context* context)
{
    if (collapsed) return;
    ZQ_Rect inner = bounds;
    if (inset > 0.0f) inner = {inner.x + inset, inner.y + inset, inner.w - 2.0f * inset, inner.h - 2.0f * inset};
    ZQ_Colour* highlight = highlightIndex < noHighlight ? colours[slotBackHighlight] : nullptr;
    ZQ_Graphic* graphic = getBackgroundGraphic();
    ZQ_Colour* fill = highlight && radius == 0.0f ? highlight : graphic ? nullptr : colours[slotBackground];
    if (fill)
    {
        context->setPaintColour(fill);
        context->fillRect(inner);
    }
    if (graphic)
        graphic->draw(*context, inner, 0.0f, 0.0f, 1.0f, colours[slotBackground], colours[slotBorder]);
    else if (colours[slotBorder])
    {
        context->setPaintColour(colours[slotBorder]);
        context->strokeRect({inner.x + 0.5f, inner.y + 0.5f, inner.w - 1.0f, inner.h - 1.0f}, borderWidth);
    }
    if (highlight && radius > 0.0f)
    {
        ZQ_Point outline[maxRoundRectPoints];
        const int32_t count =
            makeRoundRectPoints(outline, {inner.x + 1.0f, inner.y + 1.0f, inner.w - 2.0f, inner.h - 2.0f}, radius);
        context->strokePolylineWithColour(outline, count, highlightWidth, true, highlight);
    }
}

void ZQ_View_Pane::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                            bool siblingsToo)
{
    followZLayer();
    // A lifted pane is drawn by the overlay pass only.
    if (zOrder == 0 || drawingAsOverlay) drawBlended(context, clip, drawContent, drawDecoration);
    if (siblingsToo) drawFollowingSiblings(context, clip, drawContent, drawDecoration);
}

void ZQ_View_Pane::followZLayer()
{
    if (zOrder == lastZLayer) return;
    lastZLayer = zOrder;
    if (!viewMan) return;
    if (zOrder > 0)
    {
        viewMan->setOverlayControl(this, true, 0);
        return;
    }
    viewMan->removeOverlayControl(this);
    viewMan->invalidateRect(&bounds);
}

void ZQ_View_Pane::drawBlended(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration)
{
    const int32_t savedMode = context->getBlendMode();
    if (blendMode > blendSelected && blendMode < numBlendModes) context->setBlendMode(blendMode);
    if (useOffscreen && !offScreen)
    {
        addOffScreenContext();
        boundsChanged();
        cacheValid = false;
    }
    if (!offScreen || (editFlags & editMode))
    {
        cacheValid = false;
        ZQ_ViewControl::drawTree(context, clip, drawContent, drawDecoration, false);
    }
    else if (isVisible() && bounds.intersects(clip))
        drawCached(context, drawContent, drawDecoration);
    context->setBlendMode(savedMode);
}

void ZQ_View_Pane::drawCached(ZQ_Context* target, bool drawContent, bool drawDecoration)
{
    ZQ_Context* image = offScreen.get();
    image->setSize(int32_t(bounds.w), int32_t(bounds.h));
    image->clearLights();
    image->clearPrimitives();
    for (int32_t i = 0; i < target->getNumLights(); ++i)
        image->addLight(target->getLight(i));
    int32_t effects = 0;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
    {
        if (isEffect(child)) ++effects;
        addLighting(*image, child);
    }

    if (!filtersOnBackground && drawContent) draw(target);
    const bool wasValid = cacheValid;
    // current: where the children draw; base: what a surface's layer blends into. Both are none while
    // a valid cache is only copied, and the target once the image has been flushed into it.
    ZQ_Context* current = nullptr;
    ZQ_Context* base = nullptr;
    if (!wasValid)
    {
        image->clear();
        image->setBlendMode(blendNormal);
        if (filtersOnBackground && drawContent) draw(image);
        current = base = image;
    }
    bool flushed = false;
    auto flush = [&]
    {
        image->drawInto(target, bounds, 0);
        flushed = true;
        current = base = target;
    };
    ZQ_View_Surface* pending = nullptr;
    auto compositePending = [&]
    {
        if (!pending) return;
        pending->compositeLayer(base, bounds);
        pending = nullptr;
        current = base;
    };

    int32_t effectsDrawn = 0;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
    {
        if (auto* surface = (child->getObjectFlags() & flagSurface) ? dynamic_cast<ZQ_View_Surface*>(child) : nullptr)
        {
            compositePending();
            switch (surface->getCompositing())
            {
            case ZQ_View_Surface::switchBlendMode:
                if (current) current->setBlendMode(surface->getBlendMode());
                break;
            case ZQ_View_Surface::offscreenBuffer:
                if (ZQ_Context* layer = surface->openLayer(bounds, wasValid); surface->getOffScreenContext())
                {
                    pending = surface;
                    current = layer; // none: the layer is reused as it is
                }
                break;
            case ZQ_View_Surface::liveDrawing:
                if (!flushed) flush();
                target->setBlendMode(surface->getBlendMode());
                break;
            default:
                break;
            }
        }
        if (current) child->drawTree(current, bounds, drawContent, drawDecoration, false);
        // The children after the last effect are not part of the cached image.
        if (isEffect(child) && ++effectsDrawn == effects && !flushed && !pending) flush();
    }
    compositePending();
    if (!flushed) flush();
    if (keepOffscreenCached) cacheValid = true;
    if (drawDecoration) drawForeground(target);
}

void ZQ_View_Pane::drawOverlay(ZQ_Context* context, const ZQ_Rect& clip)
{
    drawingAsOverlay = true;
    const bool editing = (editFlags & editMode) != 0;
    if (editing)
    {
        context->pushClip();
        context->clipTo(bounds);
    }
    drawTree(context, clip, true, true, false);
    if (editing) context->popClip();
    drawingAsOverlay = false;
}

bool ZQ_View_Pane::coversRect(const ZQ_Rect& rectangle)
{
    if (zOrder == 0 || !isVisible() || !holds(bounds, rectangle)) return false;
    if (const ZQ_Graphic* graphic = getBackgroundGraphic()) return !graphic->hasAlpha();
    return colours[slotBackground] && !colours[slotBackground]->isTranslucent(false);
}

void ZQ_View_Pane::drawEditDecoration(ZQ_Context* context)
{
    ZQ_ViewControl::drawEditDecoration(context);
    if (!(editFlags & editMode)) return;
    char text[nameSize + 16];
    std::snprintf(text, sizeof text, "%s - Layer %d", getName(), int(currentLayer) + 1);
    context->setColour(0.0f, 0.0f, 0.4f, 0.2f);
    context->setFontSize(decorationFontSize);
    context->drawText(text, bounds, paneCentred, 0);
}

void ZQ_View_Pane::boundsChanged()
{
    if (!useOffscreen) return;
    if (!offScreen) addOffScreenContext();
    if (!offScreen) return;
    const auto w = int32_t(bounds.w);
    const auto h = int32_t(bounds.h);
    if (offScreen->getWidth() != w || offScreen->getHeight() != h)
    {
        offScreen->setSize(w, h);
        // The image of the old size is no longer the pane's.
        cacheValid = false;
    }
    offScreen->setOrigin(-bounds.x, -bounds.y);
}

void ZQ_View_Pane::addOffScreenContext()
{
    ZQ_STD::logPrintf("%s adding OffscreenContext", getName());
    if (offScreen) ZQ_STD::logPrintf("ALERT! - There's a context already");
    if (!viewMan) return;
    offScreen.reset(viewMan->createContext(int32_t(bounds.w), int32_t(bounds.h)));
    cacheValid = false;
    if (!offScreen) return;
    offScreen->setOrigin(-bounds.x, -bounds.y);
    offScreen->setName(getName());
    boundsChanged();
}
