#include "gui/controls/ZQ_View_TreeGraph.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewMan.h"

const ZQ_ControlDescription ZQ_View_TreeGraph::description =
    ZQ_ControlDescription("TreeGraph", 24, 24, 0x1700).withColours(colourNames);

namespace
{
ZQ_ViewControl* controlOf(ZQ_Tree* node)
{
    return dynamic_cast<ZQ_ViewControl*>(node);
}
} // namespace

ZQ_ViewControl* ZQ_View_TreeGraph::getRoot()
{
    if (root || !viewMan) return root;
    if (ZQ_ViewControl* selected = viewMan->getFirstSelected())
        if (ZQ_ViewControl* parent = controlOf(selected->getParent())) root = parent;
    if (!root) root = viewMan->getEditRoot();
    return root;
}

void ZQ_View_TreeGraph::setRoot(ZQ_ViewControl* control)
{
    root = control;
    scroll = 0;
    redraw();
}

ZQ_Tree* ZQ_View_TreeGraph::listedRoot()
{
    return getRoot();
}

void ZQ_View_TreeGraph::setListedRoot(ZQ_Tree* node)
{
    if (ZQ_ViewControl* control = controlOf(node)) setRoot(control);
}

bool ZQ_View_TreeGraph::isListed(ZQ_Tree* node)
{
    const ZQ_ViewControl* control = controlOf(node);
    return control && control->isVisible();
}

bool ZQ_View_TreeGraph::isNodeHidden(ZQ_Tree* node)
{
    return (controlOf(node)->getEditFlags() & editHiddenInEditMode) != 0;
}

void ZQ_View_TreeGraph::setNodeHidden(ZQ_Tree* node, bool hidden)
{
    ZQ_ViewControl* control = controlOf(node);
    const uint32_t flags = control->getEditFlags();
    control->setEditFlags(hidden ? flags | editHiddenInEditMode : flags & ~editHiddenInEditMode);
    control->redraw();
}

bool ZQ_View_TreeGraph::isNodeSelected(ZQ_Tree* node)
{
    return controlOf(node)->isSelected();
}

void ZQ_View_TreeGraph::setNodeSelected(ZQ_Tree* node, bool selected)
{
    if (!viewMan) return;
    ZQ_ViewControl* control = controlOf(node);
    viewMan->selectControl(control, selected);
    if (selected) control->updateInspector();
}

void ZQ_View_TreeGraph::clearNodeSelection()
{
    if (viewMan) viewMan->selectControl(nullptr, false);
}

void ZQ_View_TreeGraph::pressOnHeader(float)
{
    goUp();
}

void ZQ_View_TreeGraph::dropTarget(ZQ_Tree* dropNode, float f)
{
    if (dropNode == target)
    {
        ZQ_STD::logPrintf("on same!");
        return;
    }
    if (f >= 0.5f)
    {
        ZQ_STD::logPrintf("inserting after %s", dropNode->getName());
        moveAfter(target, dropNode);
        return;
    }
    ZQ_STD::logPrintf("inserting before %s", dropNode->getName());
    target->moveBefore(dropNode);
}

void ZQ_View_TreeGraph::rootChanged()
{
    if (root) root->redraw();
}
