// The unordered spline editor's right-button menu: a new knot, deleting the selected knots and the
// curve tools.
#include "gui/editors/ZQ_UnorderedSplineEditor.h"

#include "gui/controls/ZQ_ControlMenuItems.h"

#include <algorithm>

using namespace ZQ_ControlMenuItems;

namespace
{
// Offers the menu on a secondary press and carries out the entry chosen from it. showMenu packs
// each command number into a menu code; menuCommand unpacks it, hands the editor's own commands to
// applyCommand and leaves the rest to the base class. One number can stand for both kinds of
// command, as the values of Command and Tool do not overlap. A new knot is placed from pressCurve,
// which mouseDown must set before the menu opens.
struct ToolItem
{
    int32_t tool;
    const char* text;
};
constexpr ToolItem toolItems[] = {
    {ZQ_UnorderedSplineEditor::toolCut, "cut curve"},
    {ZQ_UnorderedSplineEditor::toolVertical, "edit Vertical"},
    {ZQ_UnorderedSplineEditor::toolL, "edit L"},
    {ZQ_UnorderedSplineEditor::toolS, "edit S"},
    {ZQ_UnorderedSplineEditor::toolQuadric, "edit Quadric"},
    {ZQ_UnorderedSplineEditor::toolCubic, "edit Cubic"},
    {ZQ_UnorderedSplineEditor::toolHandles, "edit Handles"},
};
} // namespace

bool ZQ_UnorderedSplineEditor::showMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    const auto item = [this](int32_t command, const char* text)
    { viewMan->addMenuItem(0, code(command, commandControlSpecific), text, nullptr, 0, nullptr); };
    viewMan->beginMenu(this, point, 0);
    item(commandNewPoint, "new Point");
    addSeparator(*viewMan, 0);
    bool anySelected = false;
    for (int32_t i = 0; i < knots.getCount(); ++i)
        anySelected = anySelected || knots[i].selected;
    if (anySelected)
    {
        item(commandDeleteSelected, "delete selected");
        addSeparator(*viewMan, 0);
    }
    for (const ToolItem& tool : toolItems)
        item(tool.tool, tool.text);
    return viewMan->showMenu(0, 0);
}

void ZQ_UnorderedSplineEditor::addKnotAtPress()
{
    SplineKnot knot;
    // A press in the margin maps outside the curve, say to x -0.02, and is pulled back to 0.
    knot.x = std::clamp(pressCurve.x, 0.0f, knots.getLength());
    knot.y = std::clamp(pressCurve.y, 0.0f, 1.0f);
    knots.addKnot(knot);
}

// Runs backwards so that a removal shifts only knots already visited: with five knots it looks at
// 3, 2 and 1. With two it removes nothing.
void ZQ_UnorderedSplineEditor::deleteSelected()
{
    // The curve's ends stay.
    for (int32_t i = knots.getCount() - 2; i >= 1; --i)
        if (knots[i].selected) knots.removeKnot(i);
}

void ZQ_UnorderedSplineEditor::setTool(int32_t newTool)
{
    tool = newTool;
    // Choosing a tool other than toolHandles here also ends handles mode; the palette's switch
    // sets that mode without changing the tool.
    handlesMode = newTool == toolHandles;
}

void ZQ_UnorderedSplineEditor::applyCommand(int32_t command)
{
    if (command == commandNewPoint)
        addKnotAtPress();
    else if (command == commandDeleteSelected)
        deleteSelected();
    else if (command >= toolCut && command <= toolHandles)
        setTool(command);
    redraw();
}

bool ZQ_UnorderedSplineEditor::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                           const ZQ_MenuEntry* entry)
{
    if (chosen != 0 && entry)
    {
        const int32_t command = indexOf(entry->value);
        // Commands 0, 1 and 5 to 11 are the editor's own; 3, for example, goes on to the base
        // class.
        const bool own = command <= commandDeleteSelected || (command >= toolCut && command <= toolHandles);
        if (menuType == 0 && commandOf(entry->value) == commandControlSpecific && own)
        {
            applyCommand(command);
            return true;
        }
        if (menuType == ZQ_ViewMan::editMenuType && entry->value == commandAttach) return true;
    }
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}
