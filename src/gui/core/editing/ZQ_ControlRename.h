#pragma once
// Renaming a control in the GUI editor: its name is edited in place in the view manager's text input.
class ZQ_ViewControl;

class ZQ_ControlRename
{
  public:
    // One control is renamed at a time; a new start ends the rename before it.
    static void start(ZQ_ViewControl& control);
    // The text input's end: a name of at least three characters that no other control has is kept.
    static void finish(ZQ_ViewControl& control, const char* text);
    // A control that goes ends its rename.
    static void forget(const ZQ_ViewControl& control);
};
