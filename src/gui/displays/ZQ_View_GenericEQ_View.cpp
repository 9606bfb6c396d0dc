#include "gui/displays/ZQ_View_GenericEQ_View.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/displays/EQBandShapes.h"

#include <algorithm>

namespace
{
using GenericEQ = ZQ_View_GenericEQ_View;

constexpr int32_t genericFloatTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t genericMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t genericModeTypes[] = {ZQ_PARAM_INTEGER};

// base, then " band" and the band number from 1 when there is one, then " M" for a meter.
constexpr void writePortName(char (&out)[ZQ_PortDefinition::nameSize], const char* base, int32_t band,
                             bool metered)
{
    int32_t at = 0;
    for (const char* c = base; *c; ++c)
        out[at++] = *c;
    if (band > 0)
    {
        for (const char* c = " band"; *c; ++c)
            out[at++] = *c;
        out[at++] = char('0' + band);
    }
    if (metered)
    {
        out[at++] = ' ';
        out[at++] = 'M';
    }
    out[at] = '\0';
}

constexpr std::array<ZQ_PortDefinition, GenericEQ::numEqPorts> makePortDefinitions()
{
    std::array<ZQ_PortDefinition, GenericEQ::numEqPorts> made{};
    const char* const bases[] = {"Freq", "Gain", "Q"};
    auto define = [&made](int32_t port, const char* base, int32_t band, bool metered, const int32_t* types)
    {
        made[size_t(port)].portNumber = port;
        writePortName(made[size_t(port)].name, base, band, metered);
        made[size_t(port)].numTypes = 1;
        made[size_t(port)].types = types;
    };
    for (int32_t set = 0; set < 2; ++set)
    {
        const int32_t first = set * GenericEQ::editedPorts;
        const int32_t* types = set ? genericMeterTypes : genericFloatTypes;
        for (int32_t kind = 0; kind < 3; ++kind)
            for (int32_t band = 0; band < GenericEQ::maxBands; ++band)
                define(first + kind * GenericEQ::maxBands + band, bases[kind], band + 1, set == 1, types);
        define(first + GenericEQ::portOutputGain, "Output Gain", 0, set == 1, types);
    }
    define(GenericEQ::portEqMode, "EQ Mode", 0, false, genericModeTypes);
    return made;
}

constexpr std::array<ZQ_PortDefinition, GenericEQ::numEqPorts> genericPorts = makePortDefinitions();

constexpr char genericEQViewColours[32][32] = {
    "Background",       "Border",        "Value",       "Meter",       "EQ_Handle1",  "EQ_Handle2",
    "EQ_Handle3",       "EQ_Handle4",    "EQ_Handle5",  "EQ_Handle6",  "EQ_Handle7",  "EQ_Handle8",
    "EQ_HandleOutline", "EQ_HandleText", "EQ_Fill1",    "EQ_Fill2",    "EQ_Fill3",    "EQ_Fill4",
    "EQ_Fill5",         "EQ_Fill6",      "EQ_Fill7",    "EQ_Fill8",    "EQ_Outline1", "EQ_Outline2",
    "EQ_Outline3",      "EQ_Outline4",   "EQ_Outline5", "EQ_Outline6", "EQ_Outline7", "EQ_Outline8",
    "EQ_NeutralLine",   "GainHanlde",
};
constexpr char genericEQViewGraphics[1][32] = {"Background"};
} // namespace

std::array<float, ZQ_View_GenericEQ_View::editedPorts> ZQ_View_GenericEQ_View::pasteBuffer{};

const ZQ_PropertyRow ZQ_View_GenericEQ_View::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::meterLineWidth>("MeterLineWidth", 0.01f, 10.0f, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::neutralLineWidth>("NeutralLineWidth", 0.01f, 10.0f, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::handleSize>("HandleSize", 5.0f, 20.0f, 10.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::bandOutlineWidth>("BandOutlineWidth", 0.01f, 10.0f, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::handleInactiveAlpha>("HandleInactiveAlpha", 0.0f, 1.0f, 0.5f, 0.01f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::bandOutlineAlpha>("BandOutlineAlpha", 0.0f, 1.0f, 0.5f, 0.01f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::handleHighlightAlpha>("HandleHighlightAlpha", 0.0f, 0.3f, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_View_GenericEQ_View::bandOutlineCompleteEQ>("BandOutlineCompleteEQ", 0.0f, 1.0f, 0.0f,
                                                                        1.0f),
};

const ZQ_ControlDescription ZQ_View_GenericEQ_View::description =
    ZQ_ControlDescription("GenericEQ_View", designWidth, designHeight, 0x1700)
        .withPorts(genericPorts)
        .withColours(genericEQViewColours)
        .withGraphics(genericEQViewGraphics)
        .withProperties(propertyRows);

float* ZQ_View_GenericEQ_View::BandValues::at(int32_t port)
{
    if (port < portGain) return &frequency[size_t(port)];
    if (port < portQ) return &gain[size_t(port - portGain)];
    if (port < portOutputGain) return &q[size_t(port - portQ)];
    return &outputGain;
}

ZQ_View_GenericEQ_View::ZQ_View_GenericEQ_View(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    nameAfterType(*this, "EQ_Generic_View");
    for (int32_t band = 1; band < maxBands; ++band)
        edited.frequency[size_t(band)] = 100.0f / float(band);
    metered.frequency = edited.frequency;
    handleSizes.fill(handleSize);
    applyConfiguration(FilterConfiguration::fallback());
    boundsChanged();
}

void ZQ_View_GenericEQ_View::boundsChanged()
{
    ZQ_KitControl::boundsChanged();
    scaleX = bounds.w / designWidth;
    scaleY = bounds.h / designHeight;
}

int32_t ZQ_View_GenericEQ_View::getPointCount() const
{
    return std::max(0, int32_t(float(designPoints) * scaleX));
}

const void* ZQ_View_GenericEQ_View::getParameterValuePtr(int32_t port)
{
    return port >= 0 && port < editedPorts ? edited.at(port) : nullptr;
}

void ZQ_View_GenericEQ_View::setParameterValue(int32_t port, const void* value)
{
    ZQ_KitControl::setParameterValue(port, value);
    if (!value || port < 0 || port >= numEqPorts) return;
    const float given = *static_cast<const float*>(value);
    if (port < editedPorts)
        *edited.at(port) = given;
    else if (port < portEqMode)
        *metered.at(port - portMetered) = given;
    else
        selectEqMode(int32_t(roundHalfUp(given)));
}

void ZQ_View_GenericEQ_View::applyConfiguration(const FilterConfiguration& configuration)
{
    bandCount = std::min(configuration.getCount(), maxBands);
    for (int32_t band = 0; band < bandCount; ++band)
        bandTypes[size_t(band)] = configuration.getType(band);
}

void ZQ_View_GenericEQ_View::selectEqMode(int32_t mode)
{
    if (!configurationsBuilt || mode == eqMode) return;
    const FilterConfiguration* chosen = &FilterConfiguration::fallback();
    for (const std::unique_ptr<FilterConfiguration>& configuration : configurations)
        if (configuration->getId() == mode) chosen = configuration.get();
    applyConfiguration(*chosen);
    eqMode = mode;
}

std::string ZQ_View_GenericEQ_View::modeName(const ZQ_ParameterInfo& mode, float value) const
{
    char text[32] = {};
    if (ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr)
        bridge->getParameterText(mode.ParamID, &value, text, sizeof text);
    text[sizeof text - 1] = '\0';
    return text;
}

void ZQ_View_GenericEQ_View::buildConfigurations()
{
    // Until the port has its parameter the fallback shows; the port takes integer parameters only.
    const ZQ_ParameterInfo* mode = getParamInfo(portEqMode);
    if (!mode)
    {
        ZQ_STD::logPrintf("no ports yet?");
        return;
    }
    const int32_t count = int32_t(mode->maxValue - mode->minValue) + 1;
    for (int32_t k = 0; k < count; ++k)
    {
        const float value = mode->minValue + float(k);
        addFilterConfigurationForName(int32_t(value), modeName(*mode, value).c_str());
    }
    configurationsBuilt = true;
    // The mode the parameter has now: values that came before the configurations were not shown.
    selectEqMode(int32_t(roundHalfUp(getValue(portEqMode))));
}

void ZQ_View_GenericEQ_View::addFilterConfigurationForName(int32_t id, const char* name)
{
    const char* text = name ? name : "";
    ZQ_STD::logPrintf("addFilterConfigurationForName is called with id %d and string %s", int(id), text);
    std::unique_ptr<FilterConfiguration> made = FilterConfiguration::forName(id, text);
    if (!made)
    {
        ZQ_STD::logPrintf("Error: no configuration found for mode: %s.", text);
        return;
    }
    ZQ_STD::logPrintf("adding configuration for id %d, %s", int(id), text);
    configurations.push_back(std::move(made));
}

void ZQ_View_GenericEQ_View::addPeakShape(ZQ_Point* points, int32_t n, float c, float g, float q)
{
    EQBandShapes::scaled(n, scaleX, scaleY).peak(points, c, g, q);
}

void ZQ_View_GenericEQ_View::addLowShelfShape(ZQ_Point* points, int32_t n, float c, float g, float q)
{
    EQBandShapes::scaled(n, scaleX, scaleY).lowShelf(points, c, g, q);
}

void ZQ_View_GenericEQ_View::addHighShelfShape(ZQ_Point* points, int32_t n, float c, float g, float q)
{
    EQBandShapes::scaled(n, scaleX, scaleY).highShelf(points, c, g, q);
}

void ZQ_View_GenericEQ_View::addLowpassShape(ZQ_Point* points, int32_t n, float c, float g, float q)
{
    EQBandShapes::scaled(n, scaleX, scaleY).lowpass(points, c, g, q);
}

void ZQ_View_GenericEQ_View::addHighpassShape(ZQ_Point* points, int32_t n, float c, float g, float q)
{
    EQBandShapes::scaled(n, scaleX, scaleY).highpass(points, c, g, q);
}

void ZQ_View_GenericEQ_View::addBandpassShape(ZQ_Point* points, int32_t n, float c, float g, float q)
{
    EQBandShapes::scaled(n, scaleX, scaleY).bandpass(points, c, g, q);
}

void ZQ_View_GenericEQ_View::addBandShape(ZQ_Point* points, int32_t n, float c, float g, float q,
                                          int32_t type)
{
    switch (EQBandType(type))
    {
    case EQBandType::Peak:
        addPeakShape(points, n, c, g, q);
        break;
    case EQBandType::Bandpass:
        addBandpassShape(points, n, c, g, q);
        break;
    case EQBandType::LowShelf:
        addLowShelfShape(points, n, c, g, q);
        break;
    case EQBandType::Lowpass:
        addLowpassShape(points, n, c, g, q);
        break;
    case EQBandType::HighShelf:
        addHighShelfShape(points, n, c, g, q);
        break;
    case EQBandType::Highpass:
        addHighpassShape(points, n, c, g, q);
        break;
    }
}
