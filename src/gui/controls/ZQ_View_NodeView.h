#pragma once
// What the graphic control asks of the tree view of stack layers: the control type "NodeView", which
// answers the "Attach NodeView" query (message 49) with an item of command 16 carrying itself, and the
// tree it shows.
#include "gui/core/ZQ_ViewControl.h"

class ZQ_ViewNode;

class ZQ_View_NodeView : public ZQ_ViewControl
{
  public:
    static constexpr const char* typeName = "NodeView";

    using ZQ_ViewControl::ZQ_ViewControl;

    const char* getControlType() const override { return typeName; }
    // Shows that node's tree from the top and redraws.
    virtual void setRootNode(ZQ_ViewNode* node) = 0;
};
