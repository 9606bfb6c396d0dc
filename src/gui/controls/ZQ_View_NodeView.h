#pragma once
// The tree of a stack graphic's layers: one line per layer with its eye, icon, name and number of
// children; folders open and close in place, a double click on a folder renames it, and a dragged layer
// is re-linked where it is released, never into itself. It answers the graphic control's "Attach
// NodeView" query (message 49) with an item of command 16 carrying itself.
#include "gui/controls/ZQ_TreeLineView.h"
#include "gui/core/ZQ_KitControl.h"

class ZQ_ViewNode;
class ZQ_View_StackElement;

class ZQ_View_NodeView : public ZQ_KitControl<ZQ_View_NodeView, ZQ_TreeLineView>
{
  public:
    static constexpr const char* typeName = "NodeView";
    static constexpr size_t nameSize = 32;
    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;

    // False when target is dragged or one of its ancestors below the root.
    virtual bool canDropOn(ZQ_Tree* dropNode, ZQ_Tree* dragged);
    // Shows that node's tree from the top and redraws.
    virtual void setRootNode(ZQ_ViewNode* node);

    ZQ_View_StackElement* getRoot() const { return root; }
    bool isTreeMode() const { return treeMode; }
    void setTreeMode(bool on) { treeMode = on; }
    bool isRenamePending() const { return renamePending; }

  protected:
    ZQ_Tree* listedRoot() override;
    void setListedRoot(ZQ_Tree* node) override;
    bool isListed(ZQ_Tree* node) override;
    bool listsChildrenOf(ZQ_Tree* node) override;
    bool isNodeHidden(ZQ_Tree* node) override;
    void setNodeHidden(ZQ_Tree* node, bool hidden) override;
    bool isNodeSelected(ZQ_Tree* node) override;
    void setNodeSelected(ZQ_Tree* node, bool selected) override;
    void clearNodeSelection() override;
    bool pressOnLine(ZQ_Tree* node, int32_t depth, float lx) override;
    void pressBelowLines() override;
    void pressOnHeader(float lx) override;
    void dropTarget(ZQ_Tree* dropNode, float f) override;
    void rootChanged() override;
    const char* logName() const override { return "ZQ_View_NodeView"; }

  private:
    bool hasTriangle(const ZQ_View_StackElement* element) const;
    void drawLine(ZQ_Context* context, const ZQ_Rect& box, ZQ_View_StackElement* element, int32_t depth);
    void drawTriangle(ZQ_Context* context, ZQ_Rect& content, bool open);
    void drawHeader(ZQ_Context* context);
    void deselectListed(ZQ_Tree* parent);

    bool treeMode = true;
    int32_t indent = 32;
    ZQ_View_StackElement* root = nullptr;
    char nameBuffer[nameSize] = {};
    bool renamePending = false;
};
