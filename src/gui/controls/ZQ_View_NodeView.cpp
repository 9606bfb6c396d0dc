#include "gui/controls/ZQ_View_NodeView.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_View_StackElement.h"

#include <cstdio>

namespace
{
ZQ_View_StackElement* elementOf(ZQ_Tree* node)
{
    return dynamic_cast<ZQ_View_StackElement*>(node);
}
} // namespace

const ZQ_ControlDescription ZQ_View_NodeView::description =
    ZQ_ControlDescription(typeName, 240, 240, 0x1700).withColours(colourNames);

void ZQ_View_NodeView::setRootNode(ZQ_ViewNode* node)
{
    root = dynamic_cast<ZQ_View_StackElement*>(node);
    scroll = 0;
    redraw();
}

ZQ_Tree* ZQ_View_NodeView::listedRoot()
{
    return root;
}

void ZQ_View_NodeView::setListedRoot(ZQ_Tree* node)
{
    root = elementOf(node);
    scroll = 0;
}

bool ZQ_View_NodeView::isListed(ZQ_Tree* node)
{
    return elementOf(node) != nullptr;
}

bool ZQ_View_NodeView::listsChildrenOf(ZQ_Tree* node)
{
    const ZQ_View_StackElement* element = elementOf(node);
    return treeMode && element && element->isFolder() && element->isOpen();
}

bool ZQ_View_NodeView::isNodeHidden(ZQ_Tree* node)
{
    return elementOf(node)->isHidden();
}

void ZQ_View_NodeView::setNodeHidden(ZQ_Tree* node, bool hidden)
{
    elementOf(node)->setHidden(hidden);
}

bool ZQ_View_NodeView::isNodeSelected(ZQ_Tree* node)
{
    return elementOf(node)->isSelected();
}

void ZQ_View_NodeView::setNodeSelected(ZQ_Tree* node, bool selected)
{
    elementOf(node)->setSelected(selected);
}

void ZQ_View_NodeView::clearNodeSelection()
{
    if (root) deselectListed(root);
}

void ZQ_View_NodeView::deselectListed(ZQ_Tree* parent)
{
    for (ZQ_Tree* node = parent->getFirstChild(); node; node = node->getNext())
    {
        ZQ_View_StackElement* element = elementOf(node);
        if (!element)
        {
            ZQ_STD::logPrintf("invisible - %s", node->getName());
            continue;
        }
        if (element->isSelected()) element->setSelected(false);
        deselectListed(element);
    }
}

bool ZQ_View_NodeView::canDropOn(ZQ_Tree* dropNode, ZQ_Tree* dragged)
{
    for (ZQ_Tree* node = dropNode; node && node != root; node = node->getParent())
        if (node == dragged)
        {
            ZQ_STD::logPrintf("Collision: on same!");
            return false;
        }
    return true;
}

void ZQ_View_NodeView::dropTarget(ZQ_Tree* dropNode, float f)
{
    if (!canDropOn(dropNode, target)) return;
    ZQ_View_StackElement* drop = elementOf(dropNode);
    if (f < 0.5f)
    {
        ZQ_STD::logPrintf("inserting before %s", drop->getName());
        target->moveBefore(drop);
    }
    else if (drop->acceptsChildren())
    {
        if (ZQ_Tree* first = drop->getFirstChild())
        {
            ZQ_STD::logPrintf("inserting into folder before %s", first->getName());
            target->moveBefore(first);
        }
        else
        {
            ZQ_STD::logPrintf("inserting into folder %s", drop->getName());
            target->unlink();
            drop->add(target);
        }
    }
    else
    {
        ZQ_STD::logPrintf("inserting after %s", drop->getName());
        moveAfter(target, drop);
    }
    if (ZQ_View_StackElement* moved = elementOf(target)) moved->notifyChanged();
}

void ZQ_View_NodeView::rootChanged()
{
    if (root) root->notifyChanged();
}

void ZQ_View_NodeView::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message != ZQ_Message_TextInputDone || (getEditFlags() & editMode) || !renamePending)
    {
        ZQ_KitControl::receiveMessage(sender, message, param, data);
        return;
    }
    renamePending = false;
    if (ZQ_View_StackElement* element = elementOf(target)) element->setName(nameBuffer);
    target = nullptr;
    redraw();
}
