/*
 * Keeps an element's colour and graphic slots in two lists that share one way of adding and one
 * way of reading, where an index out of range answers null.
 */
#include "gui/modulation/ZQ_ViewControl_Element.h"

#include <cstdio>

namespace
{
const ZQ_SlotInfo* slotAt(const std::vector<ZQ_SlotInfo>& slots, int32_t index)
{
    // The answer points into the vector, so adding another slot can make it stale.
    return index >= 0 && size_t(index) < slots.size() ? &slots[size_t(index)] : nullptr;
}

void appendSlot(std::vector<ZQ_SlotInfo>& slots, const char* name, int32_t* index)
{
    ZQ_SlotInfo slot{};
    std::snprintf(slot.name, sizeof slot.name, "%s", name ? name : "");
    slot.index = index;
    // A null pointer is allowed: the slot then has a name, but no place for its index.
    if (index) *index = -1;
    slots.push_back(slot);
}
} // namespace

const ZQ_SlotInfo* ZQ_ViewControl_Element::getGraphicSlotInfo(int32_t index) const
{
    return slotAt(graphicSlots, index);
}

const ZQ_SlotInfo* ZQ_ViewControl_Element::getColourSlotInfo(int32_t index) const
{
    return slotAt(colourSlots, index);
}

void ZQ_ViewControl_Element::addColourSlot(const char* name, int32_t* index)
{
    appendSlot(colourSlots, name, index);
}

void ZQ_ViewControl_Element::addGraphicSlot(const char* name, int32_t* index)
{
    appendSlot(graphicSlots, name, index);
}
