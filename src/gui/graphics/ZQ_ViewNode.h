#pragma once
// A node of the trees that node views show and edit: a tree node that lists its editable properties.
#include "foundation/ZQ_Tree.h"
#include "gui/base/ZQ_ViewProperty.h"

class ZQ_ViewNode : public ZQ_Tree, public iView_PropertyInterface
{
  public:
    int getProperties(ZQ_ViewProperty*) override { return 0; }
};
