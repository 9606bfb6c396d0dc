#pragma once
// An XY pad: two float parameters as one point in a rectangle, X growing to the right and Y upwards.
// A press puts the point under the mouse and a drag follows it; a double click restores both
// defaults. For the product "Pendra2" its menu offers wizards that fill the pad's two meta rows with
// fixed filter and envelope targets.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/controls/ZQ_ValueDrag.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_XY : public ZQ_KitControl<ZQ_View_XY>
{
  public:
    static constexpr int32_t portX = 0;
    static constexpr int32_t portY = 1;
    static constexpr int32_t firstWizard = 1000;
    static constexpr int32_t lastWizard = 1003;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;

    // The wizard entries of the control menu, only for the product that has the wizards' modules.
    virtual void addWizardItems();
    // Fills meta rows 2n-1 and 2n (n = the pad's number) from the wizard's table; reports on stdout.
    virtual void runWizard(int32_t wizardNumber);

    int32_t getXYNumber() const { return xyNumber; }

  private:
    bool isWizardProduct() const;
    void sendIfChanged(int32_t port, float newValue, float current);

    ZQ_ValueRange xRange{-100.0f, 100.0f, 0.0f};
    float xValue = 0.0f;
    ZQ_ValueRange yRange{-100.0f, 100.0f, 0.0f};
    float yValue = 0.0f;
    int32_t xyNumber = -1;
};
