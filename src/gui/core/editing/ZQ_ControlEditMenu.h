#pragma once
// The GUI editor's edit menu of one control: its sections (create, parameters, listeners, slots,
// layers, size to fit, arrangement) and the commands they carry.
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_ViewControl;
class ZQ_ViewMan;
struct ZQ_ControlTypeRecord;
struct ZQ_MenuEntry;

class ZQ_ControlEditMenu
{
  public:
    // Command codes (low 16 bits; an index above them). Other controls' replies use them too.
    enum Command : int32_t
    {
        cmdCreateControl = 1,
        cmdRename = 2,
        cmdModuleControls = 3,
        cmdGraphic = 4,
        cmdConnect = 6,
        cmdSelectModule = 7,
        cmdSelectChildren = 8,
        cmdLock = 11,
        cmdArrange = 12,
        cmdSelectLayer = 13,
        cmdNewLayer = 14,
        cmdLayerMask = 15,
        cmdListedControl = 16,
        cmdColour = 18,
        cmdListener = 20,
        cmdSizeToFit = 21,
        cmdReassignChildren = 22,
    };
    // The 32 layers of a mask and the "all layers" entry after them.
    static constexpr int32_t numMaskLayers = 32;

    // The control has a view manager.
    explicit ZQ_ControlEditMenu(ZQ_ViewControl& control);

    // Appends the sections that apply to the control to the menu being built.
    void addSections();
    // True when the command changed the tree's order.
    bool command(ZQ_Point point, const ZQ_MenuEntry& entry);

    // The module whose parameters the Parameters submenu lists when the whole list is too long.
    static int32_t getParameterMenuModule();
    static void setParameterMenuModule(int32_t module);

  private:
    void addCreateControlMenu();
    void addParametersMenu();
    void addPortParameters(int32_t portMenu, int32_t port, int32_t module);
    void addListenersMenu();
    void addGraphicsMenu();
    void addColoursMenu();
    void addLayerMenus();
    void addSizeToFitMenu();
    void addArrangeEntries();
    void createChildControl(ZQ_Point point, const ZQ_ControlTypeRecord& type);
    void changeLayerMask(int32_t layer);

    ZQ_ViewControl& control;
    ZQ_ViewMan* viewMan;
};
