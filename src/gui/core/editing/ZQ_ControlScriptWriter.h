#pragma once
// One control's part of the GUI script the editor saves: its CONTROL line with the slot and PARAMETER
// lines, its PROPERTY and LISTENER lines, and the table rows' lines at their places.
#include "gui/core/ZQ_PropertyRow.h"

#include <cstdio>

class ZQ_ViewControl;

class ZQ_ControlScriptWriter
{
  public:
    ZQ_ControlScriptWriter(ZQ_ViewControl& control, FILE* file) : control(control), file(file) {}

    // The CONTROL line with the slot and PARAMETER lines, then the rows' lines placed with the control.
    void writeControl();
    // The rows' lines placed before the records, the "prototype" and LISTENER lines, the published
    // records that differ from their defaults, then the rows' lines placed after the records.
    void writeProperties();

    // Over first, its following siblings and their subtrees; included controls are skipped whole.
    static void writeControls(ZQ_ViewControl* first, FILE* file);
    static void writeAllProperties(ZQ_ViewControl* first, FILE* file);

  private:
    void writeRowLines(ZQ_PropertyRow::Place place);
    void writeParameterLines();

    ZQ_ViewControl& control;
    FILE* file;
};
