#pragma once
// What an element tells its owning control about its colour slots, in slot order.
#include "gui/modulation/ZQ_SlotInfo.h"

#include <cstdint>

class IView_ColourInfoProvider
{
  public:
    virtual ~IView_ColourInfoProvider() = default;
    virtual int32_t getNumColourSlotInfos() const = 0;
    // Null when the index is not below the count.
    virtual const ZQ_SlotInfo* getColourSlotInfo(int32_t index) const = 0;
};
