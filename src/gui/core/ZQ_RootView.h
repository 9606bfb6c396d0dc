#pragma once
// The top of the editable control tree ("root"): the product's GUI lives below it. It carries the GUI
// editor's global settings (alignment grid, cloning array, transform amounts) and commands, draws the
// editing background and the grid; the view manager makes a new one whenever it resets its root control.
#include "gui/core/ZQ_ViewControl.h"

class ZQ_RootView : public ZQ_ViewControl
{
  public:
    static constexpr int32_t numListenerPortsOfRoot = 6;
    static constexpr int32_t numCloneModes = 18;
    static constexpr int32_t minGridSpacing = 8;
    static constexpr int32_t maxGridSpacing = 32;
    // A point less than this past a grid line is pulled back onto it.
    static constexpr float snapDistance = 8.0f;
    // The names of the view manager's clone modes 0 to 17, as menus and the inspector show them.
    static const char cloneModeNames[numCloneModes][32];

    ZQ_RootView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    // It has no type name of its own: scripts never create it.
    const char* getControlType() const override { return nullptr; }
    void listenerValueChanged(int32_t, const void*) override { redraw(); }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;

    // False while the grid is off; otherwise each coordinate lying less than snapDistance past a grid
    // line gets the offset that moves it back onto the line (the other offsets are left as they are).
    virtual bool snapToGrid(ZQ_Point point, ZQ_Point& offset) const;

    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void drawEditDecoration(ZQ_Context* context) override;
    void drawForeground(ZQ_Context* context) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    // The tool values, as the editor's tools and inspector fields set them.
    int32_t getGridSpacing() const { return gridSpacing; }
    void setGridSpacing(int32_t spacing) { gridSpacing = spacing; }
    bool isGridOn() const { return gridOn != 0; }
    void setGridOn(bool on) { gridOn = on ? 1 : 0; }
    int32_t getCloneArrayCount() const { return cloneArrayCount; }
    void setCloneArrayCount(int32_t count) { cloneArrayCount = count; }
    int32_t getTransformX() const { return transformX; }
    int32_t getTransformY() const { return transformY; }
    int32_t getTransformWidth() const { return transformWidth; }
    int32_t getTransformHeight() const { return transformHeight; }
    // Moves in pixels, scales in percent.
    void setTransform(int32_t x, int32_t y, int32_t widthPercent, int32_t heightPercent);

  private:
    void switchGrid();
    // Binds the editor's tool fields found by name in the control tree to these values.
    void bindToolFields();
    bool editMenuCommand(int32_t index, const ZQ_MenuEntry& entry);
    void addGridEntries();
    void addCloningEntries();

    int32_t gridSpacing = 20;
    int32_t gridOn = 0; // an int, so that an inspector field can switch it
    int32_t cloneArrayCount = 8;
    int32_t transformX = 0;
    int32_t transformY = 0;
    int32_t transformWidth = 100;
    int32_t transformHeight = 100;
};
