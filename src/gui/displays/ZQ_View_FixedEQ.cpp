#include "gui/displays/ZQ_View_FixedEQ.h"

#include "formats/common/ZQ_View_Interface.h"
#include "gui/displays/EQBandShapes.h"

#include <algorithm>
#include <cmath>

namespace
{
// To the nearest whole number, halves away from zero; safe for any float (NaN gives 0).
int32_t nearestWhole(float v)
{
    if (!(v == v)) return 0;
    return int32_t(std::round(std::clamp(v, -1.0e7f, 1.0e7f)));
}
} // namespace

ZQ_View_FixedEQ::ZQ_View_FixedEQ(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const ZQ_FixedEQLayout& layout)
    : ZQ_ViewControl(viewMan, bounds), layout(layout)
{
    edited.frequency = layout.frequencies;
    metered.frequency = layout.meteredFrequencies;
}

float* ZQ_View_FixedEQ::valueOf(BandValues& values, int32_t port) const
{
    const int32_t b = layout.bands;
    if (port < b) return &values.frequency[size_t(port)];
    if (port < 2 * b) return &values.gain[size_t(port - b)];
    if (port < 3 * b) return &values.q[size_t(port - 2 * b)];
    return &values.outputGain;
}

const void* ZQ_View_FixedEQ::getParameterValuePtr(int32_t port)
{
    return port >= 0 && port < getEditedPortCount() ? valueOf(edited, port) : nullptr;
}

void ZQ_View_FixedEQ::setParameterValue(int32_t port, const void* value)
{
    if (value && port >= 0 && port <= getEqModePort())
    {
        const float given = *static_cast<const float*>(value);
        if (port < firstMeteredPort())
            *valueOf(edited, port) = given;
        else if (port < getEqModePort())
            *valueOf(metered, port - firstMeteredPort()) = given;
        else
            eqMode = nearestWhole(given);
    }
    ZQ_ViewControl::setParameterValue(port, value);
}

void ZQ_View_FixedEQ::timer()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (int32_t port = firstMeteredPort(); port < getEqModePort(); ++port)
        if (const ZQ_ParameterInfo* meter = ports[port].parameter)
        {
            const void* value = bridge->getParameterValuePtr(meter->ParamID);
            // Only a change is painted again.
            if (value && *static_cast<const float*>(value) != *valueOf(metered, port - firstMeteredPort()))
                setParameterValue(port, value);
        }
}

void ZQ_View_FixedEQ::send(int32_t port, float value)
{
    ParameterValueSet(port, &value);
}

void ZQ_View_FixedEQ::addPeakShape(ZQ_Point* points, float c, float g, float q)
{
    EQBandShapes::fixed(layout.checkIndexes).peak(points, c, g, q);
}

void ZQ_View_FixedEQ::addLowShelfShape(ZQ_Point* points, float c, float g, float q)
{
    EQBandShapes::fixed(layout.checkIndexes).lowShelf(points, c, g, q);
}

void ZQ_View_FixedEQ::addHighShelfShape(ZQ_Point* points, float c, float g, float q)
{
    EQBandShapes::fixed(layout.checkIndexes).highShelf(points, c, g, q);
}

void ZQ_View_FixedEQ::addLowpassShape(ZQ_Point* points, float c, float g, float q)
{
    EQBandShapes::fixed(layout.checkIndexes).lowpass(points, c, g, q);
}

void ZQ_View_FixedEQ::addHighpassShape(ZQ_Point* points, float c, float g, float q)
{
    EQBandShapes::fixed(layout.checkIndexes).highpass(points, c, g, q);
}

void ZQ_View_FixedEQ::addBandpassShape(ZQ_Point* points, float c, float g, float q)
{
    EQBandShapes::fixed(layout.checkIndexes).bandpass(points, c, g, q);
}
