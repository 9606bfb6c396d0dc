#pragma once
// The GUI editor's shape editor: it makes shapes, picks one of the view manager's shapes, assigns its
// colour slots and moves its numeric parameters by vertical drags in the bar of parameter cells, while
// the shape is drawn at value 0, at value 1 and at the live value of the "Value" port. The two preview
// ports shrink the live preview and resize the shape. The shapes belong to the view manager; the view
// keeps none of them alive and writes nothing of its own to GUI scripts.
#include "gui/core/ZQ_ViewControl.h"

#include <memory>

class ZQ_Shape;

class ZQ_View_ShapeView : public ZQ_ViewControl
{
  public:
    static constexpr float barHeight = 16.0f;
    // The menu's own commands: "create new" entries carry the kind above command 5.
    static constexpr int32_t commandCreate = 5;
    static constexpr int32_t commandSelectShape = 17;
    static constexpr int32_t commandColourSlot = 18;
    static constexpr int32_t commandPreferNative = 0x640005;
    static constexpr int32_t numColourViews = 16;

    ZQ_View_ShapeView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_ShapeView() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override { return "ShapeEditView"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void listenerValueChanged(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;

    // Shows the shape's colours in the colour views "*i*Col_Co1" to "*i*Col_Co16" (message 107 with the
    // slot; null past the shape's colours).
    virtual void updateColourViews();

    ZQ_Shape* getShape() const { return shape; }
    const ZQ_Rect& getSquare() const { return square; }
    const ZQ_Rect& getPreview() const { return preview; }
    const ZQ_Rect& getEndSquare() const { return endSquare; }
    const ZQ_Rect& getParamBar() const { return paramBar; }
    int32_t getSelectedParam() const { return selectedParam; }
    bool isPreferNative() const { return preferNative; }
    ZQ_Context* getOffscreen() const { return offscreen.get(); }

  private:
    void layout();
    void showMenu(ZQ_Point point);
    // A new shape of the kind (1 circ .. 8 hexarect) becomes the edited one; false for another kind.
    bool createShape(int32_t kind);
    void selectShape(ZQ_Shape* chosen);
    // One move of a parameter drag.
    void dragParam(ZQ_Point point);
    void addColourReply(ZQ_Colour* colour);
    // A rectangle of the control where the current drawing surface holds it.
    ZQ_Rect placed(const ZQ_Rect& r) const;
    void drawPreviews(ZQ_Context& context);
    void drawParamBar(ZQ_Context& context);

    ZQ_Shape* shape = nullptr;
    ZQ_Rect square;
    ZQ_Rect preview;
    ZQ_Rect endSquare;
    ZQ_Rect paramBar;
    float value = 0.0f;
    float previewWidth = 0.0f;
    float previewHeight = 0.0f;
    int32_t paramCount = 0;
    int32_t selectedParam = -1;
    ZQ_Point lastPoint;
    std::unique_ptr<ZQ_Context> offscreen;
    bool preferNative = false;
    ZQ_Point offset;
    // While the menu is built: the submenus the replies of graphics and colours go to (0 = none).
    int32_t selectMenu = 0;
    int32_t firstSlotMenu = 0;
    int32_t slotMenus = 0;
};
