#pragma once
// A compositing step inside a cached pane: it switches the blend mode of what follows it, gathers the
// following children in a layer of its own that is blended into the pane's image, or ends the cached
// part so that the following children draw live. It draws its background graphic over its parent.
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>
#include <memory>

class ZQ_Context;

class ZQ_View_Surface : public ZQ_ViewControl
{
  public:
    enum Compositing : int32_t
    {
        switchBlendMode = 0,
        offscreenBuffer = 1,
        liveDrawing = 2,
    };

    ZQ_View_Surface(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_Surface() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override { return "Surface"; }
    // The parent's bounds: the surface works on the whole pane.
    ZQ_Rect getDrawBounds() const override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;
    ZQ_Context* getOffScreenContext() override { return layer.get(); }
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // A layer of the parent's size; without a parent there is none.
    virtual void addOffScreenContext();

    int32_t getBlendMode() const { return blendMode; }
    int32_t getCompositing() const { return compositing; }
    bool keepsOffscreenCached() const { return keepCached; }
    bool isLayerCacheValid() const { return layerCacheValid; }

    // The pane's cached draw. openLayer answers the layer the following children draw into: cleared,
    // or null when the layer is reused from the last draw (or cannot be made).
    ZQ_Context* openLayer(const ZQ_Rect& paneBounds, bool paneCacheWasValid);
    // Blends the layer into the target over the pane's bounds with the surface's blend mode.
    void compositeLayer(ZQ_Context* target, const ZQ_Rect& paneBounds);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // Sized to the parent, pane coordinates mapped to its top-left corner.
    void fitLayerToParent();

    int32_t blendMode = 0;
    int32_t compositing = switchBlendMode;
    bool keepCached = true;
    bool layerCacheValid = false;
    std::unique_ptr<ZQ_Context> layer;
};
