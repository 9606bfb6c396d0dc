#pragma once
// The GUI editor's workbench for stack graphics: shows the stack being edited over a background, the
// figures of the selection in a strip at the top and the properties of the selected layer in one at the
// bottom. Its context menu makes stacks, folders, image layers and layer effects; dragging moves and
// resizes the selected layers or changes a figure; the wheel changes one. The layer tree is shown and
// selected in an attached node view.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/iView_StackController.h"

#include <memory>

class ZQ_View_NodeView;
class ZQ_View_StackElement;
class ZQ_View_StackGraphic;

class ZQ_ViewGraphicControl : public ZQ_ViewControl, public iView_StackController
{
  public:
    static constexpr const char* typeName = "GraphicControl";
    static constexpr int32_t numSelectionRecords = 5;
    static constexpr float stripHeight = 40.0f;
    // Sub-commands of the control-specific command 5.
    static constexpr int32_t commandNewStack = 500;
    static constexpr int32_t commandNewFolder = 501;
    static constexpr int32_t commandChooseStack = 502;
    static constexpr int32_t commandAddEffect = 503;
    // What a drag does.
    enum DragMode : int32_t
    {
        dragElementRecord = 0,
        dragMove = 1,
        dragResize = 2,
        dragResizeEvenly = 3,
        dragSelectionRecord = 4,
    };

    ZQ_ViewGraphicControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_ViewGraphicControl() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void StackHasChanged() override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getControlType() const override { return typeName; }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // The union of the selected image layers' bounds into the x, y, w and h figures.
    virtual void updateSelectionRecords();
    virtual void drawSelectionStrip(ZQ_Context* context);
    virtual void drawElementStrip(ZQ_Context* context);

    ZQ_View_StackGraphic* getEditedStack() const { return editedStack; }
    ZQ_View_NodeView* getClientNodeView() const { return clientNodeView; }
    int32_t getBlendMode() const { return blendMode; }
    float getPreviewValue() const { return previewValue; }
    const ZQ_Rect& getSelectionBounds() const { return selectionBounds; }
    // The selected layer's records, fetched again when another layer is selected.
    int32_t getElementRecords(const ZQ_ViewProperty*& records);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // A line without a value goes on to the base's names.
    bool readBlendModeLine(const ZQ_PropertyLine& line);
    void writeBlendModeLine(ZQ_PropertyWriter& out) const;
    bool readClientNodeView(const ZQ_PropertyLine& line);
    void writeClientNodeView(ZQ_PropertyWriter& out) const;
    void showContextMenu(ZQ_Point point);
    bool controlMenuCommand(const ZQ_MenuEntry& entry);
    bool editMenuCommand(ZQ_Point point, int32_t chosen, const ZQ_MenuEntry& entry);
    void createStack();
    void chooseStack(ZQ_View_StackGraphic* stack);
    // The layer goes in front of the selection and becomes the one selected layer.
    void insertAndSelect(ZQ_View_StackElement* element);
    // Chosen from "Add Graphic": a layer of the stack, or without one the EditImage graphic.
    void addImageOf(ZQ_Graphic* graphic);
    void insertImageOf(ZQ_Graphic* graphic);
    void addEffect(const char* effectName);
    void attachNodeView(ZQ_View_NodeView* nodeView);
    void redrawNodeView();

    // The strip column under the point: top or bottom strip, -1 when outside it.
    int32_t topColumnAt(ZQ_Point point) const;
    int32_t bottomColumnAt(ZQ_Point point) const;
    int32_t columnAt(ZQ_Point point, float top, int32_t columns) const;
    void drawStrip(ZQ_Context* context, float top, const ZQ_ViewProperty* records, int32_t count);
    void moveSelection(float dx, float dy);
    void resizeSelection(float dw, float dh, bool centred);
    bool hasTree() const;

    ZQ_View_StackGraphic* editedStack = nullptr;
    ZQ_View_NodeView* clientNodeView = nullptr;
    ZQ_Point lastPointer;
    int32_t dragMode = dragMove;
    std::unique_ptr<ZQ_Context> offScreen;
    int32_t blendMode = 1;
    ZQ_ViewProperty elementRecords[ZQ_ViewProperty::maxProperties];
    int32_t elementRecordCount = 0;
    ZQ_View_StackElement* cachedElement = nullptr;
    ZQ_ViewProperty selectionRecords[numSelectionRecords];
    ZQ_Rect selectionBounds;
    float previewValue = 0.0f;
    int32_t draggedColumn = -1;
};
