#include "gui/modulation/ModulationTable_DragDepthInteraction.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/modulation/ZQ_View_ModulationTable.h"

ZQ_View_ModulationTable& ModulationTable_DragDepthInteraction::modulation() const
{
    return *static_cast<ZQ_View_ModulationTable*>(table);
}

const ZQ_ParameterInfo* ModulationTable_DragDepthInteraction::depthOf(int32_t at) const
{
    const ZQ_View_ModulationTable::Routing* routing = modulation().routingAt(at);
    return routing ? routing->depth : nullptr;
}

float ModulationTable_DragDepthInteraction::getValue(int32_t at)
{
    if (modulation().isAddRow(at)) return 0.0f;
    const ZQ_ParameterInfo* depth = depthOf(at);
    ZQ_ViewMan* viewMan = table->getViewMan();
    if (!depth || !viewMan || !viewMan->getViewInterface()) return 1.0f;
    return viewMan->getViewInterface()->getParameterValue(depth->ParamID, false);
}

void ModulationTable_DragDepthInteraction::setValue(int32_t at, float value)
{
    const ZQ_ParameterInfo* depth = depthOf(at);
    ZQ_ViewMan* viewMan = table->getViewMan();
    if (depth && viewMan && viewMan->getViewInterface())
        viewMan->getViewInterface()->view_setParameter(depth->ParamID, &value);
}

float ModulationTable_DragDepthInteraction::getMin(int32_t at)
{
    const ZQ_ParameterInfo* depth = depthOf(at);
    return depth ? depth->minValue : 0.0f;
}

float ModulationTable_DragDepthInteraction::getMax(int32_t at)
{
    const ZQ_ParameterInfo* depth = depthOf(at);
    return depth ? depth->maxValue : 1.0f;
}

float ModulationTable_DragDepthInteraction::getDefault(int32_t at)
{
    const ZQ_ParameterInfo* depth = depthOf(at);
    return depth ? depth->defaultValue : 0.0f;
}

bool ModulationTable_DragDepthInteraction::isRowDisabled(int32_t at)
{
    return !modulation().isAddRow(at) && !depthOf(at);
}

bool ModulationTable_DragDepthInteraction::onMouseDown(ZQ_Point, int32_t modifiers, int32_t pressedRow)
{
    const ZQ_ParameterInfo* depth = depthOf(pressedRow);
    ZQ_ViewMan* viewMan = table->getViewMan();
    capture(pressedRow, modifiers);
    if (!depth || !viewMan)
    {
        active = false;
        return false;
    }
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", depth, table));
    undoOpen = true;
    return true;
}

void ModulationTable_DragDepthInteraction::onMouseUp()
{
    // Every column hears every release: only the press that opened a step commits it.
    if (!undoOpen) return;
    fine = false;
    undoOpen = false;
    if (ZQ_ViewMan* viewMan = table->getViewMan()) viewMan->commitUndoStep();
}

void ModulationTable_DragDepthInteraction::onDoubleClick()
{
    if (modulation().isAddRow(row) && modulation().isAddRowShown()) return;
    setValue(row, getCapturedDefault());
}
