#include "gui/core/ZQ_PropertyRow.h"

#include <cstdint>
#include <cstring>

ZQ_ViewProperty ZQ_PropertyRow::record(ZQ_ViewControl& control) const
{
    ZQ_ViewProperty made = makeViewProperty(name, type, field(control), minimum, maximum, defaultValue, step, choices);
    made.capacity = capacity;
    return made;
}

bool ZQ_PropertyRow::differsFromQuiet(ZQ_ViewControl& control, const ZQ_PropertyRow& row)
{
    const void* value = row.field(control);
    if (row.type == ZQ_ViewProperty::typeFloat) return *static_cast<const float*>(value) != row.quietValue;
    return *static_cast<const int32_t*>(value) != int32_t(row.quietValue);
}
