#include "gui/modulation/ZQ_View_WireIn.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/NamedValueList.h"
#include "gui/core/ZQ_PreferenceDescriptions.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/WireSocketDrawing.h"
#include "gui/modulation/ZQ_View_WireOut.h"
#include "params/ZQ_PreferenceDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
constexpr char wireInColours[4][32] = {"Ring", "Inner", "Outer", "Wire"};
constexpr char wireInGraphics[1][32] = {"WirePlug"};
constexpr int32_t selectorTypes[] = {ZQ_PARAM_INTEGER};
constexpr int32_t textTypes[] = {ZQ_PARAM_TEXT};
constexpr ZQ_PortDefinition wireInPorts[] = {
    {0, "Wire Param", 1, selectorTypes},
    {1, "WireSeqText", 1, textTypes},
    {2, "WireColourText", 1, textTypes},
};
constexpr const char* wireSection = "Wire In";
constexpr const char* weightKey = "WireWeight";
constexpr const char* transparencyKey = "WireTransparency";
constexpr size_t valueNameSize = 32;

// The option's index, or -1 (at most ten, up to an empty name).
int32_t optionIndex(const char* stored, const char* const* names, int32_t count)
{
    for (int32_t i = 0; stored && i < count && i < 10 && names[i][0]; ++i)
        if (std::strcmp(stored, names[i]) == 0) return i;
    return -1;
}
} // namespace

const ZQ_PropertyRow ZQ_View_WireIn::propertyRows[] = {
    ZQ_Property::records<&ZQ_View_WireIn::shadingRecords>(),
    ZQ_Property::line<&ZQ_View_WireIn::readWireUp>("WireUp!"),
    ZQ_Property::line<&ZQ_View_WireIn::readWireColour>("WireColor"),
};

const ZQ_ControlDescription ZQ_View_WireIn::description = ZQ_ControlDescription("Wire In", 24, 24, 0x1700)
                                                              .withPorts(wireInPorts)
                                                              .withColours(wireInColours)
                                                              .withGraphics(wireInGraphics)
                                                              .withProperties(propertyRows);

ZQ_View_WireIn::ZQ_View_WireIn(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds)
{
    colourIndex = WireSettings::nextSeedColourIndex(this);
    if (ZQ_Colour* colour = wireColourOf(colourIndex)) colours[slotWire] = colour;
}

ZQ_View_WireIn::~ZQ_View_WireIn()
{
    if (colourText.exists() && !sequenceText.exists()) ZQ_STD::logPrintf("ALERT! Wire missmatch! 1 - %s", getName());
    if (sequenceText.exists() && !colourText.exists()) ZQ_STD::logPrintf("ALERT! Wire missmatch! 2 - %s", getName());
    // Nothing the painter may still reach goes before it has stopped and forgotten this socket's jobs.
    WirePaintWorker::killWirePaintWorker();
    WirePaintWorker::dropJobsOf(this);
    if (WireSettings::drag().lastMenuWireIn == this) WireSettings::drag().lastMenuWireIn = nullptr;
    if (viewMan) viewMan->setOverlayControl(this, false, 0);
}

ZQ_Colour* ZQ_View_WireIn::wireColourOf(int32_t index) const
{
    char name[WireSocketDrawing::colourNameSize];
    WireSocketDrawing::colourName(name, index);
    return viewMan ? viewMan->findColour(name) : nullptr;
}

const char* ZQ_View_WireIn::valueName(int32_t v) const
{
    const int64_t at = int64_t(v) - minValue;
    return at >= 0 && at < int64_t(valueNames.size()) ? valueNames[size_t(at)].c_str() : nullptr;
}

ZQ_View_WireOut* ZQ_View_WireIn::findSource(int32_t v) const
{
    const char* text = valueName(v);
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!text || !root) return nullptr;
    const std::string name = std::string(ZQ_View_WireOut::namePrefix) + text;
    return dynamic_cast<ZQ_View_WireOut*>(findNamedNode(root, name.c_str()));
}

bool ZQ_View_WireIn::offersValueNames() const
{
    return ports[portWire].parameter && !valueNames.empty() && !namedValueList;
}

ZQ_Point ZQ_View_WireIn::centreOf(const ZQ_ViewControl& control) const
{
    const ZQ_Rect& b = control.getBounds();
    return {b.x + b.w / 2.0f, b.y + b.h / 2.0f};
}

bool ZQ_View_WireIn::isNaturalAndSequenced() const
{
    return WireSettings::weight() == WireSettings::natural && sequenced;
}

void ZQ_View_WireIn::setOverlay(bool on)
{
    if (viewMan) viewMan->setOverlayControl(this, on, 0);
}

void ZQ_View_WireIn::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    ZQ_KitControl::receiveMessage(sender, message, param, data);
    const bool fromSource = source && sender == static_cast<ZQ_Object*>(source);
    switch (message)
    {
    case ZQ_Message_ViewInitialized:
        initialize();
        break;
    case ZQ_Message_CountWires:
        if ((fromSource || param == 99) && data) ++*static_cast<int32_t*>(data);
        break;
    case ZQ_Message_FindWireBoss:
        answerBossSearch(static_cast<ZQ_View_WireIn**>(data));
        break;
    case ZQ_Message_RegisterWire:
        registerWire(dynamic_cast<ZQ_View_WireIn*>(sender), static_cast<WireTableEntry*>(data), param);
        break;
    case ZQ_Message_WireSourceMoved:
        if (fromSource) sourceMoved(static_cast<const char*>(data));
        break;
    case ZQ_Message_WirePlugMoved:
        plugMoved(dynamic_cast<ZQ_View_WireIn*>(sender), static_cast<ZQ_View_WireIn*>(data));
        break;
    case ZQ_Message_WirePreferencesChanged:
        readPreferences();
        if (isNaturalAndSequenced()) queueWirePaintJob();
        invalidateWirePath();
        break;
    case ZQ_Message_StopWirePainter:
        WirePaintWorker::killWirePaintWorker();
        break;
    case ZQ_Message_Destroyed:
        // A peer that goes leaves no pointer to it behind.
        if (data && data == static_cast<void*>(static_cast<ZQ_ViewControl*>(source)))
        {
            source = nullptr;
            setOverlay(false);
        }
        if (data && data == static_cast<void*>(static_cast<ZQ_ViewControl*>(proxy))) proxy = nullptr;
        if (data) forgetWire(data);
        break;
    default:
        break;
    }
}

void ZQ_View_WireIn::initialize()
{
    if (isWireboss()) buildWireTable();
    if (std::optional<int32_t> mapped = wireColourMap ? mappedColour(*wireColourMap) : std::nullopt)
        setColourProperty(*mapped);
    else
    {
        colourIndex = WireSettings::nextColourIndex();
        if (ZQ_Colour* colour = wireColourOf(colourIndex)) colours[slotWire] = colour;
    }
    readPreferences();
    if (isNaturalAndSequenced())
    {
        queueWirePaintJob();
        invalidateWirePath();
    }
    if (pendingSourceLookup) lookUpSourceAgain();
    reSequenceWires();
}

void ZQ_View_WireIn::lookUpSourceAgain()
{
    source = findSource(value);
    if (!source)
    {
        const char* text = valueName(value);
        ZQ_STD::logPrintf("oopsie, still no Wiresource: %s - %s%s", getName(), ZQ_View_WireOut::namePrefix,
                          text ? text : "");
        return;
    }
    pendingSourceLookup = false;
    updateWirePath(true);
    invalidateWirePath();
    setOverlay(value != 0);
}

void ZQ_View_WireIn::sourceMoved(const char* name)
{
    if (!name)
    {
        unplug();
        return;
    }
    setProperty("WireUp!", 0, name);
    if (source) source->setWireColour(wireColourOf(colourIndex));
}

void ZQ_View_WireIn::plugMoved(ZQ_View_WireIn* sender, ZQ_View_WireIn* target)
{
    if (!sender) return;
    if (sender == proxy)
    {
        if (target)
        {
            ZQ_STD::logPrintf("from %s", proxy->getName());
            ZQ_STD::logPrintf("to %s", target->getName());
            proxy = target;
            if (target->value != value)
                ZQ_STD::logPrintf("Proxy error!?! %s %d <-> %s %d", getName(), int(value), target->getName(),
                                  int(target->value));
            source = target->source;
            if (source)
            {
                setProperty("WireUp!", 0, source->getName());
                return;
            }
        }
        proxy = nullptr;
        source = nullptr;
        unplug();
    }
    else if (target == this)
    {
        proxy = sender->proxy;
        if (proxy && proxy->value != value)
            ZQ_STD::logPrintf("Proxy error? %s %d <-> %s %d", getName(), int(value), proxy->getName(),
                              int(proxy->value));
        updateWirePath(true);
        invalidateWirePath();
    }
}

void ZQ_View_WireIn::setWireParameter(float v, bool withUndo)
{
    const ZQ_ParameterInfo* parameter = ports[portWire].parameter;
    if (withUndo && parameter && viewMan)
        viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
    ParameterValueSet(portWire, &v);
}

void ZQ_View_WireIn::unplug()
{
    setWireParameter(0.0f, true);
    clearColourProperty();
}

void ZQ_View_WireIn::setColourProperty(int32_t index)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(index));
    setProperty("WireColor", 0, text);
}

void ZQ_View_WireIn::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    allocateText(port, parameter);
    if (port == portWire && parameter && parameter->type == ZQ_PARAM_INTEGER)
    {
        valueNames.clear();
        minValue = int32_t(parameter->minValue);
        maxValue = int32_t(parameter->maxValue);
        defaultValue = int32_t(parameter->defaultValue);
        namedValueList = (parameter->flags & ZQ_PF_MOD_SOURCE) && parameter->maxValue > 10.0f && viewMan
                             ? viewMan->findNamedValueList("ModulationMenu")
                             : nullptr;
        ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
        for (int32_t v = minValue; bridge && v <= maxValue; ++v)
        {
            char text[valueNameSize] = {};
            const float shown = float(v);
            bridge->getParameterText(parameter->ParamID, &shown, text, sizeof text);
            valueNames.emplace_back(text);
        }
    }
    ZQ_KitControl::connectParameterPort(port, parameter);
}

void ZQ_View_WireIn::setParameterValue(int32_t port, const void* given)
{
    ZQ_KitControl::setParameterValue(port, given);
    if (port == portSequence || port == portColours) textArrived(port, static_cast<const char*>(given));
    if (port != portWire || !given) return;
    value = int32_t(*static_cast<const float*>(given) + 0.5f);
    if (!valueNames.empty())
    {
        source = findSource(value);
        pendingSourceLookup = !source && value != 0;
    }
    invalidateWirePath();
    if (isNaturalAndSequenced()) queueWirePaintJob();
    updateWirePath(true);
    if (value != 0 && source)
    {
        colours[slotWire] = wireColourOf(colourIndex);
        setOverlay(true);
        if (!proxy) source->setWireColour(colours[slotWire]);
    }
    else
    {
        setOverlay(false);
        proxy = nullptr;
    }
    invalidateWirePath();
}

void ZQ_View_WireIn::readWireUp(const ZQ_PropertyLine& line)
{
    const char* text = line.value;
    const size_t prefix = std::strlen(ZQ_View_WireOut::namePrefix);
    if (!text || std::strncmp(text, ZQ_View_WireOut::namePrefix, prefix) != 0) return;
    for (size_t i = 0; i < valueNames.size(); ++i)
        if (valueNames[i] == text + prefix)
        {
            setWireParameter(float(minValue + int32_t(i)), true);
            break;
        }
    if (boss) boss->updateWireSequence(this);
}

// A line without a value lets the colour go.
void ZQ_View_WireIn::readWireColour(const ZQ_PropertyLine& line)
{
    if (!line.value)
    {
        if (boss)
            boss->notifyBossAboutWireColourRemoval(this);
        else
            ZQ_STD::logPrintf("ALERT! %s inValue is NULL for %s", getName(), "WireColor");
        return;
    }
    colourIndex = WireSettings::colourIndexOf(int32_t(std::strtol(line.value, nullptr, 10)));
    colours[slotWire] = wireColourOf(colourIndex);
    if (isNaturalAndSequenced()) queueWirePaintJob();
    invalidateWirePath();
    if (!boss)
        findWireboss();
    else if (sequenced)
        boss->wireColourChanged(this);
}
// The natural wires' shading, shared by all sockets.
int ZQ_View_WireIn::shadingRecords(ZQ_ViewProperty* out, int room)
{
    using P = ZQ_ViewProperty;
    WireSettings::Shading& shading = WireSettings::shading();
    const ZQ_ViewProperty made[] = {
        makeViewProperty("AmbientLightOffset", P::typeFloat, &shading.ambientLightOffset, 0, 1, 0.05f, 0.01f),
        makeViewProperty("Roundness", P::typeFloat, &shading.roundness, 0, 1, 0.35f, 0.01f),
        makeViewProperty("LightNShadow", P::typeFloat, &shading.lightNShadow, 0, 1, 0.35f, 0.01f),
        makeViewProperty("HighLight", P::typeFloat, &shading.highLight, 0, 1, 0.18f, 0.01f),
    };
    const int count = std::min(room, int(std::size(made)));
    std::copy(made, made + count, out);
    return count;
}
void ZQ_View_WireIn::getPreferenceDescriptions(Descriptions& list)
{
    for (const char* key : {weightKey, transparencyKey})
        if (const ZQ_PreferenceDescription* found = ZQ_PreferenceDescriptions::find(wireSection, key))
            list.push_back(found);
}

void ZQ_View_WireIn::readPreferences()
{
    if (!viewMan) return;
    const int32_t weight = optionIndex(viewMan->getPreference(wireSection, weightKey, 1),
                                       WireSettings::weightNames, WireSettings::numWeights);
    if (weight >= 0) WireSettings::setWeight(weight);
    const int32_t transparency = optionIndex(viewMan->getPreference(wireSection, transparencyKey, 1),
                                             WireSettings::transparencyNames, WireSettings::numTransparencies);
    if (transparency >= 0) WireSettings::setTransparency(transparency);
}

void ZQ_View_WireIn::storePreference(const char* key, const char* option)
{
    if (viewMan)
        viewMan->storePreference(wireSection, key, option, 1, ZQ_PreferenceDescription::scopeControlType, true);
}

void ZQ_View_WireIn::setWireColour(ZQ_Colour* colour)
{
    colours[slotWire] = colour;
}

void ZQ_View_WireIn::nextWireColour()
{
    colourIndex = WireSettings::nextColourIndex();
    // The Wireboss takes its own colour from the map until it has applied the map to every wire.
    if (std::optional<int32_t> mapped = wireColourMap && !sequenced ? mappedColour(*wireColourMap) : std::nullopt)
        colourIndex = WireSettings::colourIndexOf(*mapped);
    ZQ_Colour* colour = wireColourOf(colourIndex);
    if (source)
    {
        source->setWireColour(colour);
        setColourProperty(colourIndex);
    }
    else
        colours[slotWire] = colour;
}

void ZQ_View_WireIn::draw(ZQ_Context* context)
{
    if (context)
        WireSocketDrawing::drawSocket(*context, bounds, graphics[graphicPlug], colours[slotRing], colours[slotInner]);
}
