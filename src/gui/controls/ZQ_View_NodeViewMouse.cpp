#include "gui/controls/ZQ_View_NodeView.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_View_StackElement.h"

#include <cstdio>

bool ZQ_View_NodeView::hasTriangle(const ZQ_View_StackElement* element) const
{
    return treeMode && element->isFolder() && element->getFirstChild();
}

bool ZQ_View_NodeView::pressOnLine(ZQ_Tree* node, int32_t depth, float lx)
{
    auto* element = dynamic_cast<ZQ_View_StackElement*>(node);
    if (!element || !hasTriangle(element)) return false;
    if (lx >= float(int32_t(float(depth * indent + lineHeight))) + 10.0f || lx < float(lineHeight)) return false;
    element->setOpen(!element->isOpen());
    return true;
}

bool ZQ_View_NodeView::mouseDown(ZQ_Point point, int32_t modifiers)
{
    renamePending = false;
    return ZQ_TreeLineView::mouseDown(point, modifiers);
}

void ZQ_View_NodeView::pressBelowLines()
{
    if (root) root->clearSelection();
}

void ZQ_View_NodeView::pressOnHeader(float lx)
{
    // Only the square at the header's left goes up; the header band lies above the lines already.
    if (lx < float(headerHeight) && root && root->getParent())
    {
        goUp();
        return;
    }
    if (root) root->clearSelection();
}

void ZQ_View_NodeView::mouseDoubleClick(ZQ_Point point, int32_t)
{
    const ZQ_Rect& b = getBounds();
    const float ly = point.y - b.y - float(headerHeight);
    auto* element = ly > 0.0f ? dynamic_cast<ZQ_View_StackElement*>(nodeAtY(ly, nullptr)) : nullptr;
    if (!element || !element->acceptsChildren() || !viewMan) return;
    target = element;
    renamePending = true;
    std::snprintf(nameBuffer, sizeof nameBuffer, "%s", element->getName());
    viewMan->startTextInput(this, int32_t(sizeof nameBuffer), nameBuffer, nullptr);
}
