#pragma once
// "MidiAssignMenu:Control A/B make default": the current "CtrlA" and "CtrlB" controllers become the
// audio preferences "Control A Default" and "Control B Default".
#include "gui/core/View_AbstractButtonActionProvider.h"

class ZQ_ViewMan;

class ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction : public View_ButtonAction
{
  public:
    ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction(View_AbstractButtonActionProvider* provider,
                                                        ZQ_ViewMan* viewMan)
        : View_ButtonAction(provider, "Control A/B make default", true), viewMan(viewMan)
    {
    }
    void executeAction(View_ButtonActionClient* client) override;

  private:
    ZQ_ViewMan* viewMan;
};
