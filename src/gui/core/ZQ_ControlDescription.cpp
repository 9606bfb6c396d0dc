#include "gui/core/ZQ_ControlDescription.h"

#include <cstring>

ZQ_ControlTypeRecord ZQ_ControlDescription::record(ZQ_ControlFactory factory, int32_t typeId) const
{
    ZQ_ControlTypeRecord made{};
    if (typeName) std::strncpy(made.name, typeName, ZQ_ControlTypeRecord::nameSize - 1);
    made.defaultWidth = defaultWidth;
    made.defaultHeight = defaultHeight;
    made.labelFlags = labelFlags;
    made.factory = factory;
    made.typeId = typeId;
    return made;
}
