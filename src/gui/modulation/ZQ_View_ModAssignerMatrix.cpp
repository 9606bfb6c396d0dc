// The assigner on the matrix modules: announcing the source's routes, choosing and setting up a slot
// for a dropped target, and the hash by which the timer notices changed routes.
#include "gui/modulation/ZQ_View_ModAssigner.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_MatrixRouteEdits.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/core/ZQ_UndoRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const ZQ_ParameterInfo* ZQ_View_ModAssigner::matrixParameter(const ZQ_ModuleInfo& module,
                                                             const char* key) const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge ? bridge->findParameter(module.shortID, key) : nullptr;
}

int32_t ZQ_View_ModAssigner::matrixValue(const ZQ_ModuleInfo& module, const char* key) const
{
    const ZQ_ParameterInfo* parameter = matrixParameter(module, key);
    if (!parameter) return 0;
    const float value = viewMan->getViewInterface()->getParameterValue(parameter->ParamID, false);
    // Whole-numbered values; anything out of the int range counts as none.
    return std::fabs(value) < 2147483520.0f ? int32_t(value) : 0;
}

ZQ_View_ModAssigner::DestPair ZQ_View_ModAssigner::destinations(const ZQ_ModuleInfo& module) const
{
    return {matrixValue(module, "Dest1"), matrixValue(module, "Dest2")};
}

std::vector<const ZQ_ModuleInfo*> ZQ_View_ModAssigner::matrixModules() const
{
    std::vector<const ZQ_ModuleInfo*> modules;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const int32_t count = bridge ? bridge->getNumModules() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (const ZQ_ModuleInfo* module = bridge->getModuleInfo(i);
            module && std::strncmp(module->shortID, "MM", 2) == 0 && matrixParameter(*module, "Source"))
            modules.push_back(module);
    return modules;
}

void ZQ_View_ModAssigner::announceRoutings()
{
    clients.clear();
    broadcast(int32_t(flagControl), ZQ_Message_ModulationLink, -1, nullptr);
    showing = true;
    redraw();
    const int32_t source = resolveSourceIndex();
    for (const ZQ_ModuleInfo* module : matrixModules())
    {
        const DestPair d = destinations(*module);
        if ((d.d1 <= 0 && d.d2 <= 0) || matrixValue(*module, "Source") != source) continue;
        if (d.d1 > 0) announceSlot(*module, d.d1, "Depth1");
        if (d.d2 > 0) announceSlot(*module, d.d2, "Depth2");
    }
}

void ZQ_View_ModAssigner::announceSlot(const ZQ_ModuleInfo& module, int32_t destination, const char* depthKey)
{
    const ZQ_ParameterInfo* depth = matrixParameter(module, depthKey);
    if (!depth) return;
    ZQ_STD::logPrintf("sending %s to %s", sourceName, depth->name);
    broadcast(int32_t(flagControl), ZQ_Message_ModulationLink, destination,
              const_cast<ZQ_ParameterInfo*>(depth));
}

int32_t ZQ_View_ModAssigner::routesHash() const
{
    uint32_t hash = 0;
    for (const ZQ_ModuleInfo* module : matrixModules())
    {
        const DestPair d = destinations(*module);
        if (matrixValue(*module, "Source") != sourceIndex || (d.d1 <= 0 && d.d2 <= 0)) continue;
        hash = hash * 2045010153u + uint32_t(d.d1) * 1012051u + uint32_t(d.d2);
    }
    return int32_t(hash);
}

void ZQ_View_ModAssigner::setMatrixParameter(const ZQ_ParameterInfo* parameter, float value)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge) return;
    // Recorded once, with the value before the drop, so one undo puts the whole slot back.
    if (std::find(dropRecords.begin(), dropRecords.end(), parameter) == dropRecords.end())
    {
        viewMan->addUndoObject(
            new ZQ_ViewControl_ParameterUndo(viewMan, "Change Modulation Dest", parameter, this));
        dropRecords.push_back(parameter);
    }
    bridge->view_setParameter(parameter->ParamID, &value);
}

const ZQ_ParameterInfo* ZQ_View_ModAssigner::findFreeMatrixSlot()
{
    dropRecords.clear();
    const int32_t source = resolveSourceIndex();
    const ZQ_ModuleInfo* candidate = nullptr;
    for (const ZQ_ModuleInfo* module : matrixModules())
    {
        if (!matrixParameter(*module, "Via")) continue;
        const DestPair d = destinations(*module);
        const bool hasDest2 = matrixParameter(*module, "Dest2") != nullptr;
        const bool empty = d.d1 <= 0 && (!hasDest2 || d.d2 <= 0);
        const int32_t carried = matrixValue(*module, "Source");
        if (carried == 0 || empty)
        {
            if (!candidate) candidate = module;
        }
        else if (!candidate)
            ZQ_STD::logPrintf("not free");
        // A module that already carries the source takes it wherever it stands.
        if (carried != source || matrixValue(*module, "Via") != 0) continue;
        if (d.d1 <= 0)
        {
            setMatrixParameter(matrixParameter(*module, "Depth1"), 0.0f);
            return matrixParameter(*module, "Dest1");
        }
        if (hasDest2 && d.d2 <= 0)
        {
            setMatrixParameter(matrixParameter(*module, "Depth2"), 0.0f);
            return matrixParameter(*module, "Dest2");
        }
    }
    if (!candidate) return nullptr;
    setMatrixParameter(matrixParameter(*candidate, "Via"), 0.0f);
    setMatrixParameter(matrixParameter(*candidate, "Dest1"), -1.0f);
    setMatrixParameter(matrixParameter(*candidate, "Dest2"), -1.0f);
    setMatrixParameter(matrixParameter(*candidate, "Depth1"), 0.0f);
    setMatrixParameter(matrixParameter(*candidate, "Depth2"), 0.0f);
    setMatrixParameter(matrixParameter(*candidate, "Source"), float(source));
    return matrixParameter(*candidate, "Dest1");
}

void ZQ_View_ModAssigner::dropOn(ZQ_ViewControl& target)
{
    if (acceptsSource)
    {
        target.assignSource(0, sourceName, sourceIndex);
        return;
    }
    if (!acceptsTarget) return;
    const ZQ_ParameterInfo* parameter = target.getAssignTarget(1, sourceName, sourceIndex);
    if (parameter && (parameter->flags & ZQ_PF_CONTROLLER_TARGET)) setUpMatrixFor(*parameter);
}

void ZQ_View_ModAssigner::setUpMatrixFor(const ZQ_ParameterInfo& target)
{
    const ZQ_ModuleInfo* module = viewMan->getViewInterface()->getModuleInfo(target.moduleID);
    ZQ_STD::logPrintf("setting up Matrix for %s on %s:%s", sourceName, module ? module->displayName : "",
                      target.name);
    const ZQ_ParameterInfo* destination = findFreeMatrixSlot();
    if (!destination)
    {
        ZQ_STD::logPrintf("MatrixTarget is nullptr :-(");
        return;
    }
    setMatrixParameter(destination, float(target.ParamID));
    if (showMatrix) ZQ_MatrixRouteEdits::revealControlsOf(*viewMan, destination->ParamID);
}
