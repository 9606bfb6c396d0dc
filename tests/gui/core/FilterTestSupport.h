#pragma once
// A parent for filter controls with an off-screen image of its own size, and helpers to fill it and
// read its pixels.
#include "formats/common/WindowTestViewMan.h"
#include "support/TestContext.h"
#include "support/TestPlatformViewMan.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class ImageParent : public ZQ_ViewControl
{
  public:
    ImageParent(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        image.setSize(int32_t(bounds.w), int32_t(bounds.h));
        image.setOrigin(-bounds.x, -bounds.y);
    }
    const char* getControlType() const override { return "ImageParent"; }
    ZQ_Context* getOffScreenContext() override { return withoutPixels ? &blank : &image; }

    TestContext image;
    TestContext blank;
    bool withoutPixels = false;
};

class FilterTest : public testing::Test
{
  protected:
    // A parent of 20 x 20 at (10, 10), outside edit mode.
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 200, 200});
        parent = new ImageParent(&viewMan, {10, 10, 20, 20});
        root->addChildControl(parent);
        parent->setEditMode(false);
        parent->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    template <typename Filter> Filter* add(const ZQ_Rect& bounds = {12, 12, 8, 8})
    {
        auto* made = new Filter(&viewMan, bounds);
        parent->addChildControl(made);
        made->setEditMode(false);
        made->setVisible(true, ZQ_ViewControl::allLayers, false);
        return made;
    }
    ZQ_Colour* colour(uint32_t rgba)
    {
        auto* made = new ZQ_Colour(&viewMan, nullptr, rgba);
        viewMan.addColour(made);
        return made;
    }
    // Every pixel of the parent's image.
    void fillImage(uint32_t pixel)
    {
        image().clear();
        for (int32_t i = 0; i < imageSize(); ++i)
            image().getPixels()[i] = pixel;
    }
    // Opaque black over the rows and columns given, clear elsewhere.
    void fillBlock(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        fillImage(0);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                pixel(x, y) = 0xFF000000u;
    }
    void draw(ZQ_ViewControl* filter, ZQ_Context* given = nullptr)
    {
        filter->drawTree(given ? given : &image(), {0, 0, 200, 200}, true, false, false);
    }
    // Out of the tree on its own, so the controls after it stay.
    static void discard(ZQ_ViewControl* control)
    {
        control->unlink();
        delete control;
    }
    TestContext& image() { return parent->image; }
    int32_t imageSize() const { return 20 * 20; }
    uint32_t& pixel(int32_t x, int32_t y) { return image().getPixels()[y * 20 + x]; }
    std::vector<uint32_t> pixels() { return {image().getPixels(), image().getPixels() + imageSize()}; }

    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
    ImageParent* parent = nullptr;
};
