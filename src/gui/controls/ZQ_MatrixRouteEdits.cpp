#include "gui/controls/ZQ_MatrixRouteEdits.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

namespace
{
bool hasPortOn(ZQ_ViewControl& control, int32_t parameterIndex)
{
    for (int32_t port = 0; port < control.getNumPorts(); ++port)
        if (const ZQ_ParameterInfo* info = control.getParamInfo(port);
            info && info->ParamID == parameterIndex)
            return true;
    return false;
}

// Depth first: the control, its children, then the following siblings.
void revealFrom(ZQ_ViewControl* control, int32_t parameterIndex)
{
    for (; control; control = control->getNextControl())
    {
        if (hasPortOn(*control, parameterIndex)) control->revealChild(control);
        revealFrom(control->getFirstChildControl(), parameterIndex);
    }
}
} // namespace

namespace ZQ_MatrixRouteEdits
{
void removeRoute(ZQ_ViewMan& viewMan, const ModMatrixRoute& route, bool reveal)
{
    const ModMatrixAccess access{route.view, route.moduleID, route.slotCount, true};
    const ZQ_ParameterInfo* dest = getMatrixSlotParameter(access, ModMatrixDest, route.slot);
    clearMatrixSlot(access, route.slot);
    if (reveal && dest) revealControlsOf(viewMan, dest->ParamID);
}

void revealControlsOf(ZQ_ViewMan& viewMan, int32_t parameterIndex)
{
    revealFrom(viewMan.getRootControl(), parameterIndex);
}

std::string slotTag(const ModMatrixRoute& route)
{
    return std::string(" (") + (route.moduleID ? route.moduleID : "") + ":" + std::to_string(route.slot + 1) +
           ")";
}
} // namespace ZQ_MatrixRouteEdits
