#include "gui/core/editing/ZQ_SelectionChain.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"

namespace
{
constexpr uint32_t selectedBits = ZQ_ViewControl::editSelected | ZQ_ViewControl::editInsideSelected;
}

ZQ_ViewControl* ZQ_SelectionChain::collect(ZQ_ViewControl* start, ZQ_ViewControl* clicked, bool clear)
{
    ZQ_SelectionChain chain;
    chain.walk(start, clicked, false, clear);
    return chain.head;
}

void ZQ_SelectionChain::send(ZQ_ViewControl* first, ZQ_Object* target, int32_t type, int32_t argument, void* data)
{
    if (!target) return;
    for (ZQ_ViewControl* control = first; control; control = control->getNextSelected())
    {
        ZQ_STD::logPrintf("ZQ_ViewControl::selectionMessage %s", control->getName());
        target->receiveMessage(control, type, argument, data);
    }
}

void ZQ_SelectionChain::remove(ZQ_ViewControl*& head, const ZQ_ViewControl* control)
{
    ZQ_ViewControl* previous = nullptr;
    for (ZQ_ViewControl* member = head; member; previous = member, member = member->getNextSelected())
        if (member == control)
        {
            ZQ_ViewControl* next = member->getNextSelected();
            if (previous)
                previous->setNextSelected(next);
            else
                head = next;
            return;
        }
}

void ZQ_SelectionChain::walk(ZQ_ViewControl* start, ZQ_ViewControl* clicked, bool parentSelected, bool clear)
{
    for (ZQ_ViewControl* control = start; control; control = control->getNextControl())
    {
        if (clear && (control->getEditFlags() & selectedBits))
        {
            control->redraw();
            control->setEditFlags(control->getEditFlags() & ~selectedBits);
        }
        if (control == clicked)
        {
            control->setEditFlags(control->getEditFlags() | ZQ_ViewControl::editSelected);
            control->redraw();
            control->updateInspector();
        }
        if (parentSelected != ((control->getEditFlags() & ZQ_ViewControl::editInsideSelected) != 0))
        {
            control->setEditFlags(control->getEditFlags() ^ ZQ_ViewControl::editInsideSelected);
            control->redraw();
        }
        control->setNextSelected(nullptr);
        const bool selected = (control->getEditFlags() & ZQ_ViewControl::editSelected) != 0;
        if (selected && !parentSelected) append(control);
        if (ZQ_ViewControl* child = control->getFirstChildControl())
            walk(child, clicked, parentSelected || selected, clear);
    }
}

void ZQ_SelectionChain::append(ZQ_ViewControl* control)
{
    if (last)
        last->setNextSelected(control);
    else
        head = control;
    last = control;
}
