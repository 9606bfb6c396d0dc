#pragma once
// The outline of the edited GUI's control tree: one line per visible control of a container, with its
// eye (hidden in edit mode), icon, a miniature of where it sits in its parent, its label and name, and
// the number of its children. Painting over the lines selects or hides controls; a dragged control is
// moved before or after the one it is released on, which changes the drawing and the script's order.
#include "gui/controls/ZQ_TreeLineView.h"
#include "gui/core/ZQ_KitControl.h"

class ZQ_View_TreeGraph : public ZQ_KitControl<ZQ_View_TreeGraph, ZQ_TreeLineView>
{
  public:
    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void draw(ZQ_Context* context) override;

    // The listed container: the one given, else the parent of the first selected control, else the edit
    // root.
    ZQ_ViewControl* getRoot();
    void setRoot(ZQ_ViewControl* control);

  protected:
    ZQ_Tree* listedRoot() override;
    void setListedRoot(ZQ_Tree* node) override;
    bool isListed(ZQ_Tree* node) override;
    bool isNodeHidden(ZQ_Tree* node) override;
    void setNodeHidden(ZQ_Tree* node, bool hidden) override;
    bool isNodeSelected(ZQ_Tree* node) override;
    void setNodeSelected(ZQ_Tree* node, bool selected) override;
    void clearNodeSelection() override;
    void pressOnHeader(float lx) override;
    void dropTarget(ZQ_Tree* dropNode, float f) override;
    void rootChanged() override;
    const char* logName() const override { return "ZQ_View_TreeGraph"; }

  private:
    void drawLine(ZQ_Context* context, const ZQ_Rect& box, ZQ_ViewControl* control);
    void drawMiniature(ZQ_Context* context, ZQ_Rect& content, ZQ_ViewControl* control);
    void drawNames(ZQ_Context* context, const ZQ_Rect& nameBox, ZQ_ViewControl* control);

    ZQ_ViewControl* root = nullptr;
};
