#pragma once
// Four draggable handles in one rectangle, each editing its own pair of float parameters (X to the
// right, Y upwards). Integer parameters say which handle has the focus and which are switched on; a
// binary parameter holds the entries of the right-click menu and another receives the chosen one.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

namespace ZQ_Menu
{
class Menu;
}

// One record of the "Context Menu" table.
struct MultiXYMenuEntry
{
    static constexpr uint32_t endsTable = 0x8000;
    static constexpr uint32_t separator = 0x2000;
    static constexpr uint32_t opensSubMenu = 0x800;
    static constexpr int32_t levelShift = 8; // bits 8 to 10: submenu levels closed after the entry
    static constexpr uint32_t levelMask = 0x7;

    uint32_t flags;
    char text[28];
};
static_assert(sizeof(MultiXYMenuEntry) == 32);

class ZQ_View_MultiXY : public ZQ_KitControl<ZQ_View_MultiXY, ZQ_ViewControl>
{
  public:
    static constexpr int32_t handleCount = 4;
    static constexpr int32_t portFocused = 0;
    static constexpr int32_t portContextMenu = 3 * handleCount + 1;
    static constexpr int32_t portCommand = 3 * handleCount + 2;
    enum HandleState
    {
        HandleDisabled = 0,
        HandleEnabled = 1,
        HandleFocused = 2,
        HandleAbsent = 3,
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    bool isMidiLearnable() override { return true; }

    // From the parameters, on every use.
    HandleState handleState(int32_t handle);
    // The handle's centre relative to the control's origin.
    ZQ_Point handlePosition(int32_t handle);
    // The focused index: port 0's value when it has one, else the last one read or set.
    int32_t focusedHandle();
    // Handles that are not absent, focused ones last and lower indices above higher ones.
    int32_t drawOrder(int32_t (&order)[handleCount]);
    // The topmost handle whose centre lies closer than the radius, or -1.
    int32_t hitTest(ZQ_Point point);
    // Clamped, rounded (hundredths in a fine drag, else whole numbers), sent and shown.
    void setHandleValues(int32_t handle, float x, float y);
    // The chosen entry's flag word to the port's 4-byte parameter; failures are logged.
    void callCommand(int32_t port, uint32_t flags, const char* text);

  private:
    static const ZQ_PropertyRow propertyRows[];

    struct MultiXYDrag
    {
        bool fine = false;
        int32_t handle = -1;
        ZQ_Point handlePosition;
        ZQ_Point pressPoint;
        float startX = 0.0f, startY = 0.0f;
        bool dragging = false;
    };

    static constexpr int32_t statePort(int32_t handle) { return 1 + handle; }
    static constexpr int32_t xPort(int32_t handle) { return handleCount + 1 + 2 * handle; }
    static constexpr int32_t yPort(int32_t handle) { return handleCount + 2 + 2 * handle; }
    // The port's current value, or false when it has none.
    bool currentValue(int32_t port, float& value);
    float inset() const { return borderOffset + handleRadius; }
    void focus(int32_t handle);
    void focusSingleHandle();
    void dragTo(ZQ_Point point);
    void drawHandle(ZQ_Context* context, int32_t handle, HandleState state);
    bool buildContextMenu(ZQ_Point point, int32_t modifiers);
    void addMenuTable(ZQ_Menu::Menu& menu, const MultiXYMenuEntry* records, int32_t count);
    void setHandleEnabled(int32_t handle);
    void showHandleStatus(int32_t handle, float x, float y);

    float handleRadius = 10.0f;
    float borderOffset = 0.0f;
    bool allowDisable = false;
    int32_t focusedCache = 0;
    MultiXYDrag drag;
};
