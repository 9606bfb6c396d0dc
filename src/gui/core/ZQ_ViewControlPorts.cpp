// The control base's parameter ports: connecting, the value paths between control and parameter,
// listener ports, re-targeting and keyboard value entry on port 0.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/core/NamedValueList.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t maxTyped = 10;
constexpr int32_t portKindMeter = 3;
constexpr int32_t kindData = 4;
constexpr int32_t kindReference = 5;
constexpr int32_t typeWordNoRefresh = 260;

// The type-ahead state that every control shares.
struct TypeAhead
{
    char text[16] = {};
    bool active = false;
};

TypeAhead& typeAhead()
{
    static TypeAhead state;
    return state;
}

void appendTyped(int32_t character)
{
    TypeAhead& typed = typeAhead();
    const size_t length = std::strlen(typed.text);
    if (length < size_t(maxTyped))
    {
        typed.text[length] = char(character);
        typed.text[length + 1] = '\0';
    }
}

bool isEnter(int32_t character)
{
    return character == 13 || character == 3;
}

bool takesKeys(const ZQ_ParameterInfo* info)
{
    return info && (info->kind() == 0 || info->kind() == 1) && !(info->flags & ZQ_PF_VOLATILE);
}

bool roundsToInteger(const ZQ_ParameterInfo* info)
{
    return info->kind() == 0 || info->kind() == kindReference;
}

ZQ_View_Interface* portBridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}
} // namespace

void ZQ_ViewControl::clearTypeAhead()
{
    typeAhead().active = false;
}

bool ZQ_ViewControl::portInRange(int32_t port, const char* accessor) const
{
    if (port >= 0 && port < numPorts) return true;
    ZQ_STD::logPrintf("ZQ_ViewControl::%s( %d ) exceeds port in %s", accessor, int(port), getName());
    return false;
}

ZQ_ControlPort* ZQ_ViewControl::findPort(const char* portName)
{
    if (!portName) return nullptr;
    for (int32_t i = 0; i < numPorts; ++i)
        if (ports[i].definition && std::strcmp(ports[i].definition->name, portName) == 0) return &ports[i];
    return nullptr;
}

int32_t ZQ_ViewControl::findListenerPort(const char* portName) const
{
    if (!portName || !listenerPortDefinitions) return -1;
    for (int32_t i = 0; i < numListenerPorts; ++i)
        if (std::strcmp(listenerPortDefinitions[i].name, portName) == 0) return i;
    return -1;
}

const ZQ_PortDefinition* ZQ_ViewControl::getListenerPortDefinition(int32_t index) const
{
    return listenerPortDefinitions && index >= 0 && index < numListenerPorts ? &listenerPortDefinitions[index]
                                                                             : nullptr;
}

const ZQ_ParameterInfo* ZQ_ViewControl::getParamInfo(int32_t port)
{
    return portInRange(port, "getParamInfo") ? ports[port].parameter : nullptr;
}

float ZQ_ViewControl::getMinValue(int32_t port)
{
    if (!portInRange(port, "getMinValue")) return 0.0f;
    return ports[port].parameter ? ports[port].parameter->minValue : 0.0f;
}

float ZQ_ViewControl::getMaxValue(int32_t port)
{
    if (!portInRange(port, "getMaxValue")) return 0.0f;
    return ports[port].parameter ? ports[port].parameter->maxValue : 1.0f;
}

float ZQ_ViewControl::getValue(int32_t port)
{
    if (!portInRange(port, "getValue")) return 0.0f;
    ZQ_ControlPort& record = ports[port];
    if (record.parameter && record.parameter->kind() == portKindMeter)
        if (const auto* current = static_cast<const float*>(getParameterValuePtr(port))) record.value = *current;
    return record.value;
}

const void* ZQ_ViewControl::getParameterValuePtr(int32_t port)
{
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    if (port < 0 || port >= numPorts || !ports[port].parameter || !bridge) return nullptr;
    return bridge->getParameterValuePtr(ports[port].parameter->ParamID);
}

void ZQ_ViewControl::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    if (port < 0 || port >= numPorts || !bridge) return;
    ZQ_ControlPort& record = ports[port];
    if (!parameter)
    {
        bridge->connect(&record, -1, false);
        record.parameter = nullptr;
        return;
    }
    const ZQ_PortDefinition* definition = record.definition;
    const bool accepted = definition && definition->types &&
                          std::find(definition->types, definition->types + definition->numTypes, parameter->type) !=
                              definition->types + definition->numTypes;
    if (!accepted)
    {
        std::printf("trying to connect wrong parameter type! %s %d %s\n", getName(), int(port), parameter->name);
        return;
    }
    bridge->connect(&record, -1, false);
    record.owner = this;
    record.parameter = parameter;
    if (parameter->kind() != portKindMeter && !bridge->connect(&record, parameter->ParamID, true))
    {
        ZQ_STD::logPrintf("Error: ZQ_ViewControl::connectParameterPort failed to connect the parameter, will "
                          "simply return. param: %s",
                          parameter->name);
        return;
    }
    const int32_t kind = parameter->kind();
    if ((!record.valueToString || !record.valueToString->isValueToString()) && (kind == 1 || kind == 2) && viewMan)
        record.valueToString = viewMan->findValueToStringObject("generic");
    if (parameter->type != portKindMeter && parameter->type != typeWordNoRefresh)
        setParameterValue(port, bridge->getParameterValuePtr(parameter->ParamID));
    for (int32_t lower = 0; lower < port; ++lower)
        if (ports[lower].parameter) return;
    setLabelText(parameter->name);
}

void ZQ_ViewControl::connectParameter(const char* portName, const char* moduleName, const char* key,
                                      const char* valueStringName)
{
    ZQ_ControlPort* record = findPort(portName);
    if (!record)
    {
        ZQ_STD::logPrintf("ZQ_ViewControl::connectParameter wrong port!\n");
        return;
    }
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = bridge && moduleName && key ? bridge->findParameter(moduleName, key) : nullptr;
    if (!parameter)
    {
        ZQ_STD::logPrintf("ZQ_ViewControl::connectParameter no target -> '%s' '%s'!!!\n",
                          moduleName ? moduleName : "(null)", key ? key : "(null)");
        return;
    }
    if (valueStringName)
        if (ZQ_ValueToStringObject* formatter = viewMan->findValueToStringObject(valueStringName);
            formatter && formatter->isValueToString())
            record->valueToString = formatter;
    connectParameterPort(int32_t(record - ports), parameter);
}

void ZQ_ViewControl::reassignToModule(int32_t module, bool siblingsToo)
{
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    const ZQ_ModuleInfo* moduleInfo = bridge ? bridge->getModuleInfo(module) : nullptr;
    if (moduleInfo)
        for (int32_t port = 0; port < numPorts; ++port)
        {
            const ZQ_ParameterInfo* held = ports[port].parameter;
            const ZQ_ParameterInfo* target = held ? bridge->findParameter(moduleInfo->shortID, held->key) : nullptr;
            if (!target) continue;
            std::printf("%s port %d reassigned to %s:%s\n", getName(), int(port), moduleInfo->shortID, target->name);
            connectParameterPort(port, nullptr);
            connectParameterPort(port, target);
        }
    if (ZQ_ViewControl* child = getFirstChildControl()) child->reassignToModule(module, true);
    if (siblingsToo)
        if (ZQ_ViewControl* next = getNextControl()) next->reassignToModule(module, true);
}

void ZQ_ViewControl::retargetToOffset(int32_t baseIndex, int32_t offset)
{
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    if (!bridge) return;
    for (int32_t port = 0; port < numPorts; ++port)
    {
        ZQ_ControlPort& record = ports[port];
        if (!record.parameter || record.parameter->ParamID - record.parameterOffset != baseIndex ||
            record.parameterOffset == offset)
            continue;
        const int32_t index = baseIndex + offset;
        const ZQ_ParameterInfo* parameter = bridge->getParamInfo(index, false);
        if (!parameter) continue;
        record.parameterOffset = offset;
        bridge->connect(&record, index, true);
        record.parameter = parameter;
        setParameterValue(port, bridge->getParameterValuePtr(index));
    }
}

// The cached value is the parameter's own; controls that show positions map it through curve 1.
// Passing it through curve 0 here would move a skewed control each time the provider echoed a value.
void ZQ_ViewControl::setParameterValue(int32_t port, const void* value)
{
    if (port < 0 || port >= numPorts || !value) return;
    ZQ_ControlPort& record = ports[port];
    const float given = *static_cast<const float*>(value);
    if (const ZQ_ParameterInfo* info = record.parameter; info && info->kind() <= 2)
        record.value = info->kind() == 0 ? std::floor(given + 0.5f) : given;
    if (record.listenerCount != 0)
        broadcast(int32_t(flagControl), ZQ_Message_ListenedValue,
                  record.definition ? record.definition->portNumber : port, const_cast<void*>(value));
    redraw();
}

void ZQ_ViewControl::ParameterValueSet(int32_t port, const void* value)
{
    if (port < 0 || port >= numPorts || !value) return;
    const ZQ_ParameterInfo* info = ports[port].parameter;
    if (!info)
    {
        setParameterValue(port, value);
        return;
    }
    float sent = 0.0f;
    if (info->kind() != kindData)
    {
        sent = applySkew(port, 0, *static_cast<const float*>(value));
        if (roundsToInteger(info)) sent = std::floor(sent + 0.5f);
        value = &sent;
    }
    sendValueToParameter(port, value);
    takingOwnValue = true;
    setParameterValue(port, value);
    takingOwnValue = false;
}

void ZQ_ViewControl::sendValueToParameter(int32_t port, const void* value)
{
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    if (port < 0 || port >= numPorts || !ports[port].parameter || !bridge) return;
    bridge->view_setParameter(ports[port].parameter->ParamID, value);
    showValueStatus(port, value);
}

void ZQ_ViewControl::showValueStatus(int32_t port, const void* value)
{
    if (port < 0 || port >= numPorts || !value || !viewMan) return;
    const ZQ_ControlPort& record = ports[port];
    if (!record.parameter || !record.valueToString || viewMan->isParameterRefreshPending()) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = portBridgeOf(viewMan);
    status->module = bridge ? bridge->getModuleInfo(record.parameter->moduleID) : nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", record.parameter->name);
    status->text[0] = '\0';
    // The view manager answers the formatters' questions once it implements their context.
    record.valueToString->valueToString(dynamic_cast<ZQ_ValueToStringContext*>(viewMan), record.parameter, static_cast<const float*>(value), status->text,
                                        sizeof status->text);
    viewMan->setStatusInfoState(0, true);
}

float ZQ_ViewControl::applySkew(int32_t port, int32_t curve, float value)
{
    if (port < 0 || port >= numPorts || !ports[port].parameter) return value;
    const ZQ_ParameterInfo& info = *ports[port].parameter;
    const float skew = info.skew;
    const float b = std::fabs(skew);
    const float range = info.maxValue - info.minValue;
    float n = range != 0.0f ? std::clamp((value - info.minValue) / range, 0.0f, 1.0f) : 0.0f;
    // A skew of 0 or 1 has no curve of its own: the mapping stays linear.
    const float k = curve == 0 ? (b > 0.0f ? 1.0f / b : 0.0f) : (b < 1.0f ? 1.0f / (1.0f - b) : 0.0f);
    const float d = k != 0.0f ? 1.0f - k : -1.0f;
    auto bend = [d](float e) { return e / (d * (e - 1.0f) + e); };
    if (skew >= 0.0f)
        n = bend(n);
    else if (n > 0.5f)
        n = (bend(2.0f * n - 1.0f) + 1.0f) * 0.5f;
    else
        n = (1.0f - bend(1.0f - 2.0f * n)) * 0.5f;
    if (!std::isfinite(n)) n = 0.0f;
    float g = range != 0.0f ? info.minValue + n * range : info.minValue;
    if (roundsToInteger(&info)) g = std::floor(g + 0.5f);
    // Two decimals suit ranges of 1 and more; a narrower range would lose all its steps.
    if (std::fabs(range) < 1.0f) return g;
    return std::copysign(std::round(std::fabs(g) * 100.0f) * 0.01f, g);
}

void ZQ_ViewControl::changeListenerCount(int32_t port, bool add)
{
    if (port < 0 || port >= numPorts) return;
    ports[port].listenerCount += add ? 1 : -1;
}

void ZQ_ViewControl::showStatusValue()
{
    if (numPorts == 0 || !takesKeys(ports[0].parameter)) return;
    if (const void* current = getParameterValuePtr(0)) showValueStatus(0, current);
}

void ZQ_ViewControl::showTypedStatus(const char* title, const char* text)
{
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    status->module = nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", title);
    std::snprintf(status->text, sizeof status->text, "%s", text);
    viewMan->setStatusInfoState(0, true);
}

bool ZQ_ViewControl::keyDown(int32_t character, int32_t modifiers)
{
    TypeAhead& typed = typeAhead();
    if (!typed.active) typed.text[0] = '\0';
    typed.active = false;
    if (numPorts == 0 || !viewMan || !takesKeys(ports[0].parameter)) return false;
    const ZQ_ParameterInfo& parameter = *ports[0].parameter;
    if (parameter.kind() == 0)
        if (NamedValueList* list = getValueList(true)) return typeNamedValue(*list, character);
    return typeNumber(parameter, character, modifiers);
}

bool ZQ_ViewControl::typeNamedValue(NamedValueList& list, int32_t character)
{
    TypeAhead& typed = typeAhead();
    const ZQ_ParameterInfo& parameter = *ports[0].parameter;
    if (isEnter(character))
    {
        if (typed.text[0] == '\0') return false;
        const NamedValueListEntry* entry = list.findEntryByTyping(typed.text);
        typed.active = false;
        if (!entry) return true;
        const float value = std::clamp(float(entry->value), parameter.minValue, parameter.maxValue);
        ParameterValueSet(0, &value);
        return true;
    }
    if (character < 33 || character > 127) return false;
    ZQ_STD::logPrintf("oh the char!");
    const bool hadTyped = typed.text[0] != '\0';
    appendTyped(character);
    const NamedValueListEntry* entry = list.findEntryByTyping(typed.text);
    typed.active = true;
    ZQ_STD::logPrintf("%s", typed.text);
    if (!entry && hadTyped)
    {
        // A fresh search that starts with this key.
        typed.active = false;
        return keyDown(character, 0);
    }
    if (!entry) typed.active = false;
    showTypedStatus("Value", entry ? entry->label.c_str() : "?!?");
    redraw();
    return true;
}

bool ZQ_ViewControl::typeNumber(const ZQ_ParameterInfo& parameter, int32_t character, int32_t modifiers)
{
    TypeAhead& typed = typeAhead();
    if (character == '+' || character == '-')
    {
        const auto* current = static_cast<const float*>(getParameterValuePtr(0));
        if (!current)
        {
            ZQ_STD::logPrintf("value is NULL");
            return false;
        }
        const float step = (modifiers & modifierShift) && parameter.kind() == 1 ? 0.01f
                           : (modifiers & modifierControl)                      ? 10.0f
                                                                                : 1.0f;
        const float value = character == '+' ? std::min(*current + step, parameter.maxValue)
                                             : std::max(*current - step, parameter.minValue);
        ParameterValueSet(0, &value);
        return true;
    }
    if ((character >= '0' && character <= '9') || character == '.')
    {
        appendTyped(character);
        typed.active = true;
        ZQ_STD::logPrintf("%s", typed.text);
        showTypedStatus("Number", typed.text);
        return true;
    }
    if (isEnter(character) && typed.text[0] != '\0')
    {
        float value = 0.0f;
        if (parameter.kind() == 0)
        {
            int32_t whole = 0;
            ZQ_STD::SScanf(typed.text, "%d", &whole);
            value = float(whole);
        }
        else
            ZQ_STD::SScanf(typed.text, "%f", &value);
        value = std::clamp(value, parameter.minValue, parameter.maxValue);
        ParameterValueSet(0, &value);
        return true;
    }
    return false;
}
