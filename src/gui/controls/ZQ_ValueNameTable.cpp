#include "gui/controls/ZQ_ValueNameTable.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewMan.h"

void ZQ_ValueNameTable::build(ZQ_ViewMan* viewMan, const ZQ_ParameterInfo& parameter)
{
    clear();
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const int32_t steps = int32_t(parameter.maxValue - parameter.minValue) + 1;
    if (!bridge || steps < 1) return;
    names = std::make_unique<char[][nameSize]>(size_t(steps));
    count = steps;
    for (int32_t i = 0; i < steps; ++i)
    {
        const float shown = parameter.minValue + float(i);
        bridge->getParameterText(parameter.ParamID, &shown, names[size_t(i)], nameSize);
    }
}

void ZQ_ValueNameTable::clear()
{
    names.reset();
    count = 0;
}

const char* ZQ_ValueNameTable::at(float value, float minimum) const
{
    // A value from outside the range (an engine-side change) has no text rather than another's memory.
    const float step = value - minimum;
    if (!(step >= 0.0f) || step >= float(count)) return nullptr;
    return names[size_t(step)];
}

const char* ZQ_ValueNameTable::atStep(int32_t step) const
{
    return step >= 0 && step < count ? names[size_t(step)] : nullptr;
}
