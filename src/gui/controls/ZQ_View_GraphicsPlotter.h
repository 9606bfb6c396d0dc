#pragma once
// A small scene of up to 16 graphics from twenty graphic slots, each placed, scaled and given a value by
// the scene record in the binary parameter on its "Scene" port. The writer of the scene sets the
// record's changed flag; the plotter redraws on its next timer tick and clears it.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstddef>
#include <cstdint>

class ZQ_View_GraphicsPlotter : public ZQ_KitControl<ZQ_View_GraphicsPlotter, ZQ_ViewControl>
{
  public:
    static constexpr int32_t numGraphicSlots = 20;
    static constexpr int32_t maxItems = 16;

    // The record as it lies in the parameter's data block, little-endian.
    struct SceneItem
    {
        float x; // 0..1 across the width: where the graphic's centre goes
        float y; // 0..1 down the height
        int32_t graphic; // 0..19 for the slots "Graphic 1" .. "Graphic 20"
        float value;
        float scale; // of the graphic's width and height
    };
    static constexpr size_t itemSize = 20;
    static constexpr size_t countOffset = itemSize * maxItems; // uint64
    static constexpr size_t changedOffset = countOffset + 8;   // bool
    static constexpr size_t recordSize = changedOffset + 1;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void timer() override;
    void draw(ZQ_Context* context) override;

  private:
    // The scene's bytes, or null when the port has no parameter, no data or a block too short for the
    // record (logged once per connection).
    uint8_t* sceneBlock();

    const ZQ_ParameterInfo* shortBlockLogged = nullptr;
};
