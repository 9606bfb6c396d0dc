// The GUI editor's inspector: the rows of the editor's own panels, found by name, show the selected
// control's colour, graphic and parameter slots, its name and its published properties. Rows the
// panels lack are cloned from the row above; each section's pane and rider are sized to its rows.
#include "gui/core/editing/ZQ_ControlInspector.h"

#include "gui/core/ZQ_ViewControl.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "gui/core/ZQ_ViewMan.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr float rowHeight = 20.0f;
// A row shows on layer 0 of its panel and hides on layer 2.
constexpr uint32_t rowShownMask = 1u;
constexpr uint32_t rowHiddenMask = 4u;
constexpr int32_t maxColourRows = 32;
constexpr int32_t maxGraphicRows = 32;
constexpr int32_t maxParameterRows = 64;
constexpr int32_t maxPropertyRows = 100;

ZQ_ViewControl* findRow(ZQ_ViewControl* top, const char* format, int32_t number)
{
    char rowName[ZQ_GuiObject::nameSize];
    std::snprintf(rowName, sizeof rowName, format, int(number));
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(top, rowName));
}

ZQ_View_EditMenus* asField(ZQ_ViewControl* row)
{
    return dynamic_cast<ZQ_View_EditMenus*>(row);
}

// The mask decides on which of its panel's layers the row shows; it is applied to the panel's current one.
void showRow(ZQ_ViewControl* row, bool show)
{
    row->setLayerMask(show ? rowShownMask : rowHiddenMask);
    const ZQ_ViewControl* panel = row->getParentControl();
    const bool visible =
        panel ? panel->isVisible() && ((row->getLayerMask() >> panel->getCurrentLayer()) & 1u) != 0 : show;
    row->setVisible(visible, ZQ_ViewControl::allLayers, false);
}

// A copy of the model row dy below it, named by the format.
ZQ_ViewControl* cloneRow(ZQ_ViewControl* model, const char* format, int32_t number, float dy, const char* logLine)
{
    ZQ_STD::logPrintf("%s", logLine);
    ZQ_ViewControl* made = model->clone(false, nullptr, 0.0f, dy);
    if (!made) return nullptr;
    char rowName[ZQ_GuiObject::nameSize];
    std::snprintf(rowName, sizeof rowName, format, int(number));
    made->setName(rowName);
    return made;
}

// The row with that number, cloned from the previous one when it is missing and wanted.
ZQ_ViewControl* rowOrClone(ZQ_ViewControl* top, ZQ_ViewControl* previous, const char* format, int32_t number,
                           bool wanted, const char* logLine)
{
    ZQ_ViewControl* row = findRow(top, format, number);
    if (!row && wanted && previous) row = cloneRow(previous, format, number, rowHeight, logLine);
    return row;
}

void setHeight(ZQ_ViewControl* control, float height)
{
    control->redraw();
    ZQ_Rect area = control->getBounds();
    area.h = height;
    control->setBounds(area);
    control->redraw();
}

// The pane gets one row height per row; the rider above it heads the section and holds it when open.
void sizeSection(ZQ_ViewControl* top, const char* riderName, const char* paneName, int32_t rows)
{
    ZQ_ViewControl* pane = dynamic_cast<ZQ_ViewControl*>(findNamedNode(top, paneName));
    if (!pane)
    {
        ZQ_STD::logPrintf("sizeInsopector inPane NULL");
        return;
    }
    ZQ_STD::logPrintf("sizeInsopector inPane %s", pane->getName());
    const char* layerName = pane->getLayerName(pane->getCurrentLayer());
    const bool open = !layerName || std::strcmp(layerName, "-") != 0;
    setHeight(pane, float(rows) * rowHeight);
    ZQ_ViewControl* rider = dynamic_cast<ZQ_ViewControl*>(findNamedNode(top, riderName));
    if (!rider)
    {
        ZQ_STD::logPrintf("Rider NULL");
        return;
    }
    if (rider->getCurrentLayer() == 1)
        setHeight(rider, rowHeight);
    else
    {
        setHeight(rider, open ? float(rows) * rowHeight + rowHeight : rowHeight);
        if (rider->isVisible()) pane->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    pane->moveBy(0.0f, rider->getBounds().y + rowHeight - pane->getBounds().y, false, false);
}
} // namespace

void ZQ_ControlInspector::show()
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    ZQ_ViewControl* top = viewMan ? viewMan->getRootControl() : nullptr;
    if (!top) return;
    inspectColours(top);
    const int32_t graphicRows = inspectSlots(top, "*i*CtrlGraphic%d", maxGraphicRows, control.getNumGraphics(),
                                             "creating clone for graphics!", &ZQ_View_EditMenus::bindGraphicSlot);
    sizeSection(top, "*i*GraphicsRider", "*i*CtrlGraphics", graphicRows);
    const int32_t parameterRows = inspectSlots(top, "*i*CtrlParam%d", maxParameterRows, control.getNumPorts(),
                                               "creating clone for graphics!", &ZQ_View_EditMenus::bindParameterPort);
    sizeSection(top, "*i*ParamsRider", "*i*CtrlParams", parameterRows);
    sizeSection(top, "*i*CtrlRider", "*i*CtrlProps", inspectControl(top));
}

int32_t ZQ_ControlInspector::inspectSlots(ZQ_ViewControl* top, const char* rowFormat, int32_t maxRows, int32_t count,
                                     const char* cloneLog, void (ZQ_View_EditMenus::*bind)(ZQ_ViewControl*, int32_t))
{
    int32_t shown = 0;
    ZQ_ViewControl* previous = nullptr;
    for (int32_t slot = 0; slot < maxRows; ++slot)
    {
        const bool used = slot < count;
        ZQ_ViewControl* row = rowOrClone(top, previous, rowFormat, slot, used, cloneLog);
        previous = row;
        if (!row) continue;
        // A row beyond the slots is cleared; the first stays in view.
        if (ZQ_View_EditMenus* field = asField(row)) (field->*bind)(used ? &control : nullptr, slot);
        const bool show = used || slot == 0;
        showRow(row, show);
        if (show) ++shown;
    }
    return shown;
}

void ZQ_ControlInspector::inspectColours(ZQ_ViewControl* top)
{
    ZQ_STD::logPrintf("COLOURS");
    const int32_t numColours = control.getNumColours();
    const int32_t rows =
        inspectSlots(top, "*i*CtrlColour%d", maxColourRows, numColours, "creating clone!", &ZQ_View_EditMenus::bindColourSlot);
    ZQ_ViewControl* previousView = nullptr;
    for (int32_t slot = 0; slot < maxColourRows; ++slot)
    {
        const bool used = slot < numColours;
        ZQ_ViewControl* view = rowOrClone(top, previousView, "*i*Ctrl_Co%d", slot + 1, used, "creating clone!");
        previousView = view;
        if (!view) continue;
        if (used) ZQ_STD::logPrintf("UpdateInspector Colour on existing View");
        sendSelectColour(*view, &control, slot, used ? control.getColour(slot) : nullptr);
        showRow(view, used);
    }
    ZQ_STD::logPrintf("/COLOURS");
    sizeSection(top, "*i*ColoursRider", "*i*CtrlColours", rows);
}

int32_t ZQ_ControlInspector::inspectControl(ZQ_ViewControl* top)
{
    ZQ_ViewControl* nameRow = dynamic_cast<ZQ_ViewControl*>(findNamedNode(top, "*i*CtrlName"));
    if (!nameRow) return 0;
    if (ZQ_View_EditMenus* field = asField(nameRow)) field->bindString(&control, control.getNameBuffer(), int32_t(ZQ_GuiObject::nameSize), "Control");
    showRow(nameRow, true);
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int32_t count = control.getProperties(records);
    for (int32_t l = 0; l < count; ++l)
    {
        ZQ_ViewControl* row = findRow(top, "*i*CtrlProperty%d", l);
        if (!row) row = cloneRow(nameRow, "*i*CtrlProperty%d", l, rowHeight * float(l + 1), "creating clone for props!");
        if (!row) continue;
        if (ZQ_View_EditMenus* field = asField(row)) field->bindProperty(&control, records[l]);
        showRow(row, true);
    }
    for (int32_t l = count; l < maxPropertyRows; ++l)
    {
        ZQ_ViewControl* row = findRow(top, "*i*CtrlProperty%d", l);
        if (!row) break;
        showRow(row, false);
    }
    return 1 + count;
}
