#include "engine/ModMatrixAccess.h"

#include "engine/ZQ_ModMatrixView.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ParameterUndoRecorder.h"
#include "foundation/ZQ_Format.h"

#include <cctype>
#include <cmath>
#include <iterator>

namespace
{
constexpr const char* fieldNames[] = {"Dest", "Depth", "Curve", "Qntze", "Rect", "Slew", "SH"};
constexpr int32_t fieldCount = static_cast<int32_t>(std::size(fieldNames));

// The whole ID matches "MM[\d]+".
bool isMatrixID(const char* id)
{
    if (!id || id[0] != 'M' || id[1] != 'M' || !id[2]) return false;
    for (const char* c = id + 2; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    return true;
}

const ZQ_ParameterInfo* findSlotKey(ZQ_ModMatrixView* view, const char* moduleID, const char* field,
                                    int32_t number)
{
    char key[32];
    ZQ_STD::snprintf(key, sizeof key, "%s%d", field, number);
    return view->findParameter(moduleID, key);
}

// Integer parameter values are whole numbers; the cast is kept inside the int32 range.
int32_t valueAsInt(ZQ_ModMatrixView* view, const ZQ_ParameterInfo* info)
{
    const float value = view->getParameterValue(info->ParamID);
    if (!(std::fabs(value) < 2147483520.0f)) return 0;
    return static_cast<int32_t>(value);
}

ModMatrixRoute makeRoute(const ModMatrixAccess& access, int32_t source, int32_t slot, int32_t target)
{
    const ZQ_ParameterInfo* parameter = access.view->getParamInfo(target);
    return {
        source,           access.view, access.moduleID,
        access.slotCount, slot,        parameter ? access.view->getModuleInfo(parameter->moduleID) : nullptr,
        parameter};
}

// Calls visit (slot, Dest value) for each slot of every valid matrix, with the matrix's Source.
template <typename Visit> void forEachSlot(const std::vector<ModMatrixAccess>& matrices, Visit visit)
{
    for (const ModMatrixAccess& access : matrices)
    {
        if (!access.valid) continue;
        const ZQ_ParameterInfo* source = access.view->findParameter(access.moduleID, "Source");
        if (!source) continue;
        const int32_t sourceIndex = valueAsInt(access.view, source);
        for (int32_t slot = 0; slot < access.slotCount; ++slot)
            if (const ZQ_ParameterInfo* dest = getMatrixSlotParameter(access, ModMatrixDest, slot))
                visit(access, sourceIndex, slot, valueAsInt(access.view, dest));
    }
}
} // namespace

ModMatrixAccess makeModMatrixAccess(ZQ_ModMatrixView* view, const char* moduleID)
{
    ModMatrixAccess access{view, moduleID, 0, false};
    if (!view || !isMatrixID(moduleID)) return access;
    if (!view->findParameter(moduleID, "Source") || !view->findParameter(moduleID, "Via")) return access;
    while (findSlotKey(view, moduleID, "Dest", access.slotCount + 1))
        ++access.slotCount;
    access.valid = access.slotCount > 0;
    return access;
}

const ZQ_ParameterInfo* findMatrixSlotParameter(const ModMatrixAccess& access, const char* field,
                                                int32_t slot)
{
    if (!access.valid || !field || slot < 0) return nullptr;
    return findSlotKey(access.view, access.moduleID, field, slot + 1);
}

const ZQ_ParameterInfo* getMatrixSlotParameter(const ModMatrixAccess& access, int32_t field, int32_t slot)
{
    if (field < 0 || field >= fieldCount) return nullptr;
    return findMatrixSlotParameter(access, fieldNames[field], slot);
}

bool resetMatrixSlotField(const ModMatrixAccess& access, int32_t field, int32_t slot)
{
    const ZQ_ParameterInfo* info = getMatrixSlotParameter(access, field, slot);
    if (!info) return false;
    if (ZQ_ParameterUndoRecorder* undo = access.view->getUndoRecorder())
        undo->addParameterUndo("Change Parameter", info);
    access.view->view_setParameter(info->ParamID, info->defaultValue);
    return true;
}

void clearMatrixSlot(const ModMatrixAccess& access, int32_t slot)
{
    for (ModMatrixField field : {ModMatrixDest, ModMatrixDepth, ModMatrixQntze, ModMatrixCurve, ModMatrixRect,
                                 ModMatrixSH, ModMatrixSlew})
        resetMatrixSlotField(access, field, slot);
}

std::vector<ModMatrixRoute> ModMatrixAccess::findRoutesBySource(const std::vector<ModMatrixAccess>& matrices,
                                                                int32_t sourceIndex)
{
    std::vector<ModMatrixRoute> routes;
    forEachSlot(matrices,
                [&](const ModMatrixAccess& access, int32_t source, int32_t slot, int32_t target)
                {
                    if (source == sourceIndex && target > 0)
                        routes.push_back(makeRoute(access, source, slot, target));
                });
    return routes;
}

std::vector<ModMatrixRoute> ModMatrixAccess::findRoutesByTarget(const std::vector<ModMatrixAccess>& matrices,
                                                                int32_t parameterIndex)
{
    std::vector<ModMatrixRoute> routes;
    forEachSlot(matrices,
                [&](const ModMatrixAccess& access, int32_t source, int32_t slot, int32_t target)
                {
                    if (target == parameterIndex) routes.push_back(makeRoute(access, source, slot, target));
                });
    return routes;
}
