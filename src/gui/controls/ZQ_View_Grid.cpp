/*
 * Shows modules as cells of a grid, with wires for their inputs, and lets the mouse move, switch,
 * place and remove them. The layout lives in one structure that setParameterValue checks and
 * copies in and that each edit changes in place before writeStructure sends it out. Applying a
 * structure also shows or hides the matching units in an attached rack and tells the view
 * interface which modules are used. A drag runs from mouseDown through mouseDrag to mouseUp and
 * shares pressedCell, hoverCell and the grab offset, which drawing reads to show the lifted cell.
 * Menu entries carry pointers to cells inside the structure, and menuCommand edits through them.
 */
#include "gui/controls/ZQ_View_Grid.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_View_Rack.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t structureTypes[] = {ZQ_PARAM_BINARY | 5 << 8};
constexpr ZQ_PortDefinition gridPorts[] = {{0, "Grid Structure", 1, structureTypes}};
constexpr char gridColours[12][32] = {"Background",   "Border",     "Dot",          "Line",
                                      "Text",         "Moduleback", "Moduleborder", "Moduleshade",
                                      "ModuleSelect", "TextSelect", "TextOff",      "ModulebackOff"};
constexpr char gridGraphics[4][32] = {"Background", "ModuleBG", "ModuleBGSelect", "ModuleBGOff"};

using ZQ_ControlMenuItems::commandControlSpecific;
// In the edit menu, an entry with this command names a control to attach, and menuCommand takes
// that control from the entry's user data.
constexpr int32_t listedControl = 16;
// Cell-menu commands by their high half; inputs are the columns and "same" the column count.
constexpr int32_t commandRemove = 10;
// The input entries use 0 up to the column count itself, so the column count must stay below 10 or
// "same" would take the place of "remove".
constexpr int32_t commandActive = 11;
constexpr int32_t commandSideChain = 50;
constexpr int32_t commandLastSideChain = 65;
// Everything from here up is a target cell number plus 100, so new commands must stay below it.
constexpr int32_t commandPlace = 100;
// The rack's modes.
constexpr int32_t unitHide = 0;
constexpr int32_t unitShow = 1;
constexpr int32_t unitHighlight = 2;
// The outer control points of a wire's curve lie this many cell heights beyond its ends.
constexpr float curveReach = 5.0f;

using ZQ_STD::same;

using ZQ_ControlMenuItems::code;

using ZQ_ControlMenuItems::checkable;

ZQ_View_Interface* gridBridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}

// The shown name of a cell: without a final "1" when the cell asks for it.
std::string shownName(const ZQ_GridCell& cell)
{
    // The length is bounded by the field, so a name that fills it without a terminator is not read
    // past its end.
    std::string name(cell.name, strnlen(cell.name, ZQ_GridCell::nameSize));
    // One digit at most is dropped, so "Env1" shows as "Env" and "Env11" as "Env1".
    if (cell.has(ZQ_GridCell::dropFinalOne) && !name.empty() && name.back() == '1') name.pop_back();
    return name;
}

// A cell's frame of a strip: named like the cell, else like it without its trailing digits.
ZQ_Graphic* frameFor(ZQ_Graphic* graphic, const char* name)
{
    auto* strip = dynamic_cast<ZQ_MultiFrameGraphic*>(graphic);
    // A graphic that is no strip of frames serves all cells alike.
    if (!strip) return graphic;
    if (ZQ_Graphic* frame = strip->findFrame(name)) return frame;
    // The digits go all at once, so "Osc12" is looked up next as "Osc". At least one character is
    // kept, so a name made of digits does not become empty.
    std::string stem(name);
    while (stem.size() > 1 && stem.back() >= '0' && stem.back() <= '9')
        stem.pop_back();
    ZQ_Graphic* frame = strip->findFrame(stem.c_str());
    return frame ? frame : graphic;
}
} // namespace

// Both client lines share one reader, which tells them apart by the row's name.
const ZQ_PropertyRow ZQ_View_Grid::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::line<&ZQ_View_Grid::readClient, &ZQ_View_Grid::writeClientRack>("clientRack",
                                                                                ZQ_Property::Place::afterRecords),
    ZQ_Property::line<&ZQ_View_Grid::readClient, &ZQ_View_Grid::writeClientPane>("clientPane",
                                                                                ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_Grid::description =
    ZQ_ControlDescription("Grid", 200, 100, 0x1700)
        .withPorts(gridPorts)
        .withColours(gridColours)
        .withGraphics(gridGraphics)
        .withProperties(propertyRows);

ZQ_View_Rack* ZQ_View_Grid::rack() const
{
    // The cast gives null both when nothing is attached and when the control is of another type,
    // and showUnit then does nothing.
    return dynamic_cast<ZQ_View_Rack*>(clientRack);
}

void ZQ_View_Grid::showUnit(const char* name, int32_t mode)
{
    if (ZQ_View_Rack* units = rack()) units->selectUnitByName(name, mode);
}

// ---------------------------------------------------------------------------------------------
// The structure

// A structure is taken only with its magic and a size within the grid: a count of 0 would divide by
// zero and larger ones reach past the 64 cells.
void ZQ_View_Grid::setParameterValue(int32_t port, const void* value)
{
    if (port != 0) return;
    // The base class gets the value before it is checked, so a rejected structure has still been
    // passed on to it.
    ZQ_FontControl::setParameterValue(port, value);
    const ZQ_ParameterInfo* parameter = getParamInfo(0);
    if (!value || !parameter)
    {
        std::printf("ZQ_View_Grid::setParameterValue ( int inNumPort, void* inValue ) value NULL\n");
        return;
    }
    // Magic, columns and rows are the first three integers. They are checked in a copy, so a
    // rejected value leaves the current structure as it was.
    int32_t header[3];
    std::memcpy(header, value, sizeof header);
    if (header[0] != ZQ_GridStructure::magicWord || header[1] < 1 ||
        header[1] > ZQ_GridStructure::maxColumns || header[2] < 1 || header[2] > ZQ_GridStructure::maxRows)
    {
        std::printf("ZQ_View_Grid::setParameterValue encountered non-Grid parameter structure\n");
        return;
    }
    // writeStructure sends the address of this very member, so the value may be the structure
    // itself. Copying it onto itself would be an overlapping memcpy.
    if (value != &structure)
    {
        // The copy is limited by both the parameter's block and the structure. A shorter block
        // leaves the cells beyond it with their earlier contents.
        const size_t size = std::min(size_t(std::max(parameter->maxValue, 0.0f)), sizeof structure);
        std::memcpy(&structure, value, size);
        // Names are read as texts: each keeps its terminator.
        for (ZQ_GridCell& cell : structure.cells)
            cell.name[ZQ_GridCell::nameSize - 1] = '\0';
    }
    columns = structure.columns;
    rows = structure.rows;
    // The cells may have changed places under a drag, so a pressed cell is forgotten.
    pressedCell = {};
    applyStructure();
}

void ZQ_View_Grid::applyStructure()
{
    ZQ_View_Interface* bridge = gridBridgeOf(viewMan);
    // The loop runs over the largest grid, not just the current one, so modules in cells outside
    // the current size are hidden and reported as unused.
    for (int32_t row = 0; row < ZQ_GridStructure::maxRows; ++row)
        for (int32_t column = 0; column < ZQ_GridStructure::maxColumns; ++column)
        {
            const ZQ_GridCell& cell = structure.cell(column, row);
            if (cell.isEmpty()) continue;
            const bool active = cell.has(ZQ_GridCell::active) && row < rows && column < columns;
            showUnit(cell.name, active ? unitShow : unitHide);
            if (bridge) bridge->setModuleUsed(cell.name, active);
        }
}

void ZQ_View_Grid::writeStructure()
{
    // Edits made in the cells stay local until this is called, so each change to a cell must be
    // followed by it.
    ParameterValueSet(0, &structure);
}

void ZQ_View_Grid::toggle(ZQ_GridCell& cell)
{
    // This changes the cell but does not send it; the caller has to write the structure. Switching
    // off also clears the selection, even when another cell was the selected one.
    if (cell.has(ZQ_GridCell::active))
    {
        showUnit(cell.name, unitHide);
        selectCell(nullptr);
        cell.flags &= ~ZQ_GridCell::active;
        return;
    }
    showUnit(cell.name, unitShow);
    selectCell(cell.name);
    cell.flags |= ZQ_GridCell::active;
}

void ZQ_View_Grid::selectCell(const char* name)
{
    // The old name is announced as deselected while it is still stored, before the buffer is
    // cleared or overwritten.
    if (selectedName[0]) broadcastSelectedName(*this, int32_t(flagControl), selectedName, false);
    if (!name)
    {
        selectedName[0] = '\0';
        return;
    }
    std::snprintf(selectedName, sizeof selectedName, "%s", name);
    broadcastSelectedName(*this, int32_t(flagControl), selectedName, true);
}

// ---------------------------------------------------------------------------------------------
// Geometry and the mouse

ZQ_View_Grid::Place ZQ_View_Grid::cellAt(ZQ_Point point) const
{
    const auto index = [](float offset, float extent, int32_t count)
    {
        // With 4 columns over a width of 200, an offset of 75 gives column 1. The clamp sends
        // points outside to the nearest edge cell, so 200 gives column 3 and not 4. An empty
        // extent gives 0 instead of dividing by zero.
        const int32_t at = extent > 0.0f ? int32_t((offset * float(count)) / extent) : 0;
        return std::clamp(at, 0, count - 1);
    };
    return {index(point.x - bounds.x, bounds.w, columns), index(point.y - bounds.y, bounds.h, rows)};
}

ZQ_Rect ZQ_View_Grid::cellBox(int32_t column, int32_t row) const
{
    const float cw = cellWidth();
    const float ch = cellHeight();
    // The box leaves 4 pixels free at the sides and 3 above and below. drawWires uses the same 3
    // for the ends of its wires, so the two must change together.
    return {bounds.x + float(column) * cw + 4.0f, bounds.y + float(row) * ch + 3.0f, cw - 8.0f, ch - 6.0f};
}

void ZQ_View_Grid::mouseDoubleClick(ZQ_Point point, int32_t)
{
    ZQ_GridCell& cell = cellOf(cellAt(point));
    if (cell.isEmpty() || cell.has(ZQ_GridCell::parked)) return;
    toggle(cell);
    writeStructure();
}

bool ZQ_View_Grid::mouseDown(ZQ_Point point, int32_t modifiers)
{
    const Place clicked = cellAt(point);
    // The drag follows the centre of the cell, not the pointer. In a cell 50 wide at the left edge
    // the centre is at 25, so a press at 10 keeps an offset of 15 and the cell does not jump when
    // the drag starts.
    mousePoint = {bounds.x + (float(clicked.column) + 0.5f) * cellWidth(),
                  bounds.y + (float(clicked.row) + 0.5f) * cellHeight()};
    grabOffset = {mousePoint.x - point.x, mousePoint.y - point.y};
    ZQ_GridCell& cell = cellOf(clicked);
    // An empty or parked place has nothing to lift, so any press there offers the parked modules
    // instead.
    if (cell.isEmpty() || cell.has(ZQ_GridCell::parked)) return showParkedMenu(point, clicked);
    pressedCell = clicked;
    // With a single column there is no input to choose, so the secondary button skips the cell
    // menu and goes on like a plain press, its bit masked out below.
    if ((modifiers & modifierSecondary) && columns >= 2)
    {
        const bool shown = showCellMenu(point, cell);
        // A menu closed without a choice leaves no cell lifted either.
        pressedCell = hoverCell = {};
        return shown;
    }
    redraw();
    const int32_t remaining = modifiers & ~modifierSecondary;
    if (remaining == 0)
    {
        // A module that is switched off can be dragged but is neither highlighted in the rack nor
        // selected.
        if (cell.has(ZQ_GridCell::active))
        {
            showUnit(cell.name, unitHighlight);
            selectCell(cell.name);
        }
        return true;
    }
    if (remaining & modifierAlt)
    {
        toggle(cell);
        writeStructure();
        return false;
    }
    // Any other modifier key starts no drag, so the cell pressed above is let go again.
    pressedCell = hoverCell = {};
    return false;
}

void ZQ_View_Grid::mouseDrag(ZQ_Point point, int32_t)
{
    mousePoint = {point.x + grabOffset.x, point.y + grabOffset.y};
    // The hovered cell is found from the lifted cell's centre, as mouseUp does, so the preview
    // matches where it will land.
    hoverCell = cellAt(mousePoint);
    redraw();
}

void ZQ_View_Grid::mouseUp(ZQ_Point point)
{
    // After a press that only opened a menu there is no cell to drop.
    if (!pressedCell.isSet()) return;
    const Place target = cellAt({point.x + grabOffset.x, point.y + grabOffset.y});
    // Releasing a fixed cell where it was pressed works as an on and off switch. The swap or move
    // that follows then has no effect, as both places are the same.
    if (target == pressedCell && cellOf(pressedCell).has(ZQ_GridCell::fixed)) toggle(cellOf(pressedCell));
    if (columns == 1)
        moveInColumn(pressedCell, target.row);
    else
        std::swap(cellOf(pressedCell), cellOf(target));
    ZQ_GridCell& moved = cellOf(target);
    // A cell set to "same" takes its input from its own column, so the input bit has to follow it:
    // dropped in column 2, it gets the column bit shifted by 2 and loses the old one.
    if (moved.has(ZQ_GridCell::sameColumn))
        moved.flags = (moved.flags & ~ZQ_GridCell::inputs) | ZQ_GridCell::inputFromColumn << target.column;
    writeStructure();
    pressedCell = hoverCell = {};
}

// The cells between shift by one row towards the old place.
void ZQ_View_Grid::moveInColumn(Place from, int32_t toRow)
{
    // The first step of the loop overwrites the old place, so the cell is copied beforehand.
    // Moving row 0 to row 2 turns A B C D into B C A D. When both rows are equal the loop is
    // skipped and the cell is written back to itself.
    const ZQ_GridCell held = cellOf(from);
    const int32_t step = toRow > from.row ? 1 : -1;
    for (int32_t row = from.row; row != toRow; row += step)
        structure.cell(from.column, row) = structure.cell(from.column, row + step);
    structure.cell(from.column, toRow) = held;
}

// ---------------------------------------------------------------------------------------------
// Menus

bool ZQ_View_Grid::showParkedMenu(ZQ_Point point, Place clicked)
{
    ZQ_View_Interface* bridge = gridBridgeOf(viewMan);
    if (!viewMan || !bridge) return false;
    std::vector<std::pair<int32_t, ZQ_GridCell*>> offered;
    // The whole cell array is searched, so modules parked outside the current columns and rows are
    // offered too.
    for (ZQ_GridCell& cell : structure.cells)
    {
        if (cell.isEmpty() || !cell.has(ZQ_GridCell::parked)) continue;
        const ZQ_ModuleInfo* info = bridge->findModuleInfo(cell.name);
        if (!info) continue;
        // Each module ID is listed once, with the first parked cell found for it.
        const bool listed = std::any_of(offered.begin(), offered.end(),
                                        [info](const auto& entry) { return entry.first == info->moduleID; });
        if (!listed) offered.emplace_back(info->moduleID, &cell);
    }
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    viewMan->beginMenu(this, point, 0);
    // The target cell is packed into the command: in a grid of 4 columns, row 2 and column 1 give
    // 9, sent as 109. placeParked undoes this with the same column count. The entries share the
    // command, and the module itself travels as the cell pointer.
    const int32_t command =
        code(clicked.row * columns + clicked.column + commandPlace, commandControlSpecific);
    for (const auto& [index, cell] : offered)
        viewMan->addMenuItem(0, command, cell->name, nullptr, 0, cell);
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Grid::showCellMenu(ZQ_Point point, ZQ_GridCell& cell)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    // The menu keeps its own copies of the numbered texts.
    const auto entry = [this, &cell](int32_t index, const char* text, bool checked)
    {
        // The text buffer is reused for the next entry, so the menu has to copy it. The cell
        // pointer goes along so that menuCommand knows which cell to change.
        viewMan->addMenuItem(0, code(index, commandControlSpecific), text, nullptr,
                             checkable(checked) | ZQ_Menu::flagCopiedText, &cell);
    };
    const auto separator = [this]
    { viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr); };
    char text[32];
    const bool sameColumn = cell.has(ZQ_GridCell::sameColumn);
    for (int32_t i = 0; i < columns; ++i)
    {
        std::snprintf(text, sizeof text, "Input %d", int(i + 1));
        // The "same" setting also holds an input bit, so the numbered entry is left unticked while
        // "same" is on.
        entry(i, text, cell.has(ZQ_GridCell::inputFromColumn << i) && !sameColumn);
    }
    entry(columns, "same", sameColumn);
    if (cell.has(ZQ_GridCell::hasSideChain))
    {
        separator();
        for (int32_t i = 0; i < columns; ++i)
        {
            std::snprintf(text, sizeof text, "SideChain %d", int(i + 1));
            entry(commandSideChain + i, text, cell.has(ZQ_GridCell::sideChainFromColumn << i));
        }
    }
    separator();
    entry(commandActive, "active", cell.has(ZQ_GridCell::active));
    // Fixed cells can be switched off but not removed.
    if (!cell.has(ZQ_GridCell::fixed))
    {
        separator();
        viewMan->addMenuItem(0, code(commandRemove, commandControlSpecific), "remove", nullptr, 0, &cell);
    }
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Grid::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    // The query is a local variable, so its receivers must be done with it when the broadcast
    // returns. It names the attached rack and the submenu that the entries belong in.
    ZQ_MenuTypeQuery racks{"Rack", clientRack, viewMan->addSubMenu(0, "Attach Rack", nullptr, false)};
    broadcast(int32_t(flagControl), ZQ_Message_ListControlsOfType, 0, &racks);
    const int32_t panes = viewMan->addSubMenu(0, "Attach Pane", nullptr, false);
    broadcast(int32_t(flagControl), ZQ_Message_ListLayeredContainers, panes, clientPane);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Grid::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    // The low half of the value is the command; the high half, used further down, is the index.
    const int32_t command = entry->value & 0xFFFF;
    if (menuType == ZQ_ViewMan::editMenuType && command == listedControl)
    {
        auto* control = static_cast<ZQ_ViewControl*>(entry->userData);
        // An entry without a control detaches the rack and the pane together. Otherwise the
        // control's type decides which of the two it becomes, and other types change nothing.
        if (!control)
            clientRack = clientPane = nullptr;
        else if (same(control->getControlType(), "Rack"))
            clientRack = control;
        else if (same(control->getControlType(), "Pane"))
            clientPane = control;
        redraw();
        return true;
    }
    if (menuType != 0) return ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
    auto* cell = static_cast<ZQ_GridCell*>(entry->userData);
    // The structure is sent only when the command asks for it; placing a module has already sent
    // it.
    if (command == commandControlSpecific && cell && applyCellCommand(entry->value >> 16, *cell))
        writeStructure();
    pressedCell = hoverCell = {};
    return true;
}

bool ZQ_View_Grid::applyCellCommand(int32_t n, ZQ_GridCell& cell)
{
    // The column comes from the cell's position in the array, so the reference must point into the
    // structure and not to a copy. Rows are stored at their full length, so the divisor is the
    // maximum and not the current column count.
    const int32_t column = int32_t(&cell - structure.cells) % ZQ_GridStructure::maxColumns;
    // The order of the tests matters, since the input numbers depend on the column count. Choosing
    // an input clears the others, so "Input 3" arrives as 2 and leaves just the bit for column 2.
    // Removing a cell keeps its module in the structure as parked, so it can be placed again
    // later.
    if (n >= 0 && n < columns)
        cell.flags = (cell.flags & ~(ZQ_GridCell::inputs | ZQ_GridCell::sameColumn)) |
                     ZQ_GridCell::inputFromColumn << n;
    else if (n == columns)
        cell.flags = (cell.flags & ~ZQ_GridCell::inputs) | ZQ_GridCell::sameColumn |
                     ZQ_GridCell::inputFromColumn << column;
    else if (n >= commandSideChain && n <= commandLastSideChain)
        cell.flags = (cell.flags & ~ZQ_GridCell::sideChains) | ZQ_GridCell::sideChainFromColumn
                                                                   << (n - commandSideChain);
    else if (n == commandRemove)
        cell.flags = (cell.flags & ~ZQ_GridCell::active) | ZQ_GridCell::parked;
    else if (n == commandActive)
        toggle(cell);
    else if (n >= commandPlace)
        placeParked(n - commandPlace, cell);
    else
        return false;
    // placeParked writes the structure itself, so true here would send it a second time.
    return n < commandPlace;
}

// The parked module takes the target cell, active with its input from its new column, and is selected.
void ZQ_View_Grid::placeParked(int32_t target, ZQ_GridCell& cell)
{
    // With 4 columns, 9 gives column 1 and row 2. The clamps keep the target inside the grid even
    // if its size changed while the menu was open.
    const int32_t column = std::clamp(target % columns, 0, columns - 1);
    const int32_t row = std::clamp(target / columns, 0, rows - 1);
    cell.flags = (cell.flags & ~(ZQ_GridCell::parked | ZQ_GridCell::inputs)) | ZQ_GridCell::active |
                 ZQ_GridCell::inputFromColumn << column;
    ZQ_GridCell& placed = structure.cell(column, row);
    // The flags were set before the swap, so they travel with the module. The parked module's old
    // cell takes over whatever was in the target.
    std::swap(cell, placed);
    writeStructure();
    // After the swap the module sits in the target cell, so the name must be read from there.
    selectCell(placed.name);
}

// ---------------------------------------------------------------------------------------------
// Script and messages

void ZQ_View_Grid::readClient(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
{
    auto* found = line.value && viewMan
                      ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan->getRootControl(), line.value))
                      : nullptr;
    // An unknown name is reported and leaves the earlier attachment as it was.
    if (!found)
    {
        std::printf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(),
                    line.value ? line.value : "");
        return;
    }
    (same(row.name, "clientRack") ? clientRack : clientPane) = found;
    writeStructure();
}

void ZQ_View_Grid::writeClientRack(ZQ_PropertyWriter& out) const
{
    out.reference("clientRack", 1, clientRack);
}

void ZQ_View_Grid::writeClientPane(ZQ_PropertyWriter& out) const
{
    out.reference("clientPane", 1, clientPane);
}
// An attached control that is deleted is let go.
void ZQ_View_Grid::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_Destroyed)
    {
        // Only addresses are compared. Without this, rack() would later run a dynamic_cast on a
        // deleted control.
        if (sender && sender == clientRack) clientRack = nullptr;
        if (sender && sender == clientPane) clientPane = nullptr;
    }
    ZQ_FontControl::receiveMessage(sender, message, param, data);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ZQ_View_Grid::drawCellText(ZQ_Context* context, const ZQ_Rect& box, int32_t column, int32_t row)
{
    context->setFontSize(fontSize);
    context->drawText(shownName(structure.cell(column, row)).c_str(), box, 1, 1);
}

void ZQ_View_Grid::drawCell(ZQ_Context* context, const ZQ_Rect& box, int32_t column, int32_t row, bool lifted)
{
    const ZQ_GridCell& cell = structure.cell(column, row);
    const bool active = cell.has(ZQ_GridCell::active);
    // The look starts from the switched-off colours and graphic, is replaced for an active cell,
    // and is replaced again for a selected one. Each step falls back to the earlier look when its
    // own colour or graphic is not set.
    ZQ_Colour* textColour = colours[colourTextOff];
    ZQ_Graphic* graphic = graphics[graphicModuleOff];
    // A cell that is off still takes the normal look while lifted, if the off look lacks its
    // graphic or its text colour.
    if (active || (lifted && (!graphics[graphicModuleOff] || !colours[colourTextOff])))
    {
        if (graphics[graphicModule]) graphic = graphics[graphicModule];
        if (colours[colourText]) textColour = colours[colourText];
    }
    else if (!colours[colourTextOff])
        textColour = colours[colourText];
    // The selection is kept as a name, so it stays with the module when its cell moves, and cells
    // with equal names are all shown as selected.
    const bool selected = selectedName[0] && same(cell.name, selectedName);
    if (selected)
    {
        if (graphics[graphicModuleSelect]) graphic = graphics[graphicModuleSelect];
        if (colours[colourTextSelect]) textColour = colours[colourTextSelect];
        lifted = false;
    }
    if (graphic) graphic = frameFor(graphic, cell.name);
    // Moduleback switches the whole background on: without it neither the selected nor the off
    // colour is used. With it, an inactive cell at rest gets the off colour, or an outline if
    // there is none.
    if (ZQ_Colour* back = colours[colourModuleBack])
    {
        context->setPaintColour(selected && colours[colourModuleSelect] ? colours[colourModuleSelect] : back);
        if (lifted || active)
            context->fillRect(box);
        else if (colours[colourModuleBackOff])
        {
            context->setPaintColour(colours[colourModuleBackOff]);
            context->fillRect(box);
        }
        else
            context->strokeRect(box, 0.5f);
    }
    if (graphic) graphic->drawSimple(*context, box, 1.0f);
    if (!textColour) return;
    ZQ_Rect textBox = box;
    textBox.y -= 1.0f;
    context->setPaintColour(textColour);
    drawCellText(context, textBox, column, row);
}

void ZQ_View_Grid::draw(ZQ_Context* context)
{
    if (!context) return;
    context->setFont(font);
    if (colours[colourBackground])
    {
        context->setPaintColour(colours[colourBackground]);
        context->fillRect(bounds);
    }
    if (colours[colourBorder])
    {
        context->setPaintColour(colours[colourBorder]);
        context->strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 0.8f);
    }
    if (graphics[graphicBackground]) graphics[graphicBackground]->drawSimple(*context, bounds, 1.0f);
    // Wires are painted over the cells, and the lifted cell comes last so that it lies on top of
    // both.
    drawCells(context);
    if (colours[colourLine]) drawWires(context);
    if (pressedCell.isSet()) drawLiftedCell(context);
}

void ZQ_View_Grid::drawCells(ZQ_Context* context)
{
    // A one-column drag previews the move: the rows between move one towards the pressed row's place.
    const bool preview = columns == 1 && pressedCell.isSet() && hoverCell.isSet();
    // Without a preview the range is 0 to -1, which no row falls into.
    const int32_t low = preview ? std::min(pressedCell.row, hoverCell.row) : 0;
    const int32_t high = preview ? std::max(pressedCell.row, hoverCell.row) : -1;
    // Dragging row 0 to row 2 draws rows 1 and 2 one place higher, at 0 and 1. This is the order
    // that moveInColumn will make on release.
    const int32_t shift = preview && hoverCell.row > pressedCell.row ? -1 : 1;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
        {
            const Place place{column, row};
            const ZQ_GridCell& cell = structure.cell(column, row);
            int32_t shownRow = row;
            if (preview && place != pressedCell && row >= low && row <= high) shownRow += shift;
            const ZQ_Rect box = cellBox(column, shownRow);
            const ZQ_Rect frame{box.x + 0.5f, box.y + 0.5f, box.w, box.h};
            // The pressed cell leaves just an outline behind, as its contents are drawn by
            // drawLiftedCell.
            if (cell.isEmpty() || cell.has(ZQ_GridCell::parked) || place == pressedCell)
            {
                if (colours[colourModuleBorder])
                {
                    context->setPaintColour(colours[colourModuleBorder]);
                    context->strokeRect(frame, 1.0f);
                }
            }
            else
                drawCell(context, box, column, row, false);
            if (place == hoverCell && colours[colourModuleShade])
            {
                context->setPaintColour(colours[colourModuleShade]);
                context->strokeRect(frame, 1.0f);
            }
        }
}

int32_t ZQ_View_Grid::sourceRow(int32_t column, int32_t fromRow) const
{
    // Finds the nearest active cell at or above the given row. A start of -1, as for a cell in the
    // top row, skips the loop and gives -1, meaning no source.
    for (int32_t row = std::min(fromRow, rows - 1); row >= 0; --row)
    {
        const ZQ_GridCell& cell = structure.cell(column, row);
        if (!cell.isEmpty() && !cell.has(ZQ_GridCell::parked) && cell.has(ZQ_GridCell::active)) return row;
    }
    return -1;
}

void ZQ_View_Grid::drawWires(ZQ_Context* context)
{
    context->setPaintColour(colours[colourLine]);
    const float cw = cellWidth();
    const float ch = cellHeight();
    const auto centre = [&](float column) { return bounds.x + (column + 0.5f) * cw; };
    const auto bottomOf = [&](int32_t row) { return bounds.y + float(row + 1) * ch - 3.0f; };
    // The lowest active cell of each column is joined to the bottom edge; a column without one
    // gets no line.
    for (int32_t column = 0; column < columns; ++column)
        if (const int32_t lowest = sourceRow(column, rows - 1); lowest >= 0)
            context->drawLine({centre(float(column)) + 0.5f, bottomOf(lowest)},
                              {centre(float(column)) + 0.5f, bounds.y + bounds.h}, 1.0f);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
        {
            const ZQ_GridCell& cell = structure.cell(column, row);
            if (cell.isEmpty() || cell.has(ZQ_GridCell::parked) || !cell.has(ZQ_GridCell::active)) continue;
            const float top = bounds.y + float(row) * ch + 3.0f;
            for (int32_t from = 0; from < columns; ++from)
            {
                // A column to the left can feed the cell from its own row, while its own column
                // and those to the right count from the row above. For a cell in column 2 and row
                // 3, column 0 is searched from row 3 and column 2 from row 2.
                const int32_t source = sourceRow(from, from < column ? row : row - 1);
                if (source < 0) continue;
                if (cell.has(ZQ_GridCell::inputFromColumn << from))
                    drawWire(context, {centre(float(column)), top}, {centre(float(from)), bottomOf(source)},
                             from == column);
                if (cell.has(ZQ_GridCell::sideChainFromColumn << from))
                {
                    // Side chain wires enter a quarter of a cell beside the centre, so they stay
                    // apart from an input wire from the same source. The cell's own column enters
                    // on the right.
                    const float side = from < column ? -0.25f : 0.25f;
                    drawWire(context, {centre(float(column) + side), top},
                             {centre(float(from)), bottomOf(source)}, false);
                }
            }
        }
}

void ZQ_View_Grid::drawWire(ZQ_Context* context, ZQ_Point top, ZQ_Point source, bool straight)
{
    if (straight)
    {
        context->drawLine({top.x + 0.5f, top.y}, {source.x + 0.5f, source.y}, 1.0f);
        return;
    }
    const float reach = curveReach * cellHeight();
    const float dy = source.y - top.y;
    // One segment covers about two pixels, so a distance of 100 gives 50. Ends less than two
    // pixels apart give none, and the return also keeps the division below from using zero.
    const int32_t steps = int32_t(std::hypot(source.x - top.x, dy) * 0.5f);
    if (steps <= 0) return;
    std::vector<ZQ_Point> points{top};
    for (int32_t i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        const float t2 = t * t;
        const float t3 = t2 * t;
        // At t of 0 the curve is at the top point and at 1 it is exactly at the source. Both ends
        // share the vertical slope (dy - reach) / 2: with a dy of -40 and a reach of 100 it is
        // -70, so the wire leaves the cell upwards and meets the source from below. The x part
        // eases in and out, which makes both ends vertical.
        points.push_back(
            {top.x + (source.x - top.x) * (3.0f * t2 - 2.0f * t3),
             top.y + t * (dy - reach) * 0.5f + t2 * 3.0f * (dy + reach) * 0.5f + t3 * (-dy - reach)});
    }
    context->strokePolyline(points.data(), int32_t(points.size()), 1.0f, false);
}

void ZQ_View_Grid::drawLiftedCell(ZQ_Context* context)
{
    const float cw = cellWidth();
    const float ch = cellHeight();
    // The lifted box has smaller margins than cellBox, so the cell looks slightly larger while it
    // is dragged.
    ZQ_Rect box{mousePoint.x - cw * 0.5f + 3.0f, mousePoint.y - ch * 0.5f + 1.0f, cw - 6.0f, ch - 2.0f};
    // The box is held inside the grid. The inner maximum keeps the upper limit from falling below
    // the lower one when the box is larger than the grid, as std::clamp requires.
    box.x = std::clamp(box.x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - box.w));
    box.y = std::clamp(box.y, bounds.y, std::max(bounds.y, bounds.y + bounds.h - box.h));
    drawCell(context, box, pressedCell.column, pressedCell.row, true);
}
