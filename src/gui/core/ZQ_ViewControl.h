#pragma once
// The base of every control of the editor: a named node of the control tree with bounds, its ports
// to parameters, and the object messaging of the class category "ViewControl".
#include "formats/common/ZQ_IViewControl.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Object.h"
#include "gui/core/ZQ_ControlPort.h"

#include <memory>
#include <string>
#include <vector>

class ZQ_ViewMan;

class ZQ_ViewControl : public ZQ_Object, public ZQ_IViewControl
{
  public:
    // Broadcast class bit of controls.
    static constexpr int32_t classViewControl = 0x400;

    ZQ_ViewControl(ZQ_ViewMan* viewMan, const char* name, ZQ_Bounds bounds);
    ~ZQ_ViewControl() override;

    const char* getName() const override { return name.c_str(); }
    ZQ_Bounds getBounds() const { return bounds; }
    void setBounds(ZQ_Bounds newBounds) { bounds = newBounds; }

    // Takes ownership of the child.
    ZQ_ViewControl* addChild(std::unique_ptr<ZQ_ViewControl> child);
    // This control or the first of its descendants with that name, or null.
    ZQ_ViewControl* findControl(const char* controlName);

    // A new port with that definition (not owned), bound through the view interface to `parameter`.
    ZQ_ControlPort* addPort(const ZQ_ControlPort::Definition* definition);
    bool connectPort(ZQ_ControlPort* port, int32_t parameter);
    size_t getNumPorts() const { return ports.size(); }

    void setParameterValue(int32_t, const void*) override {}
    void showValueStatus(int32_t, const void*) override {}
    void receiveCom(const char*, const char*) override {}

  protected:
    ZQ_ViewMan* viewMan;

  private:
    std::string name;
    ZQ_Bounds bounds;
    std::vector<std::unique_ptr<ZQ_ViewControl>> children;
    std::vector<std::unique_ptr<ZQ_ControlPort>> ports;
};
