#include "gui/controls/ZQ_View_Display.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_TextControlEdits.h"
#include "gui/core/NamedValueList.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t displayIntegerTypes[] = {ZQ_PARAM_INTEGER, ZQ_PARAM_REFERENCE};
constexpr int32_t displayMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t displayTargetTypes[] = {ZQ_PARAM_FLOAT, 1540};
constexpr ZQ_PortDefinition displayPorts[] = {{0, "integer", 2, displayIntegerTypes},
                                              {1, "meter", 1, displayMeterTypes},
                                              {2, "target", 2, displayTargetTypes}};
constexpr char displayColours[4][32] = {"Background", "Border", "Text", "TextInactive"};
constexpr char displayGraphics[2][32] = {"DisplayBackground", "DisplayValue"};
constexpr char dragModeNames[][ZQ_ViewProperty::nameSize] = {"auto", "force drag", "force menu", ""};
constexpr uint32_t commandFlag = 0x80000000u;
constexpr uint32_t checkedItem = ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked;
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t commandAttachPane = 16;
constexpr float menuRangeLimit = 40.0f;
constexpr float dragRangeLimit = 49.0f;
constexpr int32_t sourceSelectorMenuLimit = 10;

using ZQ_STD::same;

int32_t itemCode(int32_t index, int32_t command)
{
    return int32_t(uint32_t(index) << 16) | command;
}

// The value v is allowed by the parameter's mask (every value without one).
bool maskAllows(const ZQ_ParameterInfo& parameter, int32_t v)
{
    if (!parameter.hasSourceMask) return true;
    if (v < 0 || v >= 128) return false;
    return (parameter.sourceMask[v >> 5] >> (v & 31)) & 1u;
}
} // namespace

ZQ_ViewControl* ZQ_View_Display::beamTarget = nullptr;
ZQ_Rect ZQ_View_Display::beamRect;

void ZQ_View_Display::resetBeam()
{
    beamTarget = nullptr;
    beamRect = {};
}

using Place = ZQ_Property::Place;
using Match = ZQ_Property::Match;

const ZQ_PropertyRow ZQ_View_Display::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_Display::menuUpsideDown>("Value Menu upside down", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Display::sortMenu>("Sort Menu alphabetically", 0, 1, 0, 1),
    ZQ_Property::line<&ZQ_View_Display::readClientPane, &ZQ_View_Display::writeClientPane>("clientpane",
                                                                                          Place::afterRecords),
    ZQ_Property::flag<&ZQ_View_Display::iterate>("iterate", Place::afterRecords, "yes", nullptr, Match::anyLine)
        .withId(1),
    ZQ_Property::flag<&ZQ_View_Display::invisibleDefault>("invisibleDefault", Place::afterRecords, "yes", nullptr,
                                                          Match::anyLine)
        .withId(1),
    ZQ_Property::number<&ZQ_View_Display::normedMouseTravel>("normedMouseTravel", Place::afterRecords, "%i")
        .unless(0)
        .zeroUnlessScanned()
        .published(0, 100, 0, 1),
    ZQ_Property::record<&ZQ_View_Display::inactiveValue>("inactiveValue", -100, 100, 0, 1),
    ZQ_Property::record<&ZQ_View_Display::onOffFeedback>("only On-Off Feedback", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Display::dragMode>("Drag Mode", 0, 2, 0, 1, dragModeNames),
    ZQ_Property::flag<&ZQ_View_Display::dragMode, dragForce>("forceDrag", Place::none, nullptr, nullptr,
                                                             Match::anyLine),
    ZQ_Property::include(ZQ_TextControlEdits::displayFontLines),
};

const ZQ_ControlDescription ZQ_View_Display::description =
    ZQ_ControlDescription("Display", 64, 12, 0x1100)
        .withPorts(displayPorts)
        .withColours(displayColours)
        .withGraphics(displayGraphics)
        .withProperties(propertyRows)
        .withWheel();

ZQ_View_Display::~ZQ_View_Display()
{
    if (beamTarget == this) beamTarget = nullptr;
    if (viewMan && beamDragging) viewMan->setOverlayControl(this, false, 0);
}

const ZQ_ParameterInfo* ZQ_View_Display::integerParameter()
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    return p && p->kind() == ZQ_PARAM_INTEGER ? p : nullptr;
}

const ZQ_ParameterInfo* ZQ_View_Display::referenceParameter()
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    return p && p->kind() == ZQ_PARAM_REFERENCE ? p : nullptr;
}

void ZQ_View_Display::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portInteger && parameter)
    {
        valueNames.clear();
        valueList = nullptr;
        if (parameter->kind() == ZQ_PARAM_INTEGER)
        {
            minValue = parameter->minValue;
            maxValue = parameter->maxValue;
            defaultValue = parameter->defaultValue;
        }
        if (parameter->kind() != ZQ_PARAM_REFERENCE) buildValueNames(*parameter);
    }
    else if (port == portMeter && parameter)
    {
        meterMin = parameter->minValue;
        meterMax = parameter->maxValue;
        meterValue = 0.0f;
        setTimerActive(true);
    }
    ZQ_FontControl::connectParameterPort(port, parameter);
}

void ZQ_View_Display::buildValueNames(const ZQ_ParameterInfo& parameter)
{
    const char* listName = nullptr;
    if ((parameter.flags & ZQ_PF_MOD_SOURCE) && parameter.maxValue > sourceSelectorMenuLimit)
        listName = "ModulationMenu";
    else if (parameter.flags2 & valueListFlag)
        listName = parameter.key;
    if (listName)
    {
        // A long source list or a named list is always chosen from the menu.
        dragMode = dragForceMenu;
        valueList = viewMan ? viewMan->findNamedValueList(listName) : nullptr;
        if (valueList) return;
    }
    valueNames.build(viewMan, parameter);
}

const char* ZQ_View_Display::listLabel(int32_t at) const
{
    if (!valueList) return nullptr;
    for (const NamedValueListEntry& entry : valueList->getEntries())
        if (entry.value == at) return entry.label.c_str();
    return nullptr;
}

bool ZQ_View_Display::allowsValue(int32_t v) const
{
    const ZQ_ParameterInfo* p = ports[portInteger].parameter;
    return !p || maskAllows(*p, v);
}

void ZQ_View_Display::setParameterValue(int32_t port, const void* newValue)
{
    ZQ_FontControl::setParameterValue(port, newValue);
    if (port != portInteger || !newValue) return;
    value = *static_cast<const float*>(newValue);
    showClientLayer(int32_t(value - minValue + 0.5f));
}

void ZQ_View_Display::showClientLayer(int32_t index)
{
    if (!clientPane || index < 0 || index >= clientPane->getNumLayers() || index == clientPane->getCurrentLayer())
        return;
    clientPane->selectLayer(index);
    broadcast(0, ZQ_Message_MidiAssignChanged, 0, nullptr);
}

std::string ZQ_View_Display::referenceText(int32_t index)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (index == -1) return "none";
    const ZQ_ParameterInfo* target =
        bridge && index >= 0 && index < bridge->getNumAllParameters() ? bridge->getParamInfo(index, false) : nullptr;
    const ZQ_ModuleInfo* module = target ? bridge->getModuleInfo(target->moduleID) : nullptr;
    if (!module) return {};
    return targetText(module, *target);
}

std::string ZQ_View_Display::valueText()
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    if (const char* entry = valueNames.at(value, minValue)) return entry;
    if (valueList)
    {
        const char* label = listLabel(int32_t(roundHalfUp(value)));
        return label ? label : "";
    }
    if (p && p->kind() == ZQ_PARAM_REFERENCE) return referenceText(int32_t(roundHalfUp(value)));
    return {};
}

void ZQ_View_Display::ParameterValueSet(int32_t port, const void* newValue)
{
    ZQ_FontControl::ParameterValueSet(port, newValue);
    if (port == portInteger) showValueText();
}

void ZQ_View_Display::showValueText()
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    if (!p || !viewMan) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    status->module = bridge ? bridge->getModuleInfo(p->moduleID) : nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", p->name);
    const float shown = roundHalfUp(value);
    if (const char* entry = valueNames.at(shown, minValue))
        std::snprintf(status->text, sizeof status->text, "%s", entry);
    else if (valueList)
    {
        // A value without entry leaves the text as it was.
        if (const char* label = listLabel(int32_t(shown)))
            std::snprintf(status->text, sizeof status->text, "%s", label);
    }
    else if (p->kind() == ZQ_PARAM_REFERENCE)
        std::snprintf(status->text, sizeof status->text, "%s", referenceText(int32_t(shown)).c_str());
    else
        std::snprintf(status->text, sizeof status->text, "%d", int32_t(shown));
    viewMan->setStatusInfoState(0, true);
}

bool ZQ_View_Display::mouseEnter(ZQ_Point, ZQ_Point)
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    if (p && (p->flags & ZQ_PF_HIDDEN)) return false;
    showValueText();
    return true;
}

int32_t ZQ_View_Display::buildValueMenu()
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    if (!p || !viewMan) return 0;
    const int32_t current = int32_t(roundHalfUp(value));
    const uint32_t currentFlags = (p->flags & commandFlag) ? ZQ_Menu::flagCheckable : checkedItem;
    int32_t checked = 0;
    auto addValue = [&](int32_t v, const char* text)
    {
        const bool isCurrent = v == current;
        const int32_t item = viewMan->addMenuItem(0, itemCode(v - int32_t(minValue), commandChooseValue), text,
                                                  nullptr, isCurrent ? currentFlags : ZQ_Menu::flagCheckable,
                                                  nullptr);
        if (isCurrent && currentFlags == checkedItem) checked = item;
    };
    const int32_t count = valueNames.size();
    for (int32_t n = 0; n < count; ++n)
    {
        const int32_t i = menuUpsideDown ? count - 1 - n : n;
        const int32_t v = int32_t(minValue) + i;
        if (same(valueNames.atStep(i), "#hidden") || !maskAllows(*p, v)) continue;
        addValue(v, valueNames.atStep(i));
    }
    if (valueList)
        for (const NamedValueListEntry& entry : valueList->getEntries())
        {
            if (entry.label == "#hidden") continue;
            if (entry.label == "-")
            {
                viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
                continue;
            }
            const int32_t v = entry.label == "default" ? int32_t(p->defaultValue) : entry.value;
            if (!maskAllows(*p, v) || float(v) < minValue || float(v) > maxValue) continue;
            addValue(v, entry.label.c_str());
        }
    return checked;
}

bool ZQ_View_Display::mouseDown(ZQ_Point point, int32_t modifiers)
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    if (!p || p->minValue == p->maxValue || !viewMan) return false;
    const bool reference = p->kind() == ZQ_PARAM_REFERENCE;
    if (modifiers & modifierSecondary)
    {
        if (reference) buildTargetMenu(point);
        else if (p->kind() == ZQ_PARAM_INTEGER) openContextMenu(point);
        return false;
    }
    if (reference)
    {
        beginBeam(point);
        return true;
    }
    if (p->kind() != ZQ_PARAM_INTEGER) return false;
    const float range = maxValue - minValue;
    if (iterate)
    {
        float next = value + 1.0f;
        if (next > maxValue) next = minValue;
        sendValue(next);
        return true;
    }
    if ((range > dragRangeLimit && dragMode == dragAuto) || dragMode == dragForce)
    {
        anchor = point;
        dragArmed = true;
        return true;
    }
    openValueMenu(point);
    return false;
}

void ZQ_View_Display::openContextMenu(ZQ_Point point)
{
    viewMan->beginMenu(this, point, 0);
    int32_t checked = 0;
    if (iterate || maxValue - minValue < menuRangeLimit)
    {
        checked = buildValueMenu();
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    }
    if (sortMenu) viewMan->sortMenus();
    buildMidiLearnMenu(0);
    viewMan->showMenu(checked, 0);
}

void ZQ_View_Display::openValueMenu(ZQ_Point point)
{
    viewMan->beginMenu(this, point, 0);
    const int32_t checked = buildValueMenu();
    if (sortMenu) viewMan->sortMenus();
    viewMan->showMenu(checked, 0);
}

void ZQ_View_Display::sendValue(float newValue)
{
    ParameterValueSet(portInteger, &newValue);
}

void ZQ_View_Display::mouseDrag(ZQ_Point point, int32_t)
{
    if (beamDragging)
    {
        dragBeam(point);
        return;
    }
    if (dragArmed)
    {
        float delta = point.y - anchor.y;
        ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
        if (normedMouseTravel > 0 && root && root->getBounds().h > 0.0f)
            delta = delta / (float(normedMouseTravel) * 0.01f * root->getBounds().h) * (maxValue - minValue);
        if (std::fabs(delta) < 1.0f) return;
        anchor = point;
        sendValue(std::clamp(value - delta, minValue, maxValue));
        return;
    }
    if (iterate) paintTo(point);
}

void ZQ_View_Display::paintTo(ZQ_Point point)
{
    ZQ_ViewControl* parent = getParentControl();
    ZQ_ViewControl* first = parent ? parent->getFirstChildControl() : nullptr;
    ZQ_ViewControl* under = first ? first->getControlInPoint(point, false, nullptr) : nullptr;
    if (!under || under == this || under->getParentControl() != parent) return;
    if (under->getBounds().w != bounds.w || under->getBounds().h != bounds.h) return;
    const ZQ_ParameterInfo* mine = getParamInfo(portInteger);
    const ZQ_ParameterInfo* theirs = under->getNumPorts() > 0 ? under->getParamInfo(0) : nullptr;
    if (!mine || !theirs || theirs->minValue != mine->minValue || theirs->maxValue != mine->maxValue) return;
    if (theirs->key[0] != mine->key[0]) return;
    const float painted = value;
    under->ParameterValueSet(0, &painted);
}

void ZQ_View_Display::mouseUp(ZQ_Point)
{
    if (beamDragging) endBeam();
}

void ZQ_View_Display::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (!integerParameter()) return;
    if (iterate)
    {
        float next = roundHalfUp(value) + 1.0f;
        if (next > maxValue) next = minValue;
        sendValue(next);
    }
    if (dragArmed) sendValue(roundHalfUp(defaultValue));
}

int32_t ZQ_View_Display::wheelTarget(int32_t current, int32_t amount)
{
    if (valueList)
    {
        const auto& entries = valueList->getEntries();
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [&](const NamedValueListEntry& e) { return e.value == current; });
        if (at == entries.end()) return current;
        ptrdiff_t i = at - entries.begin();
        while (true)
        {
            if (amount > 0)
            {
                do ++i;
                while (i < ptrdiff_t(entries.size()) && entries[size_t(i)].value < 0);
                if (i >= ptrdiff_t(entries.size())) return current;
            }
            else
            {
                do --i;
                while (i >= 0 && entries[size_t(i)].value < 0);
                if (i < 0) return current;
            }
            if (allowsValue(entries[size_t(i)].value)) return entries[size_t(i)].value;
        }
    }
    if (amount == 0) return current;
    const int32_t step = std::clamp(amount, -1, 1);
    int32_t v = current;
    do
    {
        v += step;
        if (!allowsValue(v) && ((step > 0 && float(v) >= maxValue) || (step < 0 && float(v) <= minValue)))
            return current;
    } while (!allowsValue(v));
    return v;
}

void ZQ_View_Display::mouseWheel(int32_t amount, int32_t)
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    if (viewMan && p && !viewMan->isParameterUndoPending())
    {
        viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", p, this));
        viewMan->setParameterUndoPending(true);
    }
    if (!p || (p->flags & commandFlag) || p->kind() != ZQ_PARAM_INTEGER) return;
    const int32_t current = int32_t(roundHalfUp(value));
    const float next = std::clamp(float(wheelTarget(current, amount)), minValue, maxValue);
    if (next != float(current)) sendValue(next);
}

void ZQ_View_Display::timer()
{
    const ZQ_ParameterInfo* meter = getParamInfo(portMeter);
    if (!meter || !isVisible()) return;
    const auto* current = static_cast<const float*>(getParameterValuePtr(portMeter));
    if (!current || *current == meterValue) return;
    meterValue = *current;
    redraw();
}

bool ZQ_View_Display::chooseValue(int32_t index, const ZQ_MenuEntry& entry)
{
    const ZQ_ParameterInfo* own = getParamInfo(portInteger);
    const auto* alien = static_cast<const ZQ_ParameterInfo*>(entry.userData);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    float v = float(index);
    if (alien && alien != own)
    {
        ZQ_STD::logPrintf("Display sets alien parameter!");
        v += alien->minValue;
        if (alien->kind() == ZQ_PARAM_BINARY)
        {
            ZQ_STD::logPrintf("ALERT! InfoDisplay sets value for unknown parameter (nullptr or complex)");
            return true;
        }
        ZQ_STD::logPrintf("InfoDisplay sets alien parameter value %d for %s", int32_t(v), alien->name);
        if (bridge) bridge->view_setParameter(alien->ParamID, &v);
        redraw();
        return true;
    }
    if (!own) return true;
    if (own->kind() == ZQ_PARAM_INTEGER) v += minValue;
    if (own->kind() == ZQ_PARAM_REFERENCE && v <= 0.0f) resetMatrixSlotDefaults();
    v = roundHalfUp(v);
    if (v != value || (own->flags & commandFlag))
    {
        ZQ_STD::logPrintf("ZQ_View_Display::ParameterValueSet ( 0, &inValue ); %f", double(v));
        sendValue(v);
    }
    showClientLayer(index);
    return true;
}

bool ZQ_View_Display::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = int32_t(int16_t(uint32_t(entry->value) >> 16));
    if (menuType == 0)
    {
        if (command == commandChooseValue) return chooseValue(index, *entry);
        if (command == commandControlSpecific && viewMan)
            if (const ZQ_ParameterInfo* p = getParamInfo(portInteger))
            {
                if (index == 200) viewMan->startMidiLearn(p->ParamID);
                if (index == 201) viewMan->removeMidiAssign(p->ParamID);
            }
    }
    else if (menuType == ZQ_ViewMan::editMenuType)
    {
        if (command == commandControlSpecific && (index == 1 || index == 2))
        {
            bool& flag = index == 1 ? iterate : invisibleDefault;
            flag = !flag;
            redraw();
            return true;
        }
        if (command == commandAttachPane)
        {
            clientPane = static_cast<ZQ_ViewControl*>(entry->userData);
            redraw();
            return true;
        }
    }
    return ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_Display::buildEditMenu(ZQ_Point point, bool standalone)
{
    if (!viewMan) return false;
    if (standalone)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_FontControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    const int32_t panes = viewMan->addSubMenu(0, "Attach Pane", nullptr, false);
    if (ZQ_ViewControl* root = viewMan->getRootControl())
        root->broadcast(0, ZQ_Message_ListLayeredContainers, panes, clientPane);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, itemCode(1, commandControlSpecific), "iterate", nullptr,
                         iterate ? checkedItem : ZQ_Menu::flagCheckable, nullptr);
    viewMan->addMenuItem(0, itemCode(2, commandControlSpecific), "invisible Default", nullptr,
                         invisibleDefault ? checkedItem : ZQ_Menu::flagCheckable, nullptr);
    return standalone ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_Display::draw(ZQ_Context* context)
{
    if (!context) return;
    if (invisibleDefault && roundHalfUp(value) == defaultValue) return;
    context->setFont(font);
    context->setFontSize(fontSize);
    ZQ_ControlDrawing::drawDisplayFrame(*context, graphics[slotDisplayBackground], colours[slotBackground],
                                        colours[slotBorder], bounds);
    if (ZQ_Graphic* shown = graphics[slotDisplayValue])
    {
        float frame = getParamInfo(portMeter) ? ZQ_ControlDrawing::fractionOf(meterValue, meterMin, meterMax)
                                              : ZQ_ControlDrawing::fractionOf(value, minValue, maxValue);
        if (onOffFeedback) frame = roundHalfUp(value) == defaultValue ? 0.0f : 1.0f;
        shown->drawSimple(*context, bounds, frame);
        return;
    }
    if (onOffFeedback) return;
    ZQ_Colour* textColour = colours[slotText];
    if (value == float(inactiveValue) && colours[slotTextInactive]) textColour = colours[slotTextInactive];
    if (textColour)
        context->setPaintColour(textColour);
    else
        context->setColourRGBA(0x000000FFu);
    const std::string text = valueText();
    if (text.empty()) return;
    const ZQ_Rect textRect = {bounds.x, bounds.y + fontVOffset, bounds.w, bounds.h};
    context->drawText(text.c_str(), textRect, fontAlignment, fontVAlignment);
}

void ZQ_View_Display::copyAttributesTo(ZQ_ViewControl* clone)
{
    ZQ_FontControl::copyAttributesTo(clone);
    auto* made = dynamic_cast<ZQ_View_Display*>(clone);
    if (!made) return;
    made->iterate = iterate;
    made->dragMode = dragMode;
    made->invisibleDefault = invisibleDefault;
    made->menuUpsideDown = menuUpsideDown;
    made->sortMenu = sortMenu;
    made->onOffFeedback = onOffFeedback;
}

void ZQ_View_Display::readClientPane(const ZQ_PropertyLine& line)
{
    if (!line.value) return;
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    clientPane = root ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, line.value)) : nullptr;
    if (!clientPane)
        std::printf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), line.value);
    else if (getParamInfo(portInteger))
        showClientLayer(int32_t(value - minValue + 0.5f));
}

void ZQ_View_Display::writeClientPane(ZQ_PropertyWriter& out) const
{
    out.reference("clientpane", 1, clientPane);
}
