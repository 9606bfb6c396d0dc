/*
 * Builds the MIDI assignment table and turns menu choices, drags and deletions into edits of the
 * assign map plus text messages to "Preferences". Cell interactions and menus work on the selected
 * row, so the selection must be set before a command runs; itemAt turns it into a map item or the
 * new-row record. Edits of existing rows change the map at once and are then sent, while a new
 * assignment gathers in newRow and is only sent, to show up with a later reload. Reloads come from
 * receiveCom or from polling in timer, and knownRevision keeps the two from loading the same state
 * twice.
 */
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/modulation/GenericTableColumn_NoHeaderTrigger.h"
#include "gui/modulation/MidiAssignMenuTableColumn_Enum.h"
#include "gui/modulation/MidiAssignMenuTableColumn_Parameter.h"
#include "gui/modulation/MidiAssignMenuTable_DeleteInteraction.h"
#include "gui/modulation/MidiAssignMenuTable_ParameterInteraction.h"
#include "gui/modulation/MidiAssignMenu_ChannelInteraction.h"
#include "gui/modulation/MidiAssignMenu_ControllerInteraction.h"
#include "gui/modulation/MidiAssignMenu_ModeInteraction.h"
#include "gui/modulation/MidiAssignMenu_TypeInteraction.h"
#include "gui/modulation/MidiTableAddRowButton.h"
#include "gui/modulation/MidiTableDeleteAllButton.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction.h"
#include "params/ZQ_MidiAssignFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
// Each column owns its interaction, and the finished list is moved into the base class by the
// constructor.
ZQ_View_AbstractTableControl::Columns midiAssignColumns()
{
    using namespace ZQ_MidiAssign;
    ZQ_View_AbstractTableControl::Columns made;
    made.push_back(std::make_unique<MidiAssignMenuTableColumn_Parameter>(
        std::make_unique<MidiAssignMenuTable_ParameterInteraction>()));
    made.push_back(std::make_unique<MidiAssignMenuTableColumn_Enum>(
        "Channel", 1, std::make_unique<MidiAssignMenu_ChannelInteraction>(), channelTexts(), numChannelTexts,
        "widthChannel"));
    made.push_back(std::make_unique<MidiAssignMenuTableColumn_Enum>(
        "Controller", 2, std::make_unique<MidiAssignMenu_ControllerInteraction>(), controllerNumberTexts(),
        numControllerNumberTexts, "widthControllerNr"));
    made.push_back(std::make_unique<MidiAssignMenuTableColumn_Enum>(
        "Mode", 3, std::make_unique<MidiAssignMenu_ModeInteraction>(), modeNames(), numModeNames,
        "widthMode"));
    made.push_back(std::make_unique<MidiAssignMenuTableColumn_Enum>(
        "Type", 4, std::make_unique<MidiAssignMenu_TypeInteraction>(), controllerTypeNames(),
        numControllerTypeNames, "widthResolution"));
    made.push_back(std::make_unique<GenericTableColumn_NoHeaderTrigger>(
        "Delete", 5, std::make_unique<MidiAssignMenuTable_DeleteInteraction>(), "Delete"));
    return made;
}

ZQ_View_AbstractTableControl::Buttons midiAssignButtons()
{
    ZQ_View_AbstractTableControl::Buttons made;
    made.push_back(std::make_unique<MidiTableAddRowButton>());
    made.push_back(std::make_unique<MidiTableDeleteAllButton>());
    return made;
}

// Rows in these modes follow the last clicked control, so their stored parameter number is not
// shown or marked.
bool isLastClickedMode(uint8_t mode)
{
    return mode == ZQ_View_MidiAssignMenu::modeSelected || mode == ZQ_View_MidiAssignMenu::modeFineSelected;
}

// The index of the text among the names first..last, or -1.
int32_t findName(const char* text, const ZQ_ValueName* names, int32_t first, int32_t last)
{
    if (!text) return -1;
    // Both ends are included and the first match wins. The caller must keep last inside the name
    // table.
    for (int32_t i = first; i <= last; ++i)
        if (std::strcmp(names[i], text) == 0) return i;
    return -1;
}
} // namespace

// The action takes the finished table as its provider, so it can only be added after construction.
ZQ_ViewControl* ZQ_View_MidiAssignMenu::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    auto* made = new ZQ_View_MidiAssignMenu(viewMan, bounds, midiAssignColumns(), midiAssignButtons());
    made->addAction(new ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction(made, viewMan));
    return made;
}

ZQ_View_MidiAssignMenu::ZQ_View_MidiAssignMenu(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, Columns columns,
                                               Buttons buttons)
    : ZQ_View_AbstractTableControl(viewMan, bounds, std::move(columns), std::move(buttons))
{
    nameAfterType(*this, typeName);
    factory = &create;
    // Closer rows than the framework's default; the property's default stays.
    ZQ_View_AbstractTableControl::setProperty("gapYRow", 0, "5");
    if (viewMan && viewMan->getProcessDescription().isInstrument) modeLast = 5;
    // The parameter list is gathered only here, so the info pointers kept in it must stay valid as
    // long as the table lives. Without a view manager or interface the lists stay empty.
    collectLearnableParameters();
    ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu::ZQ_View_MidiAssignMenu number of graphics: %d",
                      getNumGraphics());
    layout();
    setTimerActive(true);
}

bool ZQ_View_MidiAssignMenu::naturalLess(const std::string& a, const std::string& b)
{
    // Names of equal length need no special rule: "LFO 1" sorts before "LFO 2" as plain text.
    if (a.size() == b.size()) return a < b;
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    // For "LFO 9" and "LFO 10" the first four characters, "LFO ", are equal, so the shorter one
    // goes first although '9' sorts after '1'. For an empty name size() - 1 wraps to the largest
    // value, compare then takes the whole strings, they differ, and plain order puts the empty
    // name first.
    if (longer.compare(0, shorter.size() - 1, shorter, 0, shorter.size() - 1) == 0) return &shorter == &a;
    return a < b;
}

void ZQ_View_MidiAssignMenu::collectLearnableParameters()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    const int32_t total = bridge->getNumParameters(false);
    for (int32_t i = 0; i < total; ++i)
    {
        const ZQ_ParameterInfo* info = bridge->getParamInfo(i, false);
        if (!ZQ_ParameterInfo::isMidiLearnable(info)) continue;
        // The parameter is kept even if its module is not found below; it then just adds no module
        // name.
        learnable.push_back(info);
        const ZQ_ModuleInfo* module = bridge->getModuleInfo(info->moduleID);
        if (!module)
        {
            ZQ_STD::logPrintf("no module info???");
            continue;
        }
        // strnlen keeps the read inside the array when a name fills it without a terminating zero.
        const std::string name(module->displayName, strnlen(module->displayName, sizeof module->displayName));
        if (name.empty()) ZQ_STD::logPrintf("what?? no module name?");
        // Many parameters share a module, so a name is added only once.
        if (std::find(moduleNames.begin(), moduleNames.end(), name) == moduleNames.end())
            moduleNames.push_back(name);
    }
    learnableCount = int32_t(learnable.size());
    std::sort(learnable.begin(), learnable.end(),
              [](const ZQ_ParameterInfo* a, const ZQ_ParameterInfo* b)
              { return std::strcmp(a->name, b->name) < 0; });
    // singleModule is either empty or holds the one name. Being filled is the sign for
    // buildParameterMenu to drop the submenu and for parameterText to drop the module prefix.
    if (moduleNames.size() == 1) singleModule = moduleNames;
    std::sort(moduleNames.begin(), moduleNames.end(), naturalLess);
}

MidiAssignMap& ZQ_View_MidiAssignMenu::getMap()
{
    return viewMan->getMidiAssignMap();
}

// A row outside the map, -1 included, yields newRow, so the result can always be written to;
// callers use isAddRow to decide whether to send a change. A reference into the map names a slot,
// which may hold another assignment after a deletion or reload.
MidiAssignItem& ZQ_View_MidiAssignMenu::itemAt(int32_t row)
{
    MidiAssignMap& map = getMap();
    return row >= 0 && row < map.count ? map.items[row] : newRow;
}

std::string ZQ_View_MidiAssignMenu::parameterText(const MidiAssignItem& item)
{
    // The mode is tested first because a row switched to a last clicked mode keeps its old
    // parameter number.
    if (item.mode == modeSelected) return "Last Clicked Control";
    if (item.mode == modeFineSelected) return "Last Clicked Control Fine";
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    // The number comes from the map, so it is checked against the parameter count before the
    // lookup; one out of range gives an empty cell text.
    const ZQ_ParameterInfo* info =
        bridge && item.parameter >= 0 && item.parameter < bridge->getNumParameters(false)
            ? bridge->getParamInfo(item.parameter, false)
            : nullptr;
    if (!info) return {};
    const ZQ_ModuleInfo* module = bridge->getModuleInfo(info->moduleID);
    if (!module) return info->name;
    const std::string moduleName(module->displayName,
                                 strnlen(module->displayName, sizeof module->displayName));
    if (!singleModule.empty() && singleModule.front() == moduleName) return info->name;
    return moduleName + ":" + info->name;
}

// Walks the sorted modules and, for each, the sorted parameters, so both levels come out in order.
// The info pointer travels as user data and is what applyParameter reads back.
void ZQ_View_MidiAssignMenu::buildParameterMenu()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    const int32_t row = getSelectedRow();
    const MidiAssignItem& item = itemAt(row);
    // The add row has no chosen parameter yet and last clicked rows ignore theirs, so no parameter
    // is checked for them.
    const bool marks = !isAddRow(row) && !isLastClickedMode(item.mode);
    for (const std::string& moduleName : moduleNames)
    {
        const ZQ_ModuleInfo* module = bridge->findModuleByDisplayName(moduleName.c_str());
        if (!module) continue;
        int32_t menu = -1;
        for (const ZQ_ParameterInfo* info : learnable)
        {
            if (info->moduleID != module->moduleID) continue;
            // The submenu is made at the first matching parameter, so a module without one leaves
            // no empty submenu. With a single module the items go straight into menu 0.
            if (menu < 0)
                menu = singleModule.empty() ? viewMan->addSubMenu(0, moduleName.c_str(), nullptr, true) : 0;
            viewMan->addMenuItem(menu, code(info->ParamID, commandParameter), info->name, nullptr,
                                 checkable(marks && info->ParamID == item.parameter),
                                 const_cast<ZQ_ParameterInfo*>(info));
        }
    }
    const ZQ_ValueName* modes = ZQ_MidiAssign::modeNames();
    // The user data is the mode's name from modeNames(), not the label shown, because
    // applyLastClicked finds the mode by looking that name up.
    viewMan->addMenuItem(0, code(chooseLastClicked, commandControlSpecific), "Last Clicked Control", nullptr,
                         checkable(item.mode == modeSelected), const_cast<char*>(modes[modeSelected]));
    viewMan->addMenuItem(0, code(chooseLastClickedFine, commandControlSpecific), "Last Clicked Control Fine",
                         nullptr, checkable(item.mode == modeFineSelected),
                         const_cast<char*>(modes[modeFineSelected]));
}

std::string ZQ_View_MidiAssignMenu::lineOf(const MidiAssignItem& item)
{
    char line[ZQ_MidiAssign::lineCapacity];
    formatMidiAssignLine(line, sizeof line, item, viewMan->getViewInterface());
    return line;
}

void ZQ_View_MidiAssignMenu::sendToPreferences(const char* subject, const char* text)
{
    if (ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr)
        bridge->sendInterComMessage("Preferences", subject, text);
}

void ZQ_View_MidiAssignMenu::sendSingleAssignChanged()
{
    const int32_t row = getSelectedRow();
    // The text is the row number, "->" and the formatted item, so row 3 starts with "3->". The
    // number is the position in this copy of the map.
    const std::string text = std::to_string(row) + "->" + lineOf(itemAt(row));
    sendToPreferences("SINGLE_MIDI_ASSIGN_CHANGED", text.c_str());
}

// Only sends the record. The map is left alone here, so the new row appears when the map is next
// reloaded.
void ZQ_View_MidiAssignMenu::commitAddRow()
{
    sendToPreferences("ADD_MIDI_ASSIGN", lineOf(newRow).c_str());
}

void ZQ_View_MidiAssignMenu::showAddRow(bool show)
{
    // A last clicked mode left in the record would hide the parameter of the next new row, so it
    // goes back to normal before the add row is shown or hidden.
    if (isLastClickedMode(newRow.mode)) newRow.mode = modeNormal;
    ZQ_View_AbstractTableControl::showAddRow(show);
}

void ZQ_View_MidiAssignMenu::deleteRow(int32_t row)
{
    MidiAssignMap& map = getMap();
    if (row >= 0 && row < map.count)
    {
        // The row itself leaves the copy, not just the count: the view then shows the rows the user will
        // get back from the reload, and a second delete before it names the row the user sees.
        map.removeItem(&map.items[row]);
        sendToPreferences("SINGLE_MIDI_ASSIGN_DELETED", std::to_string(row).c_str());
        // The row numbers behind the deleted one have moved down, so the old selection would now
        // name a different assignment.
        selectRow(-1, false, false);
    }
    else if (row == map.count && isAddRowShown())
    {
        showAddRow(false);
        redraw();
    }
}

void ZQ_View_MidiAssignMenu::showDeleteAllPane()
{
    ZQ_ViewControl* pane = getDeleteAllPane();
    // The pane is opened only if it is attached, still hidden and there are rows to delete; each
    // other case ends in the same log line.
    if (!pane || pane->isVisible() || getNumRows() == 0)
        ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu::deleteAllMidiAssigns -> no pane attached!");
    else
    {
        pane->setVisible(true, allLayers, false);
        if (pane->getZOrder() != 0) viewMan->setOverlayControl(pane, true, 0);
        pane->redraw();
    }
    redraw();
}

void ZQ_View_MidiAssignMenu::reload(int32_t revision)
{
    viewMan->loadMidiAssignFile();
    redraw();
    // Remembering the loaded revision makes the next poll, or a message with the same number, skip
    // a second load.
    knownRevision = revision;
}

void ZQ_View_MidiAssignMenu::timer()
{
    // The count goes up on each tick, even while hidden, and the file is looked at on ticks 25, 50
    // and so on. A hidden table does not load; its revision stays different, so a poll after it is
    // shown again catches up.
    if (++tickCounter % pollTicks == 0 && isVisible() && ZQ_MidiAssign::writeCount() != knownRevision)
        reload(ZQ_MidiAssign::writeCount());
    // The rest runs once after the delete-all pane has been seen open and has closed or gone: the
    // redraw brings the button back to its idle look, and the flag is cleared so later ticks stop
    // above.
    if (!wasDeleteAllPaneSeenOpen()) return;
    const ZQ_ViewControl* pane = getDeleteAllPane();
    if (pane && pane->isVisible()) return;
    ZQ_STD::logPrintf(
        "ZQ_View_MidiAssignMenu::timer resetting button state because client pane is null / not "
        "visible");
    redraw();
    clearDeleteAllPaneSeenOpen();
}

void ZQ_View_MidiAssignMenu::receiveCom(const char* subject, const char* text)
{
    ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu::receiveCom: %s %s", subject, text);
    if (!subject || std::strcmp(subject, "MIDI_ASSIGN_MAP_CHANGED") != 0) return;
    int32_t revision = 0;
    // A text such as "17" gives revision 17. One that does not start with a number is dropped, and
    // polling can still pick up the change.
    if (!text || std::sscanf(text, "%d", &revision) != 1)
    {
        ZQ_STD::logPrintf("format error.. will not do anything");
        return;
    }
    if (revision != knownRevision) reload(revision);
}

// The index of the name is itself the stored value, so the order of the name tables is part of the
// data. Only names within the allowed range are found; for any other text the item stays as it is
// and the result false keeps menuCommand from sending.
bool ZQ_View_MidiAssignMenu::chooseByText(const ZQ_MenuEntry* entry, int32_t subCode)
{
    const bool mode = subCode == chooseMode;
    const int32_t found =
        mode ? findName(entry->text, ZQ_MidiAssign::modeNames(), modeFirst, modeLast)
             : findName(entry->text, ZQ_MidiAssign::controllerTypeNames(), typeFirst, typeLast);
    if (found < 0) return false;
    MidiAssignItem& item = itemAt(getSelectedRow());
    (mode ? item.mode : item.controllerType) = uint8_t(found);
    return true;
}

void ZQ_View_MidiAssignMenu::applyLastClicked(const ZQ_MenuEntry* entry)
{
    // buildParameterMenu stores modeNames()[6] or modeNames()[7] as user data, so the search gives
    // back 6 or 7.
    const int32_t mode =
        findName(static_cast<const char*>(entry->userData), ZQ_MidiAssign::modeNames(), 0, 8);
    if (mode < 0) return;
    if (isAddRow(getSelectedRow()))
    {
        // The record is filled, sent and only then set back to normal; commitAddRow formats newRow
        // as it stands, so an earlier reset would send the wrong mode.
        newRow.mode = uint8_t(mode);
        newRow.parameter = 0;
        commitAddRow();
        newRow.mode = modeNormal;
        showAddRow(false);
        return;
    }
    itemAt(getSelectedRow()).mode = uint8_t(mode);
    sendSingleAssignChanged();
}

// For the add row the choice of a parameter completes the assignment: it is sent with the channel,
// controller, mode and type picked so far, and the add row closes.
void ZQ_View_MidiAssignMenu::applyParameter(const ZQ_MenuEntry* entry)
{
    const auto* info = static_cast<const ZQ_ParameterInfo*>(entry->userData);
    if (!info) return;
    if (isAddRow(getSelectedRow()))
    {
        newRow.parameter = info->ParamID;
        commitAddRow();
        showAddRow(false);
        return;
    }
    MidiAssignItem& item = itemAt(getSelectedRow());
    // Without this a row in mode 6 or 7 would go on showing "Last Clicked Control" and ignore the
    // parameter just chosen.
    if (isLastClickedMode(item.mode)) item.mode = modeNormal;
    item.parameter = info->ParamID;
    sendSingleAssignChanged();
}

bool ZQ_View_MidiAssignMenu::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                         const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    // commandParameter and chooseLastClickedFine are both 6 but do not clash: one is compared with
    // the command part of the value, the other with its index part.
    if (commandOf(entry->value) == commandParameter)
    {
        applyParameter(entry);
        redraw();
        return true;
    }
    // The base class uses the same command for its "Master Table" items in the edit menu, so the
    // menu type is tested as well and those fall through to it.
    if (menuType == 0 && commandOf(entry->value) == commandControlSpecific)
    {
        const int32_t subCode = indexOf(entry->value);
        if (subCode == chooseMode || subCode == chooseType)
        {
            // A mode or type picked on the add row only changes newRow; it is sent later, together
            // with the parameter.
            if (chooseByText(entry, subCode) && !isAddRow(getSelectedRow())) sendSingleAssignChanged();
        }
        else if (subCode == chooseLastClicked || subCode == chooseLastClickedFine)
            applyLastClicked(entry);
        redraw();
        return true;
    }
    return ZQ_View_AbstractTableControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_MidiAssignMenu::mouseDrag(ZQ_Point point, int32_t)
{
    // A drag only notes the change, and mouseUp sends it, so a long drag makes one message instead
    // of one per step. The add row is left out because newRow is sent by commitAddRow.
    if (dragInTable(point) && !isAddRow(getSelectedRow())) rowChanged = true;
}

void ZQ_View_MidiAssignMenu::mouseUp(ZQ_Point point)
{
    // The base class ends the interactions first, so the item is final when it is formatted and
    // sent.
    ZQ_View_AbstractTableControl::mouseUp(point);
    if (rowChanged && getSelectedRow() >= 0) sendSingleAssignChanged();
    rowChanged = false;
}

void ZQ_View_MidiAssignMenu::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    ZQ_View_AbstractTableControl::setVisible(show, mask, siblingsToo);
    // The same overlayPaneState goes into each call, so whatever is kept in it lasts from one
    // change of visibility to the next.
    ZQ_View_Pane::toggleOverlayPanes(overlayPaneState, show, viewMan);
}
