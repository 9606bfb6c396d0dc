#pragma once
// What other views ask of the MIDI learn overlay.
#include "foundation/ZQ_Point.h"

#include <cstdint>

class ZQ_ViewControl;

class ZQ_View_IMidiLearnPane
{
  public:
    virtual ~ZQ_View_IMidiLearnPane() = default;
    // With click-through set the pane itself is not hit; its children still are.
    virtual void setClickThrough(bool on) = 0;
    virtual bool isClickThrough() const = 0;
    virtual ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) = 0;
    virtual int32_t getZOrder() const = 0;
};
