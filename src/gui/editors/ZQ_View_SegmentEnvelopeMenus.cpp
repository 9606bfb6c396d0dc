// The segment envelope view's shape menu and its edit menu's "Magnified View" submenu, which offers every
// other segment envelope view as the magnifier.
#include "gui/editors/ZQ_View_SegmentEnvelope.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"

#include <vector>

namespace
{
using namespace ZQ_ControlMenuItems;

constexpr const char* envelopeShapeNames[] = {"Saw", "Square", "Triangle"};

// The controls of the tree from start: its subtree and its following siblings with theirs.
int32_t countControls(ZQ_ViewControl* start)
{
    int32_t count = 0;
    for (ZQ_ViewControl* control = start; control; control = control->getNextControl())
        count += 1 + countControls(control->getFirstChildControl());
    return count;
}
} // namespace

bool ZQ_View_SegmentEnvelope::showShapeMenu(ZQ_Point point, int32_t slot)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    for (int32_t shape = 0; shape < 3; ++shape)
        viewMan->addMenuItem(0, code(shape + 1, commandControlSpecific), envelopeShapeNames[shape], nullptr,
                             checkable(data->shape[slot] == shape), nullptr);
    return viewMan->showMenu(0, 0);
}

void ZQ_View_SegmentEnvelope::setShape(int32_t slot, int32_t shape)
{
    if (slot < 0 || slot >= ZQ_SegmentEnvelopeData::numSlots) return;
    data->shape[slot] = shape;
    updateShapeListeners();
    sendRecord();
}

void ZQ_View_SegmentEnvelope::addMagnifierMenu()
{
    // Every other segment envelope view that is not deleted in the editor, the current magnifier ticked.
    const int32_t subMenu = viewMan->addSubMenu(0, "Magnified View", nullptr, false);
    ZQ_ViewControl* root = viewMan->getRootControl();
    std::vector<ZQ_ViewControl*> views;
    if (root) root->findControlsByType(description.typeName, views);
    int32_t found = 0;
    for (ZQ_ViewControl* view : views)
    {
        if (view == this || view->isDisposed()) continue;
        ++found;
        const uint32_t flags = view == magnifier ? ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked : 0u;
        viewMan->addMenuItem(subMenu, commandAttach, view->getName(), nullptr, flags, view);
    }
    ZQ_STD::logPrintf("Palette_MenuMaker visitied %d controls, found %d Palettes", int(countControls(root)),
                      int(found));
}

bool ZQ_View_SegmentEnvelope::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_KitControl::buildEditMenu(point, false);
    if (!source) addMagnifierMenu();
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_SegmentEnvelope::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                          const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return false;
    if (menuType == ZQ_ViewMan::editMenuType && entry->value == commandAttach)
    {
        auto* chosenView = dynamic_cast<ZQ_View_SegmentEnvelope*>(static_cast<ZQ_ViewControl*>(entry->userData));
        // Linked at once, so that either control can tell the other when it goes.
        attachMagnifier(chosenView);
        setMagnifyStep(chosenView, this, -1);
        return true;
    }
    const int32_t shape = indexOf(entry->value) - 1;
    if (menuType == 0 && commandOf(entry->value) == commandControlSpecific && shape >= 0 && shape < 3)
    {
        setShape(pressedSegment, shape);
        return true;
    }
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}
