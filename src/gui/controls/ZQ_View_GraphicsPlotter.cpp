/*
 * Draws a list of graphics from a packed record that lies in a parameter's memory. The timer
 * watches the record's changed byte and asks for a redraw, and draw then reads the count and the
 * items afresh from the same memory. Both get at the record through sceneBlock, which checks its
 * size first, so the fixed offsets stay inside the block.
 */
#include "gui/controls/ZQ_View_GraphicsPlotter.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t sceneTypes[] = {ZQ_PARAM_BINARY};
constexpr ZQ_PortDefinition graphicsPlotterPorts[] = {{0, "Scene", 1, sceneTypes}};
constexpr char graphicsPlotterColours[1][32] = {"Background"};

// The names are built once and kept in a static, because the control description holds on to the
// pointer.
const char (*graphicNames())[32]
{
    static const auto names = []
    {
        std::array<char[32], ZQ_View_GraphicsPlotter::numGraphicSlots> made{};
        for (int32_t i = 0; i < ZQ_View_GraphicsPlotter::numGraphicSlots; ++i)
            std::snprintf(made[size_t(i)], sizeof made[size_t(i)], "Graphic %d", int(i + 1));
        return made;
    }();
    return names.data();
}

ZQ_View_GraphicsPlotter::SceneItem readItem(const uint8_t* block, int32_t index)
{
    ZQ_View_GraphicsPlotter::SceneItem item;
    static_assert(sizeof item == ZQ_View_GraphicsPlotter::itemSize);
    // The bytes are copied out rather than cast, so the block needs no particular alignment. Item
    // 3 starts at byte 60.
    std::memcpy(&item, block + ZQ_View_GraphicsPlotter::itemSize * size_t(index), sizeof item);
    return item;
}
} // namespace

const ZQ_ControlDescription ZQ_View_GraphicsPlotter::description =
    ZQ_ControlDescription("GraphicsScene", 100, 103, 0x1700)
        .withPorts(graphicsPlotterPorts)
        .withColours(graphicsPlotterColours)
        .withGraphics({graphicNames(), numGraphicSlots})
        .withTimer();

uint8_t* ZQ_View_GraphicsPlotter::sceneBlock()
{
    const ZQ_ParameterInfo* parameter = ports[0].parameter;
    if (!parameter) return nullptr;
    // The record is read whole, so a smaller block would be read past its end.
    if (size_t(parameter->maxValue) < recordSize)
    {
        // The timer and draw both come through here, so the last parameter reported is remembered
        // to keep the log from filling.
        if (shortBlockLogged != parameter)
            ZQ_STD::logPrintf("%s: the scene parameter %s holds %d bytes, a scene needs %d", getName(),
                              parameter->name, int(parameter->maxValue), int(recordSize));
        shortBlockLogged = parameter;
        return nullptr;
    }
    // The const is cast away because the timer clears the changed byte in place.
    return static_cast<uint8_t*>(const_cast<void*>(getParameterValuePtr(0)));
}

void ZQ_View_GraphicsPlotter::timer()
{
    uint8_t* block = sceneBlock();
    if (!block || block[changedOffset] == 0) return;
    redraw();
    block[changedOffset] = 0;
}

void ZQ_View_GraphicsPlotter::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Colour* background = getColour(0))
    {
        context->setPaintColour(background);
        context->fillRect(b);
    }
    const uint8_t* block = sceneBlock();
    if (!block) return;
    uint64_t count = 0;
    std::memcpy(&count, block + countOffset, sizeof count);
    // The count is limited while it is still 64 bits wide; narrowed first, a huge value could turn
    // negative or small.
    for (int32_t i = 0; i < int32_t(std::min<uint64_t>(count, maxItems)); ++i)
    {
        const SceneItem item = readItem(block, i);
        // A slot number out of range is treated like an empty slot, and the item is skipped.
        ZQ_Graphic* graphic = item.graphic >= 0 && item.graphic < numGraphicSlots ? getGraphic(item.graphic) : nullptr;
        if (!graphic) continue;
        const float w = graphic->getWidth() * item.scale;
        const float h = graphic->getHeight() * item.scale;
        // In a control 200 wide, x of 0.5 with a drawn width of 20 puts the left edge at 90.
        const ZQ_Rect placed{b.x + item.x * b.w - w * 0.5f, b.y + item.y * b.h - h * 0.5f, w, h};
        // Items are painted in record order, so later ones cover earlier ones.
        graphic->draw(*context, placed, 1.0f, 0.0f, item.value, nullptr, nullptr);
    }
}
