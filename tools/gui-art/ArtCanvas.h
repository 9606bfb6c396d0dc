#pragma once
// One picture of the editor's art: an off-screen AGG context at twice the picture's size, drawn in
// design units (by default the picture's own 1x pixels), with named colours for the shapes that paint
// on it. The context starts
// transparent, so what is drawn on it ends up with premultiplied colours; straightPixels gives them as
// image files hold them.
#include "foundation/ZQ_ObjectHost.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_Colour.h"

#include <cstdint>
#include <memory>
#include <vector>

// What shapes ask of a view manager: a host, ids and colours by name.
class ArtOwner : public ZQ_GuiOwner
{
  public:
    ArtOwner();
    ZQ_ObjectHost* getViewHost() override { return &host; }
    void addGraphic(ZQ_Graphic* graphic) override;
    void addColour(ZQ_Colour* colour) override;
    void queueImageWork(ZQ_Graphic*) override {}
    ZQ_Colour* findColour(const char* name) override;
    int32_t nextControlID() override { return ++ids; }
    bool isEditMode() const override { return false; }
    ZQ_Context* createContext(int32_t, int32_t) override { return nullptr; }

    // 0xRRGGBBAA; kept as long as the owner.
    ZQ_Colour* colour(const char* name, uint32_t rgba);
    // From one colour at the top of a fill to the other at its bottom.
    ZQ_Colour* gradient(const char* name, uint32_t top, uint32_t bottom);

  private:
    ZQ_ObjectHost host;
    int32_t ids = 0;
    std::vector<std::unique_ptr<ZQ_Colour>> colours;
};

class ArtCanvas
{
  public:
    static constexpr float scale = 2.0f;

    // Width and height at 1x; units: 1x pixels per design unit.
    ArtCanvas(int32_t width, int32_t height, float units = 1.0f);

    ZQ_AGG_Context& context() { return drawing; }
    ArtOwner& owner() { return shapeOwner; }
    // In design units.
    float width() const { return float(pictureWidth) / designUnits; }
    float height() const { return float(pictureHeight) / designUnits; }
    int32_t deviceWidth() const { return pictureWidth * int32_t(scale); }
    int32_t deviceHeight() const { return pictureHeight * int32_t(scale); }

    // The pixels, 0xAARRGGBB with straight alpha, rows of deviceWidth.
    std::vector<uint32_t> straightPixels() const;

  private:
    int32_t pictureWidth;
    int32_t pictureHeight;
    float designUnits;
    ArtOwner shapeOwner;
    ZQ_AGG_Context drawing;
};
