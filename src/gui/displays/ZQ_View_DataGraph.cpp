#include "gui/displays/ZQ_View_DataGraph.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "params/ZQ_PreferenceDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
using DG = ZQ_View_DataGraph;

constexpr int32_t curveTypes[] = {ZQ_PARAM_LEVELS};
constexpr int32_t binaryTypes[] = {ZQ_PARAM_BINARY};
constexpr int32_t pointTypes[] = {0x704};
constexpr int32_t meterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t floatTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t integerTypes[] = {ZQ_PARAM_INTEGER};

constexpr ZQ_PortDefinition dataGraphPorts[DG::numGraphPorts] = {
    {0, "DataGraph Value", 1, curveTypes},
    {1, "Oscilloscope", 1, curveTypes},
    {2, "DoUpdate", 1, meterTypes},
    {3, "Plain Spectrum", 1, binaryTypes},
    {4, "Blur", 1, floatTypes},
    {5, "Meter Value (On)", 1, meterTypes},
    {6, "Points", 1, pointTypes},
    {7, "Meter Value (Off)", 1, meterTypes},
    {8, "ScopeSource1", 1, integerTypes},
    {9, "ScopeSource2", 1, integerTypes},
    {10, "ScopeSource3", 1, integerTypes},
    {11, "ScopeSource4", 1, integerTypes},
    {12, "Wheel", 1, floatTypes},
};
constexpr char dataGraphColours[8][32] = {"Background", "Border", "Value",  "Value2",
                                     "Marks",      "Grid",   "Value3", "Value4"};
constexpr char dataGraphGraphics[2][32] = {"DataGraphBackground", "DataGraphAlphaMask"};

// Products whose data graphs glow in their own colours.
bool usesVariantColours(ZQ_ViewMan* viewMan)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return false;
    ProcessDescription process{};
    bridge->getProcessDescription(&process);
    const std::string_view product(process.productName,
                                   strnlen(process.productName, sizeof process.productName));
    return product == "Tromba" || product == "Klopfa" || product == "KlopFa" || product == "DivizuZU";
}

// One record for graphs with a scope (every mode) and one for the others (the first three); they live
// for the process: graphs and view managers keep pointing at them.
const ZQ_PreferenceDescription& graphModeDescription(bool withScope)
{
    static const ZQ_PreferenceDescription everyMode =
        GraphAfterGlow::makeDescription("DataGraph", GraphAfterGlow::modeCount);
    static const ZQ_PreferenceDescription firstThree = GraphAfterGlow::makeDescription("DataGraph", 3);
    return withScope ? everyMode : firstThree;
}
} // namespace

int32_t ZQ_View_DataGraph::graphMode = GraphAfterGlow::glow;

const ZQ_PropertyRow ZQ_View_DataGraph::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_DataGraph::minDb>("min dB", -100.0f, 10.0f, -24.0f, 1.0f),
    ZQ_Property::record<&ZQ_View_DataGraph::rangeDb>("range dB", 6.0f, 120.0f, 48.0f, 1.0f),
    ZQ_Property::record<&ZQ_View_DataGraph::lineWidthGraph>("Line Width Graph", 0.5f, 5.0f, 1.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_DataGraph::lineWidthNormal>("Line Width Normal", 0.5f, 5.0f, 1.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_DataGraph::lineWidthThick>("Line Width Thick", 0.5f, 5.0f, 1.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_DataGraph::redrawsBeforeStandby>("Redraws before Standby", 1.0f, 100.0f, 5.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_DataGraph::polygonLine>("PolygonLine", 0.0f, 3.0f, 0.0f, 1.0f),
    ZQ_Property::record<&ZQ_View_DataGraph::polyXoff>("Poly Xoff", -10.0f, 10.0f, 0.0f, 0.05f),
    ZQ_Property::record<&ZQ_View_DataGraph::polyYoff>("Poly Yoff", 0.5f, 10.0f, 1.0f, 0.05f),
    ZQ_Property::record<&ZQ_View_DataGraph::averageFactor>("AverageFactor", 1.0f, 20.0f, 7.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_DataGraph::xResolution>("xResolution", 0.1f, 1.0f, 0.1f, 0.1f),
    ZQ_Property::record<&ZQ_View_DataGraph::labelPosition>("Label Position", 0.0f, 2.0f, 0.0f, 1.0f),
    ZQ_Property::record<&ZQ_View_DataGraph::hexagonClip>("hexagonClip", 0.0f, 50.0f, 0.0f, 0.1f),
};

const ZQ_ControlDescription ZQ_View_DataGraph::description =
    ZQ_ControlDescription("DataGraph", 128, 128, 0x1700)
        .withPorts(dataGraphPorts)
        .withColours(dataGraphColours)
        .withGraphics(dataGraphGraphics)
        .withProperties(propertyRows)
        .withTimer()
        .withWheel();

ZQ_View_DataGraph::ZQ_View_DataGraph(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    variantColours = usesVariantColours(viewMan);
    rebuildLevels();
    redraw();
}

ZQ_View_DataGraph::~ZQ_View_DataGraph()
{
    delete offscreen;
    if (scopeNames) ZQ_MemoryRecord::deallocate(scopeNames, "ZQ_View_DataGraph", 308);
}

void ZQ_View_DataGraph::rebuildLevels()
{
    for (int32_t b = 0; b < 256; ++b)
        levels[size_t(b)] = bounds.h - float(b) * bounds.h / 255.0f;
}

void ZQ_View_DataGraph::boundsChanged()
{
    ZQ_KitControl::boundsChanged();
    rebuildLevels();
    idle = true;
    if (!offscreen || !viewMan) return;
    const float scale = viewMan->getGUIScale();
    offscreen->setSize(int32_t(bounds.w * scale), int32_t(bounds.h * scale));
    offscreen->setScale(scale, bounds.w * scale, bounds.h * scale);
    renderOffscreen(true);
    redraw();
}

void ZQ_View_DataGraph::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (!parameter)
    {
        ZQ_KitControl::connectParameterPort(port, parameter);
        bool anyGraph = false;
        for (int32_t p : {portValue, portOscilloscope, portSpectrum, portPoints})
            anyGraph = anyGraph || (p != port && getParamInfo(p));
        if (!anyGraph) graphType = GraphType_NoGraph;
        return;
    }
    if (port == portSpectrum && parameter->maxValue != float(spectrumBlockSize))
    {
        ZQ_STD::logPrintf("ZQ_View_DataGraph::connectParameterPort %s Param 3 / %s is wrong type", getName(),
                          parameter->name);
        curvePoints[0] = 0;
        return;
    }
    if (port >= portScopeSource && port < portScopeSource + 4 && !scopeNames && viewMan &&
        viewMan->getViewInterface())
        scopeNames = viewMan->getViewInterface()->createValueNameList(parameter);
    switch (port)
    {
    case portValue:
        graphType = GraphType_HorizontalPath;
        break;
    case portOscilloscope:
        graphType = GraphType_ScopeMinMax;
        break;
    case portSpectrum:
        graphType = GraphType_AnalyserSpectrum2048;
        break;
    case portPoints:
        graphType = GraphType_PointCloud;
        break;
    default:
        break;
    }
    ZQ_KitControl::connectParameterPort(port, parameter);
}

const uint8_t* ZQ_View_DataGraph::block(int32_t port, int32_t& size)
{
    const ZQ_ParameterInfo* info = getParamInfo(port);
    size = info ? std::max(0, int32_t(info->maxValue)) : 0;
    return info ? static_cast<const uint8_t*>(getParameterValuePtr(port)) : nullptr;
}

bool ZQ_View_DataGraph::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!(modifiers & 2) || !viewMan)
    {
        redraw();
        return false;
    }
    return GraphAfterGlow::showModeMenu(viewMan, this, point, modifiers, offeredModes(), graphMode,
                                        [this](int32_t mode) { chooseGraphMode(mode); });
}

int32_t ZQ_View_DataGraph::offeredModes()
{
    return getParamInfo(portOscilloscope) ? GraphAfterGlow::modeCount : 3;
}

void ZQ_View_DataGraph::addGraphModeItems(ZQ_Menu::Menu& menu)
{
    GraphAfterGlow::addModeItems(menu, offeredModes(), graphMode,
                                 [this](int32_t mode) { chooseGraphMode(mode); });
}

void ZQ_View_DataGraph::chooseGraphMode(int32_t mode)
{
    if (mode < 0 || mode >= GraphAfterGlow::modeCount) return;
    graphMode = mode;
    GraphAfterGlow::storeMode(viewMan, "DataGraph", mode);
}

void ZQ_View_DataGraph::mouseWheel(int32_t amount, int32_t)
{
    const ZQ_ParameterInfo* wheel = getParamInfo(portWheel);
    if (!wheel) return;
    const auto* current = static_cast<const float*>(getParameterValuePtr(portWheel));
    const float now = current ? *current : getValue(portWheel);
    const float stepped = std::clamp(now + (amount < 1 ? -1.0f : 1.0f), wheel->minValue, wheel->maxValue);
    ParameterValueSet(portWheel, &stepped);
}

void ZQ_View_DataGraph::refreshMeters(bool& dirty)
{
    for (auto [port, stored] :
         {std::pair{int32_t(portMeterOn), &meterOn}, std::pair{int32_t(portMeterOff), &meterOff}})
    {
        const ZQ_ParameterInfo* info = getParamInfo(port);
        if (!info) continue;
        const float normalised = normalizeParamValue(info, getValue(port));
        if (std::abs(normalised - *stored) > 0.00001f)
        {
            *stored = normalised;
            dirty = true;
        }
    }
}

void ZQ_View_DataGraph::timer()
{
    if (!isVisible()) return;
    bool dirty = false;
    if (--redrawDelay <= 0)
        dirty = true;
    else
        redrawDelay = std::min(redrawDelay, 120);
    refreshMeters(dirty);
    const int32_t reload = graphMode == GraphAfterGlow::eco ? 2 : 1;
    if (getParamInfo(portDoUpdate))
    {
        const float update = getValue(portDoUpdate);
        if (update != lastUpdate || idle)
            standbyCountdown = graphMode == GraphAfterGlow::eco ? 1 : redrawsBeforeStandby;
        lastUpdate = update;
        if (standbyCountdown != 0)
        {
            --standbyCountdown;
            awake = 1;
        }
        if (standbyCountdown != 0 || awake)
            if (--redrawCountdown <= 0)
            {
                awake = 0;
                redrawCountdown = reload;
                dirty = true;
            }
    }
    else if (--redrawCountdown <= 0 || idle)
    {
        redrawCountdown = reload;
        dirty = true;
    }
    redrawCountdown = std::min(redrawCountdown, 2);
    if (!dirty) return;
    renderOffscreen(true);
    redraw();
    redrawDelay = 3;
}

bool ZQ_View_DataGraph::canAssignSource(int32_t kind, const char*, const int32_t* sourceNumber)
{
    bool anySelector = false;
    for (int32_t k = 0; k < 4; ++k)
        anySelector = anySelector || getParamInfo(portScopeSource + k);
    if (!anySelector) return false;
    if (kind == assignByName) return true;
    return kind == assignParameter && sourceNumber && isScopeSourceParameter(parameterOfID(*sourceNumber));
}

void ZQ_View_DataGraph::assignSource(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (kind == assignByName && bridge)
    {
        ZQ_STD::logPrintf("ZQ_View_DataGraph figure out assigning %s", sourceName ? sourceName : "");
        selectScopeSource(bridge->findModulatorIndex(sourceName, sourceRecord));
    }
    else if (kind == assignParameter)
        selectScopeSourceOf(parameterOfID(sourceRecord));
    ZQ_KitControl::assignSource(kind, sourceName, sourceRecord);
}

const ZQ_ParameterInfo* ZQ_View_DataGraph::parameterOfID(int32_t id) const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge && id >= 0 ? bridge->getParamInfo(id, false) : nullptr;
}

bool ZQ_View_DataGraph::isScopeSourceParameter(const ZQ_ParameterInfo* parameter)
{
    return parameter && (parameter->flags & scopeSourceClass);
}

// A scope source named "<module>:<key>" of the parameter, when the selectors' names list it.
void ZQ_View_DataGraph::selectScopeSourceOf(const ZQ_ParameterInfo* parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge || !scopeNames || !isScopeSourceParameter(parameter)) return;
    const ZQ_ModuleInfo* module = bridge->getModuleInfo(parameter->moduleID);
    if (!module) return;
    char wanted[sizeof module->displayName + sizeof parameter->key + 2];
    std::snprintf(wanted, sizeof wanted, "%.*s:%s", int(strnlen(module->displayName, sizeof module->displayName)),
                  module->displayName, parameter->key);
    for (int32_t entry = 0; scopeNames[entry][0]; ++entry)
        if (std::strncmp(scopeNames[entry], wanted, sizeof scopeNames[entry]) == 0)
        {
            ZQ_STD::logPrintf("Entry %d - %s", entry, scopeNames[entry]);
            selectScopeSource(entry);
            return;
        }
}

void ZQ_View_DataGraph::selectScopeSource(int32_t index)
{
    if (index < 0) return;
    const float value = float(index);
    for (int32_t k = 0; k < 4; ++k)
        if (getParamInfo(portScopeSource + k) && getValue(portScopeSource + k) == 0.0f)
        {
            ZQ_STD::logPrintf("v %f", double(value));
            ParameterValueSet(portScopeSource + k, &value);
            scopeCursor = 0;
            return;
        }
    for (int32_t tries = 0; tries < 4; ++tries)
    {
        const int32_t taken = scopeCursor;
        scopeCursor = (scopeCursor + 1) % 4;
        if (getParamInfo(portScopeSource + taken))
        {
            ParameterValueSet(portScopeSource + taken, &value);
            return;
        }
    }
}

void ZQ_View_DataGraph::getPreferenceDescriptions(Descriptions& list)
{
    list.push_back(&graphModeDescription(getParamInfo(portOscilloscope) != nullptr));
}

bool ZQ_View_DataGraph::handlesPreference(const char* key)
{
    return key && std::strcmp(key, "Graph Mode") == 0;
}

void ZQ_View_DataGraph::notifyPreferenceChanged(const char* key, const char* value)
{
    ZQ_STD::logPrintf("notifyPreferenceChanged %s %s, %s", getName(), key ? key : "", value ? value : "");
    readGraphModePreference();
}

void ZQ_View_DataGraph::readGraphModePreference()
{
    if (!viewMan) return;
    const int32_t mode = GraphAfterGlow::modeIndex(viewMan->getPreference("DataGraph", "Graph Mode", 1));
    if (mode >= 0) graphMode = mode;
}
