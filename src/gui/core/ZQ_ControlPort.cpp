#include "gui/core/ZQ_ControlPort.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ViewControl.h"

ZQ_IViewControl* ZQ_ControlPort::getOwnerControl() const
{
    return owner;
}

int32_t ZQ_ControlPort::getBoundParameter() const
{
    return parameter ? parameter->ParamID : -1;
}
