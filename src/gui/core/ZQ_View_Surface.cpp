/*
 * Gives a pane a separate layer to draw on and lays the finished layer over a target in the chosen
 * blend mode. A caller opens the layer, draws into the context it gets back and then composites
 * it; the layer is made at the first opening. With caching on, a layer whose picture is still
 * valid isn't opened for drawing again, just composited.
 */
#include "gui/core/ZQ_View_Surface.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdio>

namespace
{
constexpr char surfaceGraphics[1][32] = {"SurfaceBackground"};
constexpr char compositingNames[][ZQ_ViewProperty::nameSize] = {"switch blendmode", "offscreen buffer",
                                                                "live drawing", ""};
} // namespace

ZQ_View_Surface::ZQ_View_Surface(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    setupControl(flagSurface, 0, nullptr, 0, nullptr, 0, nullptr, 1, surfaceGraphics, false);
    char text[nameSize];
    std::snprintf(text, sizeof text, "Surface %d", int(id));
    setName(text);
}

ZQ_View_Surface::~ZQ_View_Surface() = default;

ZQ_ViewControl* ZQ_View_Surface::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Surface(viewMan, bounds);
}

ZQ_Rect ZQ_View_Surface::getDrawBounds() const
{
    const ZQ_ViewControl* parent = getParentControl();
    return parent ? parent->getBounds() : bounds;
}

void ZQ_View_Surface::draw(ZQ_Context* context)
{
    if (graphics[0]) graphics[0]->drawSimple(*context, getDrawBounds(), 0.0f);
}

// Needs an existing layer. Sizes are cut to whole pixels before the comparison, so a width of
// 200.7 against 200 causes no resize. The negative origin puts the area's top left corner at the
// layer's first pixel.
void ZQ_View_Surface::fitLayerToParent()
{
    const ZQ_Rect area = getDrawBounds();
    const auto w = int32_t(area.w);
    const auto h = int32_t(area.h);
    if (layer->getWidth() != w || layer->getHeight() != h) layer->setSize(w, h);
    layer->setOrigin(-area.x, -area.y);
}

// Can leave the layer null, for want of a parent, a view manager or a created context, so
// openLayer tests it again afterwards.
void ZQ_View_Surface::addOffScreenContext()
{
    const ZQ_ViewControl* parent = getParentControl();
    if (!parent)
    {
        ZQ_STD::logPrintf("ZQ_View_Surface::addOffScreenContext() with parent NULL");
        return;
    }
    if (!viewMan) return;
    const ZQ_Rect& area = parent->getBounds();
    layer.reset(viewMan->createContext(int32_t(area.w), int32_t(area.h)));
    if (layer) layer->setOrigin(-area.x, -area.y);
}

void ZQ_View_Surface::boundsChanged()
{
    if (layer) fitLayerToParent();
}

// Null means there is nothing to draw into: either no layer could be made or the cached picture
// still holds. In the second case compositeLayer can lay that picture down again.
ZQ_Context* ZQ_View_Surface::openLayer(const ZQ_Rect& paneBounds, bool paneCacheWasValid)
{
    if (!layer)
    {
        addOffScreenContext();
        // A new layer holds no picture yet, whatever the flag said before.
        layerCacheValid = false;
    }
    if (!layer) return nullptr;
    if (keepCached && layerCacheValid && paneCacheWasValid) return nullptr;
    layer->setSize(int32_t(paneBounds.w), int32_t(paneBounds.h));
    layer->setOrigin(-paneBounds.x, -paneBounds.y);
    layer->clear();
    layer->setBlendMode(blendNormal);
    return layer.get();
}

void ZQ_View_Surface::compositeLayer(ZQ_Context* target, const ZQ_Rect& paneBounds)
{
    if (!layer) return;
    if (target)
    {
        const int32_t saved = target->getBlendMode();
        target->setBlendMode(blendMode);
        layer->drawInto(target, paneBounds, 0);
        target->setBlendMode(saved);
    }
    // Set even without a target, as the layer's picture is finished by now; the next openLayer can
    // then return null.
    if (keepCached) layerCacheValid = true;
}

const ZQ_PropertyRow ZQ_View_Surface::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Surface::blendMode>("BlendMode", 0, numBlendModes - 1, 0, 1, blendModeNames),
    ZQ_Property::record<&ZQ_View_Surface::compositing>("compositing", 0, 2, 0, 1, compositingNames),
    ZQ_Property::record<&ZQ_View_Surface::keepCached>("keepOffscreenCached", 0, 1, 1, 1),
};
const ZQ_PropertyTable ZQ_View_Surface::properties{propertyRows};

