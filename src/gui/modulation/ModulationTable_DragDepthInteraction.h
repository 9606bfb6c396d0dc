#pragma once
// A modulation table row's depth, dragged; the add row and rows without depth take no drags (their
// cells show "-"). The press opens a "Change Parameter" undo step, the release commits it.
#include "gui/modulation/DragFloatValueInteraction.h"

struct ZQ_ParameterInfo;
class ZQ_View_ModulationTable;

class ModulationTable_DragDepthInteraction : public DragFloatValueInteraction
{
  public:
    static constexpr float depthSensitivity = 0.25f;
    explicit ModulationTable_DragDepthInteraction(int32_t direction)
        : DragFloatValueInteraction(depthSensitivity, direction)
    {
    }

    float getValue(int32_t row) override;
    void setValue(int32_t row, float value) override;
    float getMin(int32_t row) override;
    float getMax(int32_t row) override;
    float getDefault(int32_t row) override;
    bool isRowDisabled(int32_t row) override;
    bool onMouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow) override;
    void onMouseUp() override;
    void onDoubleClick() override;

  private:
    ZQ_View_ModulationTable& modulation() const;
    // The row's depth parameter, null for the add row and rows without depth.
    const ZQ_ParameterInfo* depthOf(int32_t row) const;

    bool undoOpen = false;
};
