#pragma once
// A named colour of a view manager, 0xRRGGBBAA and not premultiplied as GUI scripts write it. Each
// colour joins its owner's colour chain when it is made.
#include "gui/base/ZQ_GuiObject.h"

#include <cstdint>

class ZQ_Colour : public ZQ_GuiObject
{
  public:
    ZQ_Colour(ZQ_GuiOwner* owner, const char* name, uint32_t rgba);

    uint32_t getRGBA() const { return rgba; }
    void setRGBA(uint32_t value) { rgba = value; }

  private:
    uint32_t rgba;
};
