#pragma once
// The top of the editable control tree ("root"): the product's GUI lives below it. It carries the GUI
// editor's global settings (alignment grid, cloning array, transform amounts); the view manager makes
// a new one whenever it resets its root control.
#include "gui/core/ZQ_ViewControl.h"

class ZQ_RootView : public ZQ_ViewControl
{
  public:
    static constexpr int32_t numListenerPortsOfRoot = 6;

    ZQ_RootView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    // It has no type name of its own: scripts never create it.
    const char* getControlType() const override { return nullptr; }
    void listenerValueChanged(int32_t, const void*) override { redraw(); }

    int32_t getGridSpacing() const { return gridSpacing; }
    bool isGridOn() const { return gridOn; }
    int32_t getCloneArrayCount() const { return cloneArrayCount; }
    int32_t getTransformX() const { return transformX; }
    int32_t getTransformY() const { return transformY; }
    int32_t getTransformWidth() const { return transformWidth; }
    int32_t getTransformHeight() const { return transformHeight; }

  private:
    int32_t gridSpacing = 20;
    bool gridOn = false;
    int32_t cloneArrayCount = 8;
    int32_t transformX = 0;
    int32_t transformY = 0;
    int32_t transformWidth = 100;
    int32_t transformHeight = 100;
};
