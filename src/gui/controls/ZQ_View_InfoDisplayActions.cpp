// The info display's two button actions: the init state at once, or after the confirmation box.
#include "gui/controls/ZQ_View_InfoDisplay.h"

namespace
{
// Reaches the display through the plain pointer given at construction, so the display has to
// outlive the action.
class ZQ_View_InfoDisplay_InitPluginStateAction : public View_ButtonAction
{
  public:
    explicit ZQ_View_InfoDisplay_InitPluginStateAction(ZQ_View_InfoDisplay* display)
        : View_ButtonAction(display, "init plugin state", true), display(display)
    {
    }
    void executeAction(View_ButtonActionClient*) override { display->loadInitPreset(); }

  private:
    ZQ_View_InfoDisplay* display;
};

// Executing this only queues the confirmation box and returns; the init state is loaded later, if
// the box is answered with "OK".
class ZQ_View_InfoDisplay_InitPluginStateActionWithConfirm : public View_ButtonAction
{
  public:
    explicit ZQ_View_InfoDisplay_InitPluginStateActionWithConfirm(ZQ_View_InfoDisplay* display)
        : View_ButtonAction(display, "init plugin state confirm", true), display(display)
    {
    }
    void executeAction(View_ButtonActionClient*) override { display->confirmInitPreset(); }

  private:
    ZQ_View_InfoDisplay* display;
};
} // namespace

// Gives the display its two actions, which differ only in name and in whether loadInitPreset runs
// directly or behind the question.
void ZQ_View_InfoDisplay::registerButtonActions()
{
    addAction(new ZQ_View_InfoDisplay_InitPluginStateAction(this));
    addAction(new ZQ_View_InfoDisplay_InitPluginStateActionWithConfirm(this));
}
