#include "gui/controls/ZQ_TreeLineView.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Tree.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>

namespace
{
// Folders nest at most this deep in a listing.
constexpr int32_t maxDepth = 10;
} // namespace

const char ZQ_TreeLineView::colourNames[5][32] = {"BackGround", "Border", "Text", "Cell back", "Cell selected"};

ZQ_TreeLineView::ZQ_TreeLineView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds) {}

int32_t ZQ_TreeLineView::visibleLines() const
{
    return std::max(int32_t((getBounds().h - float(headerHeight)) / float(lineHeight)), 0);
}

void ZQ_TreeLineView::listChildren(std::vector<Line>& lines, ZQ_Tree* parent, int32_t depth)
{
    for (ZQ_Tree* node = parent->getFirstChild(); node; node = node->getNext())
    {
        if (!isListed(node)) continue;
        lines.push_back({node, depth});
        if (depth + 1 < maxDepth && node->getFirstChild() && listsChildrenOf(node))
            listChildren(lines, node, depth + 1);
    }
}

std::vector<ZQ_TreeLineView::Line> ZQ_TreeLineView::listLines()
{
    std::vector<Line> lines;
    if (ZQ_Tree* root = listedRoot()) listChildren(lines, root, 0);
    return lines;
}

ZQ_Tree* ZQ_TreeLineView::nodeAtY(float y, int32_t* depth)
{
    const int32_t line = int32_t(y / float(lineHeight));
    const int32_t visible = visibleLines();
    if (y < 0.0f || line >= visible) return nullptr;
    const std::vector<Line> lines = listLines();
    const auto count = int32_t(lines.size());
    if (count < visible + scroll)
    {
        scroll = std::max(0, count - visible);
        redraw();
    }
    const int32_t index = line + scroll;
    if (index >= count)
    {
        ZQ_STD::logPrintf("nthObject > numNodes %d - %d", int(index), int(count));
        return nullptr;
    }
    if (depth) *depth = lines[size_t(index)].depth;
    return lines[size_t(index)].node;
}

void ZQ_TreeLineView::goUp()
{
    ZQ_Tree* root = listedRoot();
    if (!root || !root->getParent()) return;
    setListedRoot(root->getParent());
}

void ZQ_TreeLineView::moveAfter(ZQ_Tree* node, ZQ_Tree* after)
{
    if (node == after) return;
    if (ZQ_Tree* following = after->getNext())
    {
        node->moveBefore(following);
        return;
    }
    ZQ_Tree* parent = after->getParent();
    if (!parent) return;
    node->unlink();
    parent->add(node);
}

bool ZQ_TreeLineView::mouseDown(ZQ_Point point, int32_t modifiers)
{
    target = nullptr;
    redraw();
    const ZQ_Rect& b = getBounds();
    const float ly = point.y - b.y;
    const float lx = point.x - b.x;
    if (ly <= float(headerHeight))
    {
        pressOnHeader(lx);
        return false;
    }
    int32_t depth = 0;
    ZQ_Tree* node = nodeAtY(ly - float(headerHeight), &depth);
    if (!node)
    {
        pressBelowLines();
        return false;
    }
    ZQ_STD::logPrintf("TOUCH %s", node->getName());
    if (lx > b.w - float(lineHeight) && node->getFirstChild())
    {
        setListedRoot(node);
        return false;
    }
    if (pressOnLine(node, depth, lx)) return false;
    if (lx < float(lineHeight))
    {
        const bool hide = !isNodeHidden(node);
        setNodeHidden(node, hide);
        mode = hide ? modeHiding : modeShowing;
        return true;
    }
    pressOnName(node, point, modifiers);
    return true;
}

void ZQ_TreeLineView::pressOnName(ZQ_Tree* node, ZQ_Point point, int32_t modifiers)
{
    const bool adding = (modifiers & 1) != 0;
    if (isNodeSelected(node))
    {
        if (adding)
        {
            setNodeSelected(node, false);
            mode = modeDeselecting;
            return;
        }
        mode = modeMoving;
        dragY = point.y;
        target = node;
        return;
    }
    mode = modeSelecting;
    if (!adding)
    {
        clearNodeSelection();
        mode = modeMoving;
        dragY = point.y;
        target = node;
    }
    setNodeSelected(node, true);
}

void ZQ_TreeLineView::mouseDrag(ZQ_Point point, int32_t)
{
    ZQ_STD::logPrintf("%s::mouseDrag", logName());
    const ZQ_Rect& b = getBounds();
    if (point.x < b.x || point.x > b.x + b.w) return;
    ZQ_Tree* node = lineOrScroll(point);
    if (!node) return;
    if (mode == modeMoving)
        dragY = point.y;
    else
        paintOver(node);
    redraw();
}

int32_t ZQ_TreeLineView::beginListing(ZQ_Context* context, float fontSize)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Colour* fill = getColour(colourBackground))
    {
        context->setPaintColour(fill);
        context->fillRect(b);
    }
    context->setFontSize(fontSize);
    return int32_t((b.h - float(headerHeight) - 1.0f) / float(lineHeight));
}

// The node under a pointer that is held; over the header the list scrolls up a line, below the last
// line down one, and there is no node.
ZQ_Tree* ZQ_TreeLineView::lineOrScroll(ZQ_Point point)
{
    const float ly = point.y - getBounds().y;
    if (ly <= float(headerHeight))
    {
        mouseWheel(1, 0);
        return nullptr;
    }
    ZQ_Tree* node = nodeAtY(ly - float(headerHeight), nullptr);
    if (!node) mouseWheel(-1, 0);
    return node;
}

void ZQ_TreeLineView::paintOver(ZQ_Tree* node)
{
    switch (mode)
    {
    case modeHiding:
        if (!isNodeHidden(node)) setNodeHidden(node, true);
        break;
    case modeShowing:
        if (isNodeHidden(node)) setNodeHidden(node, false);
        break;
    case modeSelecting:
        ZQ_STD::logPrintf("k_TreeViewPaintMode_Select");
        if (isNodeSelected(node)) break;
        ZQ_STD::logPrintf("yep");
        setNodeSelected(node, true);
        break;
    case modeDeselecting:
        if (isNodeSelected(node)) setNodeSelected(node, false);
        break;
    default:
        break;
    }
}

void ZQ_TreeLineView::mouseUp(ZQ_Point point)
{
    const ZQ_Rect& b = getBounds();
    if (point.x >= b.x && point.x <= b.x + b.w) endDrop(point);
    mode = modeHiding;
    target = nullptr;
    redraw();
    rootChanged();
}

void ZQ_TreeLineView::endDrop(ZQ_Point point)
{
    ZQ_Tree* node = lineOrScroll(point);
    if (!node || mode != modeMoving || !target) return;
    const ZQ_Rect& b = getBounds();
    const float lines = (dragY - (b.y + float(headerHeight))) / float(lineHeight);
    dropTarget(node, lines - std::floor(lines));
}

void ZQ_TreeLineView::mouseWheel(int32_t amount, int32_t)
{
    scroll = std::max(0, scroll - amount);
    nodeAtY(0.0f, nullptr);
    redraw();
}

ZQ_Colour ZQ_TreeLineView::packedColour(uint32_t rgba)
{
    ZQ_Colour colour;
    colour.setRGBA(rgba);
    return colour;
}

ZQ_Colour* ZQ_TreeLineView::textColour() const
{
    if (ZQ_Colour* text = getColour(colourText)) return text;
    return viewMan ? viewMan->findColour("black") : nullptr;
}

void ZQ_TreeLineView::drawLineBox(ZQ_Context* context, const ZQ_Rect& box, bool selected)
{
    if (ZQ_Colour* fill = getColour(selected ? colourCellSelected : colourCellBack))
    {
        context->setPaintColour(fill);
        context->fillRect(box);
    }
    ZQ_Colour* border = getColour(colourBorder);
    if (!border) return;
    context->setPaintColour(border);
    context->drawLine({box.x, box.y + 0.5f}, {box.x + box.w, box.y + 0.5f}, 1.0f);
    if (ZQ_Colour* black = viewMan ? viewMan->findColour("black") : nullptr) context->setPaintColour(black);
    context->drawLine({box.x, box.y + box.h - 0.5f}, {box.x + box.w, box.y + box.h - 0.5f}, 1.0f);
}

void ZQ_TreeLineView::drawEye(ZQ_Context* context, ZQ_Rect& content, bool hidden)
{
    ZQ_Graphic* eye = viewMan ? viewMan->findGraphicAnyPath(hidden ? "empty" : "eye") : nullptr;
    if (!eye)
    {
        ZQ_STD::logPrintf("no eye");
        return;
    }
    const float h = content.h;
    const float w = eye->getWidth();
    const float eh = eye->getHeight();
    eye->draw(*context, {content.x + (h - w) / 2.0f, content.y + (h - eh) / 2.0f, w, eh}, 0.0f, 0.0f, 1.0f,
              nullptr, nullptr);
    content.x += h;
    content.w -= h;
}

void ZQ_TreeLineView::drawIcon(ZQ_Context* context, ZQ_Rect& content, ZQ_Graphic* icon)
{
    if (!icon && viewMan) icon = viewMan->findGraphicAnyPath("GUI_ItemIcon");
    if (!icon)
    {
        ZQ_STD::logPrintf("no icon");
        return;
    }
    const float h = content.h;
    const float iw = icon->getWidth();
    const float ih = icon->getHeight();
    icon->drawSimple(*context, {content.x + (h - ih) / 2.0f, content.y + (h - ih) / 2.0f, iw, ih}, 0.0f);
    content.x += iw;
    content.w -= iw;
}

void ZQ_TreeLineView::drawMoveBand(ZQ_Context* context)
{
    if (mode != modeMoving || !target) return;
    const ZQ_Rect& b = getBounds();
    const float line = float(lineHeight);
    ZQ_Colour band = packedColour(0xFFFFFF40u);
    context->setPaintColour(&band);
    context->fillRect({b.x + 1.0f, dragY - line / 2.0f, b.w - 2.0f, line});
    const float top = b.y + float(headerHeight);
    const float y = top + line * float(int32_t((dragY - top) / line + 0.5f));
    ZQ_Colour black = packedColour(0x000000FFu);
    context->setPaintColour(&black);
    context->drawLine({b.x + 1.0f, y}, {b.x + b.w - 1.0f, y}, 2.0f);
}
