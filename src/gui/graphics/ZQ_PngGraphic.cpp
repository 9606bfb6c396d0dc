#include "gui/graphics/ZQ_PngGraphic.h"

#include <cstdio>

ZQ_PngGraphic::ZQ_PngGraphic(ZQ_GuiOwner* owner, int32_t pathIndex, const char* name) : ZQ_Graphic(owner, pathIndex)
{
    std::snprintf(fileName, sizeof fileName, "%s", name ? name : "");
}

float ZQ_PngGraphic::getAdjustment(int32_t index) const
{
    return index >= 0 && index < numAdjustments ? adjustments[size_t(index)] : 0.0f;
}

void ZQ_PngGraphic::setAdjustment(int32_t index, float value)
{
    if (index >= 0 && index < numAdjustments) adjustments[size_t(index)] = value;
}

ZQ_MultiFrameGraphic::ZQ_MultiFrameGraphic(ZQ_GuiOwner* owner, int32_t pathIndex, const char* name)
    : ZQ_PngGraphic(owner, pathIndex, name)
{
}

void ZQ_MultiFrameGraphic::setValue(float value)
{
    if (showsValue)
    {
        broadcast(int32_t(flagControl), messageGraphicChanged, 0, this);
        lastValue = value;
    }
    ZQ_Graphic::setValue(value);
}
