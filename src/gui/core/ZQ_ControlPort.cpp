#include "gui/core/ZQ_ControlPort.h"

#include "gui/core/ZQ_ViewControl.h"

ZQ_IViewControl* ZQ_ControlPort::getOwnerControl() const
{
    return owner;
}
