#include "gui/controls/ZQ_View_Radio.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <bit>
#include <cmath>

namespace
{
constexpr int32_t radioIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition radioPorts[ZQ_View_Radio::numPorts] = {
    {0, "Radio 1", 1, radioIntegerTypes}, {1, "Radio 2", 1, radioIntegerTypes},
    {2, "Radio 3", 1, radioIntegerTypes}, {3, "Radio 4", 1, radioIntegerTypes},
    {4, "Radio 5", 1, radioIntegerTypes}, {5, "Radio 6", 1, radioIntegerTypes},
    {6, "Radio 7", 1, radioIntegerTypes}, {7, "Radio 8", 1, radioIntegerTypes},
};
constexpr char radioColours[5][32] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
constexpr char radioGraphics[2][32] = {"RadioBackground", "RadioForeGround"};

// The bit of the mask's (n + 1)-th set bit, from the lowest; n is below the mask's count.
int32_t nthSetBit(uint32_t mask, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        mask &= mask - 1;
    return std::countr_zero(mask);
}
} // namespace

const ZQ_ControlDescription ZQ_View_Radio::description =
    ZQ_ControlDescription("Radio/Buttongroup", 30, 100, 0x1700)
        .withPorts(radioPorts)
        .withColours(radioColours)
        .withGraphics(radioGraphics);

uint32_t ZQ_View_Radio::rowMask(int32_t port)
{
    const ZQ_ParameterInfo* parameter = ports[port].parameter;
    return parameter ? uint32_t(int32_t(parameter->maxValue)) : 0u;
}

ZQ_View_Radio::RowPlace ZQ_View_Radio::placeOfRow(int32_t row)
{
    for (int32_t port = 0; port < numPorts && row >= 0; ++port)
    {
        const uint32_t mask = rowMask(port);
        const int32_t rows = std::popcount(mask);
        if (row < rows) return {port, nthSetBit(mask, row)};
        row -= rows;
    }
    return {};
}

bool ZQ_View_Radio::rowIsOn(int32_t row)
{
    const RowPlace place = placeOfRow(row);
    if (place.port < 0) return false;
    return (uint32_t(int32_t(getValue(place.port))) >> place.bit & 1u) != 0;
}

void ZQ_View_Radio::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    mouseDown(point, modifiers);
}

bool ZQ_View_Radio::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (rowCount == 0 || bounds.h <= 0.0f) return false;
    const auto row = int32_t((point.y - bounds.y) * (float(rowCount) + 0.5f) / bounds.h);
    if (row < 0 || row >= rowCount) return false;
    const RowPlace place = placeOfRow(row);
    if (place.port < 0) return false;
    if ((modifiers & modifierSecondary) && viewMan)
    {
        viewMan->beginMenu(this, point, 0);
        buildMidiLearnMenu(0);
        return viewMan->showMenu(0, 0);
    }
    const float flipped = float(int32_t(uint32_t(int32_t(getValue(place.port))) ^ (1u << place.bit)));
    ParameterValueSet(place.port, &flipped);
    return false;
}

void ZQ_View_Radio::draw(ZQ_Context* context)
{
    rowCount = 0;
    for (int32_t port = 0; port < numPorts; ++port)
        rowCount += std::popcount(rowMask(port));
    if (!context) return;
    // The rows' bits side by side, so a frame strip has one frame for each combination.
    double word = 0.0;
    for (int32_t row = 0; row < rowCount; ++row)
        if (rowIsOn(row)) word += std::ldexp(1.0, row);
    const double combinations = std::ldexp(1.0, rowCount) - 1.0;
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotRadioBackground], bounds, 1.0f);
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotRadioForeground], bounds,
                                   rowCount > 0 ? float(word / combinations) : 0.0f);

    const float rowHeight = rowCount > 0 ? bounds.h / float(rowCount) : bounds.h;
    auto rowRect = [&](int32_t row) { return ZQ_Rect{bounds.x, bounds.y + float(row) * rowHeight, bounds.w, rowHeight}; };
    if (colours[slotBackgroundHilite] && rowCount >= 1)
        for (int32_t row = 0; row < rowCount; ++row)
            ZQ_ControlDrawing::fill(*context, rowIsOn(row) ? colours[slotBackgroundHilite] : colours[slotBackground],
                                    rowRect(row));
    else
        ZQ_ControlDrawing::fill(*context, colours[slotBackground], bounds);
    if (colours[slotBorder])
    {
        ZQ_ControlDrawing::strokeBorder(*context, colours[slotBorder], bounds);
        for (int32_t row = 1; row < rowCount; ++row)
        {
            const float y = bounds.y + float(row) * rowHeight;
            context->drawLine({bounds.x + 1.0f, y}, {bounds.x + bounds.w - 1.0f, y}, 1.0f);
        }
    }
    if (!colours[slotText]) return;
    context->setFontSize(fontSize);
    for (int32_t row = 0; row < rowCount; ++row)
    {
        const bool on = rowIsOn(row);
        context->setPaintColour(on && colours[slotTextHilite] ? colours[slotTextHilite] : colours[slotText]);
        ZQ_Rect area = rowRect(row);
        area.y += textOffset;
        context->drawText(on ? "On" : "Off", area, textAlignment, textVAlignment);
    }
}
