#pragma once
// The base a control class names once to get what every control type writes the same way: the name
// "<type> <id>", its factory, its type name, the set-up of its ports and slots and its property table, all
// from the class's `static const ZQ_ControlDescription description`. Base is the control class it builds on.
//
//   class ZQ_View_Dial : public ZQ_KitControl<ZQ_View_Dial>
//   {
//     public:
//       static const ZQ_ControlDescription description;
//       using ZQ_KitControl::ZQ_KitControl;
//       void draw(ZQ_Context* context) override;
//   };
#include "gui/core/ZQ_ControlDescription.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewEffects.h"

#include <utility>

template <class Self, class Base = ZQ_ViewControl> class ZQ_KitControl : public Base
{
  public:
    // Arguments after the bounds go to Base: a base shared by several types may take what sets them apart.
    template <class... BaseArguments>
    ZQ_KitControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, BaseArguments&&... more)
        : Base(viewMan, bounds, std::forward<BaseArguments>(more)...)
    {
        const ZQ_ControlDescription& kind = Self::description;
        nameAfterType(*this, kind.typeName);
        this->factory = &create;
        this->container = kind.holdsChildren;
        this->acceptsWheel = kind.wheel;
        this->setupControl(0, int32_t(kind.ports.size()), kind.ports.data(),
                           int32_t(kind.listenerPorts.size()), kind.listenerPorts.data(),
                           int32_t(kind.colourSlots.size()), kind.colourSlots.data(),
                           int32_t(kind.graphicSlots.size()), kind.graphicSlots.data(), kind.timer);
    }

    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new Self(viewMan, bounds);
    }
    const char* getControlType() const override { return Self::description.typeName; }
    const ZQ_PropertyTable& propertyTable() const override
    {
        return Self::description.declaresProperties ? Self::description.properties : Base::propertyTable();
    }
};
