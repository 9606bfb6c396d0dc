#pragma once
// The GUI editor's inspector: shows one control's slots, name and published properties in the rows of
// the editor's own panels, found by name from the root control.
#include <cstdint>

class ZQ_ViewControl;
class ZQ_View_EditMenus;

class ZQ_ControlInspector
{
  public:
    explicit ZQ_ControlInspector(ZQ_ViewControl& control) : control(control) {}

    // Missing rows are cloned from the row above; each section's pane and rider are sized to its rows.
    void show();

  private:
    // Slot rows answer how many of them are shown; the control section how many rows it has (0 without
    // its name row).
    int32_t inspectSlots(ZQ_ViewControl* top, const char* rowFormat, int32_t maxRows, int32_t count,
                         const char* cloneLog, void (ZQ_View_EditMenus::*bind)(ZQ_ViewControl*, int32_t));
    void inspectColours(ZQ_ViewControl* top);
    int32_t inspectControl(ZQ_ViewControl* top);

    ZQ_ViewControl& control;
};
