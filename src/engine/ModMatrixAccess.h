#pragma once
// Reads and edits a modulation-matrix module ("MM" and digits) by parameter name: one "Source" and
// one "Via" parameter, then numbered slots of "Dest", "Depth", "Curve", "Qntze", "Rect", "Slew" and
// "SH" (slot n from 1). A slot's Dest holds the global index of its target; 0 or less is no target.
#include <cstdint>
#include <vector>

class ZQ_ModMatrixView;
struct ZQ_ModuleInfo;
struct ZQ_ParameterInfo;

// Slot field numbers.
enum ModMatrixField : int32_t
{
    ModMatrixDest = 0,
    ModMatrixDepth = 1,
    ModMatrixCurve = 2,
    ModMatrixQntze = 3,
    ModMatrixRect = 4,
    ModMatrixSlew = 5,
    ModMatrixSH = 6,
};

struct ModMatrixRoute
{
    int32_t sourceIndex;
    ZQ_ModMatrixView* view;
    const char* moduleID;
    int32_t slotCount;
    int32_t slot; // from 0
    const ZQ_ModuleInfo* targetModule;
    const ZQ_ParameterInfo* targetParameter;
};

struct ModMatrixAccess
{
    ZQ_ModMatrixView* view;
    const char* moduleID; // not owned
    int32_t slotCount;
    bool valid;

    // Over the valid matrices of one view: every slot with a target (Dest > 0) of the matrices whose
    // Source is sourceIndex.
    static std::vector<ModMatrixRoute> findRoutesBySource(const std::vector<ModMatrixAccess>& matrices,
                                                          int32_t sourceIndex);
    // Every slot whose Dest is parameterIndex, with its matrix's Source.
    static std::vector<ModMatrixRoute> findRoutesByTarget(const std::vector<ModMatrixAccess>& matrices,
                                                          int32_t parameterIndex);
};

// Valid only for an ID of "MM" and digits whose module has "Source", "Via" and "Dest1"; the slot count
// is the number of consecutive Dest parameters from Dest1 on.
ModMatrixAccess makeModMatrixAccess(ZQ_ModMatrixView* view, const char* moduleID);
// The parameter named field followed by slot + 1; null when there is none.
const ZQ_ParameterInfo* findMatrixSlotParameter(const ModMatrixAccess& access, const char* field,
                                                int32_t slot);
// As findMatrixSlotParameter for a ModMatrixField; null for other numbers.
const ZQ_ParameterInfo* getMatrixSlotParameter(const ModMatrixAccess& access, int32_t field, int32_t slot);
// Sets the field to its default as an undoable edit; false when the slot has no such field.
bool resetMatrixSlotField(const ModMatrixAccess& access, int32_t field, int32_t slot);
// Resets Dest, Depth, Qntze, Curve, Rect, SH and Slew, in this order.
void clearMatrixSlot(const ModMatrixAccess& access, int32_t slot);
