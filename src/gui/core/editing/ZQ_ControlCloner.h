#pragma once
// Copies of controls in the GUI editor: slots, flags, published properties and, by the view manager's
// clone mode, parameters; and the construction history by which copies repeat what is done to their
// prototype.
#include <cstdint>

class ZQ_ViewControl;

class ZQ_ControlCloner
{
  public:
    explicit ZQ_ControlCloner(ZQ_ViewControl& control) : control(control) {}

    // What the control's clone does unless a type does more (see ZQ_ViewControl::clone).
    ZQ_ViewControl* clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy);
    // A grow, graphic or colour the prototype sent, done to the copy.
    void repeatFromPrototype(int32_t message, int32_t param, void* data);

  private:
    void copyPublishedProperties(ZQ_ViewControl& made);
    void cloneParameters(ZQ_ViewControl& made);

    ZQ_ViewControl& control;
};
