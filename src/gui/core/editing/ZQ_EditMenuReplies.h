#pragma once
// What a control adds to another control's edit menu being built: itself as a container or a control
// of a type, a colour for a slot, its ports as providers for a listener port.
#include <cstdint>

class ZQ_Object;
class ZQ_ViewControl;

class ZQ_EditMenuReplies
{
  public:
    // The control has a view manager.
    explicit ZQ_EditMenuReplies(ZQ_ViewControl& control) : control(control) {}

    // One of the menu queries (list containers, list controls of a type, colour reply, listener search).
    void answer(ZQ_Object* sender, int32_t message, int32_t param, void* data);

  private:
    // A control whose name starts with '_' offers its ports whose types share one with the listener port.
    void offerListenerProvider(ZQ_ViewControl& asking, int32_t listenerPort, int32_t portMenu);

    ZQ_ViewControl& control;
};
