#include "gui/core/ZQ_ViewControl.h"

#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewMan.h"

#include <cstring>

ZQ_ViewControl::ZQ_ViewControl(ZQ_ViewMan* viewMan, const char* name, ZQ_Bounds bounds)
    : viewMan(viewMan), name(name ? name : ""), bounds(bounds)
{
    messageMask = classViewControl;
    if (viewMan) setHost(viewMan->getObjectHost());
}

ZQ_ViewControl::~ZQ_ViewControl()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (bridge)
        for (auto& port : ports)
            bridge->connect(port.get(), -1, false);
    children.clear();
    setHost(nullptr);
}

ZQ_ViewControl* ZQ_ViewControl::addChild(std::unique_ptr<ZQ_ViewControl> child)
{
    children.push_back(std::move(child));
    return children.back().get();
}

ZQ_ViewControl* ZQ_ViewControl::findControl(const char* controlName)
{
    if (!controlName) return nullptr;
    if (name == controlName) return this;
    for (auto& child : children)
        if (ZQ_ViewControl* found = child->findControl(controlName)) return found;
    return nullptr;
}

ZQ_ControlPort* ZQ_ViewControl::addPort(const ZQ_ControlPort::Definition* definition)
{
    ports.push_back(std::make_unique<ZQ_ControlPort>(this, definition));
    return ports.back().get();
}

bool ZQ_ViewControl::connectPort(ZQ_ControlPort* port, int32_t parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!port || !bridge) return false;
    if (!bridge->connect(port, parameter, true))
    {
        port->setBoundParameter(-1); // the bridge dropped its old connection
        return false;
    }
    port->setBoundParameter(parameter);
    return true;
}
