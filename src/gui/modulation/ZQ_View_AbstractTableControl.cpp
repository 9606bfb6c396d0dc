// The table's construction, properties, layout, row addressing and paging across a chain.
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace
{
// The position of a name here is its colour index in the merged list. The table's own names come
// first and keep 0 to 12 whatever elements it has; the elements' names start at 13.
constexpr char tableColourNames[][32] = {"Background",         "Border",         "Text",
                                         "BackgroundInactive", "BorderInactive", "TextInactive",
                                         "TextHighLight",      "ScrollbarBG",    "ScrollbarHandle",
                                         "HeaderTextColour",   "currentRowBG",   "currentRowText",
                                         "toolbarInactiveBG"};
static_assert(std::size(tableColourNames) == ZQ_View_AbstractTableControl::numTableColours);
// The same scheme for graphics: the table's own keep 0 and 1, the elements' start at 2.
constexpr char tableGraphicNames[][32] = {"ScrollUp", "ScrollDown"};
static_assert(std::size(tableGraphicNames) == ZQ_View_AbstractTableControl::numTableGraphics);

// Scrolled to the end: the clamp takes it back to the last full screen.
constexpr int32_t scrolledToEnd = 2000;

using SlotCount = int32_t (ZQ_ViewControl_Element::*)() const;
using SlotAt = const ZQ_SlotInfo* (ZQ_ViewControl_Element::*)(int32_t) const;

// The table's names, then every element's slot names in element order (duplicates kept); each element
// slot then holds the last index that carries its name.
std::unique_ptr<char[][32]> mergeNames(const std::vector<ZQ_ViewControl_Element*>& elements,
                                       const char (*own)[32], int32_t ownCount, SlotCount slotCount,
                                       SlotAt slotAt, int32_t& total)
{
    // The slot functions come in as member pointers, so one routine merges both colours and
    // graphics. An element must answer a slot for each index below its count, since the result is
    // used unchecked.
    std::vector<std::string> names(own, own + ownCount);
    for (ZQ_ViewControl_Element* element : elements)
        for (int32_t i = 0; i < (element->*slotCount)(); ++i)
            names.emplace_back((element->*slotAt)(i)->name);
    total = int32_t(names.size());
    std::unique_ptr<char[][32]> list(new char[names.size()][32]);
    for (size_t index = 0; index < names.size(); ++index)
    {
        std::snprintf(list[index], 32, "%s", names[index].c_str());
        // Each index is offered to every slot, so a later duplicate overwrites an earlier one. If
        // the first two elements have one slot each, both named "Text", the list has that name at
        // 2, 13 and 14, and both slots end with 14.
        for (ZQ_ViewControl_Element* element : elements)
            for (int32_t i = 0; i < (element->*slotCount)(); ++i)
                if (const ZQ_SlotInfo* slot = (element->*slotAt)(i);
                    slot->index && names[index] == slot->name)
                    *slot->index = int32_t(index);
    }
    return list;
}
} // namespace

ZQ_View_AbstractTableControl::ZQ_View_AbstractTableControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds,
                                                           Columns tableColumns, Buttons tableButtons)
    : ZQ_FontControl(viewMan, bounds), columns(std::move(tableColumns)), buttons(std::move(tableButtons))
{
    // The unique_ptr lists own the elements; columnList, buttonList and elements only point to
    // them. Columns go before buttons in elements, and that order decides both the merged slot
    // indexes and the order of the property records.
    for (const std::unique_ptr<AbstractTableColumn>& column : columns)
    {
        columnList.push_back(column.get());
        elements.push_back(column.get());
    }
    for (const std::unique_ptr<TableToolbarButton>& button : buttons)
    {
        buttonList.push_back(button.get());
        elements.push_back(button.get());
    }
    int32_t colourCount = 0;
    int32_t graphicCount = 0;
    colourNames = mergeNames(elements, tableColourNames, numTableColours,
                             &ZQ_ViewControl_Element::getNumColourSlotInfos,
                             &ZQ_ViewControl_Element::getColourSlotInfo, colourCount);
    graphicNames = mergeNames(elements, tableGraphicNames, numTableGraphics,
                              &ZQ_ViewControl_Element::getNumGraphicSlotInfos,
                              &ZQ_ViewControl_Element::getGraphicSlotInfo, graphicCount);
    // Attached only now, when the lists are complete and each slot knows its index.
    for (AbstractTableColumn* column : columnList)
        column->attachToTable(this);
    for (TableToolbarButton* button : buttonList)
        button->attachToTable(this);
    // The name arrays belong to the members colourNames and graphicNames, so they outlive this
    // call.
    setupControl(0, 0, nullptr, 0, nullptr, colourCount, colourNames.get(), graphicCount, graphicNames.get(),
                 false);
    acceptsWheel = true;
    // Comes after elements is filled, because the defaults also go to the elements' records.
    // During construction a derived class's overrides are not reached, so records it adds itself
    // get no default here.
    setPropertyDefaults();
}

ZQ_View_AbstractTableControl::~ZQ_View_AbstractTableControl() = default;

void ZQ_View_AbstractTableControl::setPropertyDefaults()
{
    // Each record carries a pointer to its field, so the defaults in propertyRows are the values
    // the fields start with: maxDisplayedRows becomes 15, rowHeightFactor 1.2. A record of another
    // type is logged and its field left alone.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = getProperties(records);
    for (int i = 0; i < count; ++i)
    {
        const ZQ_ViewProperty& record = records[i];
        if (record.type == ZQ_ViewProperty::typeFloat)
            *static_cast<float*>(record.value) = record.defaultValue;
        else if (record.type == ZQ_ViewProperty::typeInt)
            *static_cast<int*>(record.value) = int(record.defaultValue);
        else
            ZQ_STD::logPrintf(
                "ZQ_View_AbstractTableControl::ZQ_View_AbstractTableControl Error missing value type");
    }
}

using Place = ZQ_Property::Place;

// The elements' records follow the table's own; the display text lines are only read.
const ZQ_PropertyRow ZQ_View_AbstractTableControl::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::headerFontSize>("headerFontSize", 0, 50, 10, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::maxDisplayedRows>("maxDisplayedRows", 1, 70, 15, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::gapYRow>("gapYRow", 1, 50, 10, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::gapXColumn>("gapXColumn", 1, 50, 10, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::rowHeightFactor>("rowHeightFactor", 1, 10, 1.2f, 0.1f),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::headerOffsetY>("headerOffsetY", 0, 200, 10, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::offsetYToolbar>("offsetYToolbar", 0, 200, 20, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::offsetXRowIndex>("offsetXRowIndex", 1, 200, 10, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::widthScrollbar>("widthScrollbar", 1, 200, 10, 1),
    ZQ_Property::record<&ZQ_View_AbstractTableControl::offsetXScrollbar>("offsetXScrollbar", 0, 200, 0, 1),
    ZQ_Property::records<&ZQ_View_AbstractTableControl::elementRecords>(),
    ZQ_Property::line<&ZQ_View_AbstractTableControl::readDeleteAllPane,
                      &ZQ_View_AbstractTableControl::writeDeleteAllPane>("deleteAllPane", Place::afterRecords),
    ZQ_Property::line<&ZQ_View_AbstractTableControl::readMasterTable, &ZQ_View_AbstractTableControl::writeMasterTable>(
        "masterTable", Place::afterRecords),
    ZQ_Property::number<&ZQ_View_AbstractTableControl::fontAlignment>("displayTextAlignment", Place::none, "%d")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_AbstractTableControl::fontVAlignment>("displayTextVAlignment", Place::none, "%d")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_AbstractTableControl::fontVOffset>("displayTextVOffset", Place::none, "%f")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_AbstractTableControl::displayTextSize>("displayTextSize", Place::none, "%f")
        .libraryScan(),
};
const ZQ_PropertyTable ZQ_View_AbstractTableControl::properties{propertyRows};

// The elements' records go into the room that is left; what does not fit is dropped.
int ZQ_View_AbstractTableControl::elementRecords(ZQ_ViewProperty* out, int room)
{
    int count = 0;
    bool cut = false;
    for (ZQ_ViewControl_Element* element : elements)
    {
        ZQ_ViewProperty part[ZQ_ViewProperty::maxProperties];
        const int made = element->getProperties(part);
        // With room for 10 and three elements of 6 records each, 6, 4 and 0 are taken. The loop
        // runs on once the room is used up, and the message appears once, after it.
        const int taken = std::min(made, room - count);
        std::copy(part, part + taken, out + count);
        count += taken;
        cut = cut || taken < made;
    }
    if (cut) ZQ_STD::logPrintf("ERROR: wow?! many properties?");
    return count;
}
ZQ_ViewControl* ZQ_View_AbstractTableControl::findControl(const char* controlName) const
{
    // The search starts at the root control, so a partner can sit anywhere in the tree, but it
    // must be there already when its name is looked up. A node of that name that is no
    // ZQ_ViewControl answers null.
    ZQ_GuiObject* start = viewMan ? viewMan->getRootControl() : nullptr;
    return controlName ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(start, controlName)) : nullptr;
}

// A published number read from a script stays within its record's range: a row count of 0 would leave
// the paging nothing to divide by.
void ZQ_View_AbstractTableControl::keepInRange(const char* propertyName)
{
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = getProperties(records);
    const ZQ_ViewProperty* record = findViewProperty(records, count, propertyName);
    // Names without a number record, such as masterTable, pass through untouched. The range test
    // matters because std::clamp is undefined when its minimum is above its maximum.
    if (!record || record->minimum > record->maximum) return;
    // A default outside the range (a toolbar button's gap of 0) stays allowed.
    if (record->type == ZQ_ViewProperty::typeFloat)
    {
        auto* number = static_cast<float*>(record->value);
        // For rowHeightFactor, with its range of 1 to 10, a script's 0.5 becomes 1 and a 12
        // becomes 10.
        if (*number != record->defaultValue) *number = std::clamp(*number, record->minimum, record->maximum);
    }
    else if (record->type == ZQ_ViewProperty::typeInt)
    {
        auto* number = static_cast<int*>(record->value);
        if (*number != int(record->defaultValue))
            *number = std::clamp(*number, int(record->minimum), int(record->maximum));
    }
}

// Every line lays the table out again, but a refused master table.
void ZQ_View_AbstractTableControl::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    // The order counts: the base class takes in the value first, then it is brought into range,
    // and only then does layout compute with it.
    ZQ_FontControl::setProperty(propertyName, propertyId, value);
    if (!propertyName) return;
    keepInRange(propertyName);
    // Reads the flag and clears it in one step, so a refused master skips the layout for its own
    // line only.
    if (std::exchange(masterRefused, false)) return;
    layout();
    redraw();
}

void ZQ_View_AbstractTableControl::readDeleteAllPane(const ZQ_PropertyLine& line)
{
    const char* text = line.value ? line.value : "";
    // The result is stored even when it is null, so an unknown name also drops the pane set
    // before.
    deleteAllPane = findControl(text);
    if (!deleteAllPane)
        std::printf("WOOOPS... %s wants deleteAllPane %s, but it doesn't exist...\n", getName(), text);
}

void ZQ_View_AbstractTableControl::readMasterTable(const ZQ_PropertyLine& line)
{
    const char* text = line.value ? line.value : "";
    // A control of that name that is not a table counts as missing. Unlike deleteAllPane, a name
    // that is missing or refused leaves the earlier master in place.
    auto* table = dynamic_cast<ZQ_View_AbstractTableControl*>(findControl(text));
    if (!table)
        std::printf("WOOOPS... %s wants masterTable %s, but it doesn't exist...\n", getName(), text);
    else if (!setMasterTable(table))
        std::printf("WOOOPS... %s can't take masterTable %s, the chain would close in a circle...\n", getName(),
                    text);
    else
        return;
    masterRefused = true;
}

void ZQ_View_AbstractTableControl::writeDeleteAllPane(ZQ_PropertyWriter& out) const
{
    out.reference("deleteAllPane", 1, deleteAllPane);
}

void ZQ_View_AbstractTableControl::writeMasterTable(ZQ_PropertyWriter& out) const
{
    out.reference("masterTable", 1, master);
}
void ZQ_View_AbstractTableControl::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param,
                                                  void* data)
{
    // A partner that goes is forgotten.
    if (message == ZQ_Message_Destroyed && data)
    {
        // Three separate tests, because one object may fill more than one role. A pointer left
        // behind would be followed by the walks along the chain, such as getTopMaster. A table
        // that loses its master becomes the top of its own chain and counts rows from its own page
        // again.
        if (data == deleteAllPane) deleteAllPane = nullptr;
        if (data == master) master = nullptr;
        if (data == slave) slave = nullptr;
    }
    ZQ_FontControl::receiveMessage(sender, message, param, data);
}

bool ZQ_View_AbstractTableControl::canTakeMaster(const ZQ_View_AbstractTableControl* table) const
{
    // Climbs from the candidate to the top of its chain; meeting this table on the way means a
    // circle, in which getTopMaster and endRow would never end. If A is the master of B and B of
    // C, then A asking for C climbs C, B, A and is refused. A table asking for itself is refused
    // at once.
    for (const ZQ_View_AbstractTableControl* up = table; up; up = up->master)
        if (up == this) return false;
    return true;
}

bool ZQ_View_AbstractTableControl::setMasterTable(ZQ_View_AbstractTableControl* table)
{
    if (!canTakeMaster(table)) return false;
    // The old master lets go first, but only if it still names this table; its slave may be
    // another one by now.
    if (master && master->slave == this) master->storeSlaveTable(nullptr);
    master = table;
    // Both directions of the link are set together. The table must not be null here, although
    // canTakeMaster accepts null.
    master->setSlaveTable(this);
    return true;
}

ZQ_View_AbstractTableControl* ZQ_View_AbstractTableControl::getTopMaster()
{
    ZQ_View_AbstractTableControl* top = this;
    while (top->master)
        top = top->master;
    return top;
}

void ZQ_View_AbstractTableControl::layout()
{
    // All sizes below build on the row height. With 15 rows of 12 and a gap of 10, rowPitch is 22
    // and the rows' area is 14 * 10 + 15 * 12 = 320, with no gap after the last row.
    const float rowHeight = getRowHeight();
    rowPitch = gapYRow + rowHeight;
    rowsAreaHeight = float(maxDisplayedRows - 1) * gapYRow + float(maxDisplayedRows) * rowHeight;
    float x = offsetXRowIndex;
    for (AbstractTableColumn* column : columnList)
    {
        // The width is set before x moves on, or the next column would be placed by the old width.
        if (column->hasSquareCells()) column->setWidth(rowHeight);
        column->setPosX(x);
        x += column->getWidth() + gapXColumn;
    }
    const AbstractTableColumn* last = columnList.empty() ? nullptr : columnList.back();
    // The end of the last column without a gap after it; a table without columns ends at
    // offsetXRowIndex.
    const float columnsEnd = last ? last->getPosX() + last->getWidth() : offsetXRowIndex;
    calculatedOffsetXScrollbar = columnsEnd + gapXColumn + offsetXScrollbar;
    // A chained table leaves no room for a scrollbar. With columnsEnd 200, a gap of 10, a
    // scrollbar of 10 and no extra offset, a table alone is 210 + 10 + 5 = 225 wide and a chained
    // one 210.
    bounds.w = float(master || slave ? int(columnsEnd + 10.0f)
                                     : int(calculatedOffsetXScrollbar + widthScrollbar + 5.0f));
    bounds.h = float(int(rowsAreaHeight + headerOffsetY + 5.0f));
    // Only a table without a master lays out its toolbar, so a chain shows the one of its top
    // table. Its size below replaces the one just set and includes the scrollbar's width even when
    // there is a slave.
    if (buttonList.empty() || master) return;
    x = offsetXRowIndex;
    for (TableToolbarButton* button : buttonList)
    {
        // The button's offset is a gap in front of it and also pushes the later ones: from x = 10,
        // an offset of 5 and a width of 30 put it at 15 and start the next at 45.
        button->setPosX(x + button->getOffsetX());
        button->setPosY(rowsAreaHeight + offsetYToolbar);
        button->setHeight(rowHeight);
        x += button->getOffsetX() + button->getWidth();
    }
    const TableToolbarButton* lastButton = buttonList.back();
    bounds.w = float(int(widthScrollbar + calculatedOffsetXScrollbar + 5.0f));
    bounds.h = float(int(lastButton->getPosY() + lastButton->getHeight() + headerOffsetY + 5.0f));
}

int32_t ZQ_View_AbstractTableControl::endRow()
{
    // The absolute row just after this table's last one, full or not. For a chain of 15 and 10
    // rows, page 0 gives 15 and 25, page 1 gives 30 and 40; the page of the top table moves the
    // whole chain.
    return master ? master->endRow() + maxDisplayedRows : (page + 1) * maxDisplayedRows;
}

int32_t ZQ_View_AbstractTableControl::masterOffset()
{
    return master ? master->endRow() : 0;
}

int32_t ZQ_View_AbstractTableControl::toAbsoluteRow(int32_t displayRow)
{
    // In a top table of 15 rows on page 1, firstRow is 15 and display row 2 is row 17. In its
    // slave with firstRow 0, masterOffset is 30 and the same display row is row 32.
    return masterOffset() + firstRow + displayRow;
}

int32_t ZQ_View_AbstractTableControl::getVisibleRowCount()
{
    // With 20 rows and 15 of them above this table, 5 are left, or 6 with the add row. When the
    // list ends before this table the difference is negative and becomes 0.
    return std::clamp(getNumRows() + int32_t(addRowShown) - masterOffset(), 0, maxDisplayedRows);
}

void ZQ_View_AbstractTableControl::clampFirstRow()
{
    const int32_t numRows = getNumRows();
    if (numRows < 1) firstRow = 0;
    // The last firstRow that still fills the screen: 40 rows with 15 shown give 25, or 26 with the
    // add row. A list shorter than the screen gives a negative limit, which ends as 0.
    const int32_t limit = numRows + int32_t(addRowShown) - maxDisplayedRows - masterOffset();
    if (limit < firstRow || firstRow < 0) firstRow = std::max(limit, 0);
}

int32_t ZQ_View_AbstractTableControl::getPageCount()
{
    for (ZQ_View_AbstractTableControl* up = master; up; up = up->master)
        up->refreshRows();
    ZQ_View_AbstractTableControl* top = getTopMaster();
    ZQ_View_AbstractTableControl* last = top;
    // Counts the rows that the whole chain cannot show on page 0. For 50 rows and two tables of
    // 15, 20 are left.
    int32_t rest = top->getNumRows() - top->maxDisplayedRows;
    for (ZQ_View_AbstractTableControl* down = top->slave; down; down = down->slave)
    {
        rest -= down->maxDisplayedRows;
        last = down;
    }
    rest += int32_t(last->addRowShown);
    if (rest < 1) return 0;
    // Division rounded up: (20 + 14) / 15 = 2. The result is the highest page number, not the
    // number of pages, since page 0 comes first; setPage uses it as its upper limit.
    // maxDisplayedRows must be at least 1.
    return (rest + last->maxDisplayedRows - 1) / last->maxDisplayedRows;
}

void ZQ_View_AbstractTableControl::setPage(int32_t newPage)
{
    // Only the top table keeps the page; a slave passes the request up, and getPage reads it from
    // there too.
    if (master)
    {
        getTopMaster()->setPage(newPage);
        return;
    }
    const int32_t previous = page;
    page = std::clamp(newPage, 0, getPageCount());
    // Must be set before the selection moves, because selectDisplayRow works out the absolute row
    // from the new page and firstRow.
    firstRow = page * maxDisplayedRows;
    if (page != previous && slave) moveSelectionWithPage(page > previous);
    // The slaves' rows start at their master's endRow, which follows the page, so they have to be
    // refreshed too.
    if (slave) slave->refreshDown();
    redraw();
}

int32_t ZQ_View_AbstractTableControl::getPage()
{
    return getTopMaster()->page;
}

// The selected row keeps its place in the list: a page forward shows it one table up the chain, a page
// back one table down.
void ZQ_View_AbstractTableControl::moveSelectionWithPage(bool pageWentUp)
{
    // With two tables of 15, row 17 is display row 2 of the slave on page 0. One page on, the top
    // table starts at 15 and takes over display row 2, which is row 17 again.
    for (ZQ_View_AbstractTableControl* table = this; table; table = table->slave)
    {
        if (table->selectedDisplayRow < 0) continue;
        const int32_t displayRow = table->selectedDisplayRow;
        table->selectDisplayRow(-1);
        // At the end of the chain there is no neighbour, and the selection stays cleared.
        if (ZQ_View_AbstractTableControl* neighbour = pageWentUp ? table->master : table->slave)
            neighbour->selectDisplayRow(displayRow);
        // Stops after one move. Going back a page, the selection has just gone to the slave, which
        // the loop would visit next and move once more.
        return;
    }
}

void ZQ_View_AbstractTableControl::selectDisplayRow(int32_t displayRow)
{
    selectedDisplayRow = displayRow;
    // -1 means no selection and must bypass the sum, which would give a real row number. The
    // absolute row is fixed at this moment; a later change of firstRow does not touch it.
    selectedRow = displayRow == -1 ? -1 : masterOffset() + firstRow + displayRow;
}

void ZQ_View_AbstractTableControl::selectRow(int32_t displayRow, bool clearMaster, bool clearSlave)
{
    selectDisplayRow(displayRow);
    // The flags keep the calls going one way: the master clears only upwards, the slave only
    // downwards. Otherwise two neighbours would call each other without end.
    if (clearMaster && master) master->selectRow(-1, true, false);
    if (clearSlave && slave) slave->selectRow(-1, false, true);
    redraw();
}

void ZQ_View_AbstractTableControl::showAddRow(bool show)
{
    // The add row belongs to the table in which the list ends. With 20 rows and two tables of 15,
    // the first is full and passes it on; the second has 5 and shows it. With exactly 15 rows it
    // is the slave's first line. The last table keeps it even when full.
    if (slave && getNumRows() - masterOffset() >= maxDisplayedRows)
    {
        slave->showAddRow(show);
        return;
    }
    // Set before the paging below, because getPageCount and clampFirstRow count this row. A table
    // alone with 20 rows and 15 shown then scrolls to 20 + 1 - 15 = 6.
    addRowShown = show;
    if (master)
        setPage(getPageCount());
    else
    {
        firstRow = scrolledToEnd;
        clampFirstRow();
    }
    redraw();
}

void ZQ_View_AbstractTableControl::refreshDown()
{
    // Goes to the end of the chain first, so the last table refreshes before this one.
    if (slave) slave->refreshDown();
    redraw();
    refreshRows();
}

void ZQ_View_AbstractTableControl::refreshUp()
{
    // Here the top table refreshes first and this one last, so each table comes after its master.
    if (master) master->refreshUp();
    redraw();
    refreshRows();
}
