#pragma once
// What an element tells its owning control about its graphic slots, in slot order.
#include "gui/modulation/ZQ_SlotInfo.h"

#include <cstdint>

class IView_GraphicInfoProvider
{
  public:
    virtual ~IView_GraphicInfoProvider() = default;
    virtual int32_t getNumGraphicSlotInfos() const = 0;
    // Null when the index is not below the count.
    virtual const ZQ_SlotInfo* getGraphicSlotInfo(int32_t index) const = 0;
};
