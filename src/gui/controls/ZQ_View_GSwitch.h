#pragma once
// The editor's skin and size button: any press opens one menu that picks the GUI theme, makes it the
// default, sets the window size in fourteen steps, switches text antialiasing and picks the graphics
// gamma. Theme and size reach the plug-in state through PCore's "GFile" and "GScale", so a saved state
// remembers them; the view manager does the switching.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_GSwitch : public ZQ_KitControl<ZQ_View_GSwitch, ZQ_ViewControl>
{
  public:
    static constexpr int32_t portFile = 0;
    static constexpr int32_t portScale = 1;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotGSwitchBackground = 0;

    static const ZQ_ControlDescription description;

    ZQ_View_GSwitch(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    // The wheel changes nothing here and goes no further.
    void mouseWheel(int32_t, int32_t) override {}
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;

  private:
    void addSizeEntries();
    bool chooseSize(int32_t step);
    void chooseTheme(int32_t index);
    void toggleAntialiasing();
};
