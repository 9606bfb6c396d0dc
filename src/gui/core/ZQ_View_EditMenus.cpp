#include "gui/core/ZQ_View_EditMenus.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/editing/ZQ_ControlEditMenu.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr char slotNames[4][32] = {"Background", "Border", "Text", "HiLite"};
// The named colour each component field writes its text in.
constexpr const char* componentTextColours[8] = {"trans red",   "trans green", "trans blue", "trans black",
                                                 "trans white", "green",       "orange",     "trans white"};
constexpr uint32_t opaqueBlack = 0x000000FFu;
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
constexpr float markerWidth = 3.0f;

// The target's commands of the field's menus.
constexpr int32_t commandGraphic = 4;
constexpr int32_t commandConnect = 6;
constexpr int32_t commandSelectModule = 7;
constexpr int32_t commandColour = 18;
constexpr int32_t entryCopy = 1;
constexpr int32_t entryPaste = 2;

// The RGBA one component field copied last, for any field to paste.
struct CopiedColour
{
    float rgba[4] = {};
    bool filled = false;
};
CopiedColour copiedColour;

using ZQ_Menu::code;
using ZQ_Menu::tickedWhen;

void copyText(char* to, size_t capacity, const char* from)
{
    if (capacity == 0) return;
    std::snprintf(to, capacity, "%s", from ? from : "");
}
} // namespace

ZQ_View_EditMenus::ZQ_View_EditMenus(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    setupControl(0, 0, nullptr, 0, nullptr, 4, slotNames, 0, nullptr, true);
    acceptsWheel = true;
    char ownName[nameSize];
    std::snprintf(ownName, sizeof ownName, "EditMenus %d", int(id));
    setName(ownName);
}

ZQ_ViewControl* ZQ_View_EditMenus::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_EditMenus(viewMan, bounds);
}

bool ZQ_View_EditMenus::isColourCopied()
{
    return copiedColour.filled;
}

void ZQ_View_EditMenus::clearCopiedColour()
{
    copiedColour = CopiedColour{};
}

ZQ_ViewControl* ZQ_View_EditMenus::targetControl() const
{
    return dynamic_cast<ZQ_ViewControl*>(target);
}

void ZQ_View_EditMenus::clearBinding(int32_t newKind, ZQ_GuiObject* newTarget)
{
    kind = newKind;
    target = newTarget;
    index = 0;
    intVariable = nullptr;
    textVariable = nullptr;
    textCapacity = textSize;
    shownValue = 0;
    minimum = 0;
    maximum = 16;
    optionNames = nullptr;
    text[0] = '\0';
    colour = nullptr;
    component = componentRed;
    record = ZQ_ViewProperty{};
    shownSlotObject = nullptr;
}

void ZQ_View_EditMenus::setLabelIfGiven(const char* label)
{
    if (label) setLabelText(label);
}

void ZQ_View_EditMenus::bindInt(ZQ_GuiObject* newTarget, const char* label, int32_t* variable,
                                const char (*names)[optionNameSize], int32_t low, int32_t high)
{
    clearBinding(kindInteger, newTarget);
    intVariable = variable;
    optionNames = names;
    minimum = low;
    maximum = high;
    shownValue = variable ? *variable : 0;
    setLabelIfGiven(label);
    redraw();
}

void ZQ_View_EditMenus::bindColourSlot(ZQ_ViewControl* newTarget, int32_t slot)
{
    bindSlot(kindColourSlot, newTarget, slot, "no colour object");
}

void ZQ_View_EditMenus::bindGraphicSlot(ZQ_ViewControl* newTarget, int32_t slot)
{
    bindSlot(kindGraphicSlot, newTarget, slot, "no graphic object");
}

void ZQ_View_EditMenus::bindSlot(int32_t slotKind, ZQ_ViewControl* newTarget, int32_t slot, const char* withoutTarget)
{
    clearBinding(slotKind, newTarget);
    index = slot;
    updateText();
    if (!newTarget)
        copyText(text, sizeof text, withoutTarget);
    else if (!text[0])
        copyText(text, sizeof text, "n/a");
    redraw();
}

void ZQ_View_EditMenus::bindParameterPort(ZQ_ViewControl* newTarget, int32_t port)
{
    clearBinding(kindParameterPort, newTarget);
    index = port;
    const ZQ_ControlPort* bound = newTarget ? newTarget->getPort(port) : nullptr;
    const ZQ_ParameterInfo* parameter = bound ? bound->parameter : nullptr;
    const bool hasPorts = newTarget && newTarget->getNumPorts() > 0;
    copyText(text, sizeof text, !hasPorts ? "no parameters" : parameter ? parameter->name : "n/a");
    shownSlotObject = parameter;
    redraw();
}

void ZQ_View_EditMenus::bindString(ZQ_GuiObject* newTarget, char* variable, int32_t capacity, const char* label)
{
    clearBinding(kindText, newTarget);
    textVariable = variable;
    textCapacity = std::max(capacity, 0);
    updateText();
    setLabelIfGiven(label);
    redraw();
}

void ZQ_View_EditMenus::bindColourComponent(ZQ_GuiObject* newTarget, ZQ_Colour* bound, int32_t which)
{
    clearBinding(kindColourComponent, newTarget);
    colour = bound;
    component = std::clamp(which, int32_t(componentRed), int32_t(componentValue));
    if (ZQ_Colour* named = viewMan ? viewMan->findColour(componentTextColours[component]) : nullptr)
        colours[slotText] = named;
    if (colour && isHsvComponent()) colour->updateHSV();
    maximum = componentMaximum();
    shownValue = componentShownValue();
    redraw();
}

void ZQ_View_EditMenus::bindLayer(ZQ_ViewControl* newTarget, int32_t layer)
{
    clearBinding(kindLayer, newTarget);
    index = layer;
    redraw();
}

void ZQ_View_EditMenus::bindProperty(ZQ_GuiObject* newTarget, const ZQ_ViewProperty& bound)
{
    switch (bound.type)
    {
    case ZQ_ViewProperty::typeInt:
        bindInt(newTarget, bound.name, static_cast<int32_t*>(bound.value), bound.enumerationNames,
                int32_t(bound.minimum), int32_t(bound.maximum));
        break;
    case ZQ_ViewProperty::typeText:
        bindString(newTarget, static_cast<char*>(bound.value), int32_t(bound.capacity), bound.name);
        break;
    default:
        clearBinding(kindProperty, newTarget);
        optionNames = bound.enumerationNames;
        minimum = int32_t(bound.minimum);
        maximum = int32_t(bound.maximum);
        setLabelIfGiven(bound.name);
        redraw();
        break;
    }
    record = bound;
}

const void* ZQ_View_EditMenus::currentSlotObject() const
{
    const ZQ_ViewControl* control = targetControl();
    if (!control) return nullptr;
    switch (kind)
    {
    case kindColourSlot:
        return control->getColour(index);
    case kindGraphicSlot:
        return control->getGraphic(index);
    case kindParameterPort:
    {
        const ZQ_ControlPort* port = const_cast<ZQ_ViewControl*>(control)->getPort(index);
        return port ? port->parameter : nullptr;
    }
    default:
        return nullptr;
    }
}

void ZQ_View_EditMenus::updateText()
{
    text[0] = '\0';
    switch (kind)
    {
    case kindColourSlot:
    case kindGraphicSlot:
        if (const ZQ_ViewControl* control = targetControl())
        {
            const ZQ_GuiObject* item = kind == kindColourSlot
                                           ? static_cast<const ZQ_GuiObject*>(control->getColour(index))
                                           : static_cast<const ZQ_GuiObject*>(control->getGraphic(index));
            if (item) copyText(text, sizeof text, item->getName());
        }
        break;
    case kindParameterPort:
        if (const auto* parameter = static_cast<const ZQ_ParameterInfo*>(currentSlotObject()))
        {
            ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
            const ZQ_ModuleInfo* module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
            // Cut to the field's text.
            const std::string shown = std::string(module ? module->displayName : "") + ": " + parameter->name;
            copyText(text, sizeof text, shown.c_str());
        }
        break;
    case kindText:
        if (textVariable)
            std::snprintf(text, sizeof text, "%.*s", int(std::min<int32_t>(textCapacity, textSize - 1)), textVariable);
        break;
    default:
        break;
    }
    shownSlotObject = currentSlotObject();
}

float ZQ_View_EditMenus::currentComponent() const
{
    if (!colour) return 0.0f;
    switch (component)
    {
    case componentRed: return colour->getRed();
    case componentGreen: return colour->getGreen();
    case componentBlue: return colour->getBlue();
    case componentAlpha: return colour->getAlpha();
    case componentLocation: return colour->getLocation();
    case componentHue: return colour->getHue();
    case componentSaturation: return colour->getSaturation();
    default: return colour->getValue();
    }
}

int32_t ZQ_View_EditMenus::componentShownValue() const
{
    const float value = currentComponent();
    if (component == componentHue) return int32_t(std::lround(value));
    return int32_t(std::floor(value * 255.0f + 0.5f));
}

void ZQ_View_EditMenus::storeComponent(float value)
{
    const float r = colour->getRed(), g = colour->getGreen(), b = colour->getBlue(), a = colour->getAlpha();
    const float h = colour->getHue(), s = colour->getSaturation(), v = colour->getValue();
    switch (component)
    {
    case componentRed: colour->setRGBAFloat(value, g, b, a); break;
    case componentGreen: colour->setRGBAFloat(r, value, b, a); break;
    case componentBlue: colour->setRGBAFloat(r, g, value, a); break;
    case componentAlpha: colour->setRGBAFloat(r, g, b, value); break;
    case componentLocation: colour->setLocation(value); break;
    case componentHue: colour->setHSV(value, s, v); break;
    case componentSaturation: colour->setHSV(h, value, v); break;
    default: colour->setHSV(h, s, value); break;
    }
    if (isHsvComponent()) colour->updateRGB();
}

void ZQ_View_EditMenus::notifyTarget()
{
    if (target) target->receiveMessage(this, ZQ_Message_ValueChanged, 0, nullptr);
}

void ZQ_View_EditMenus::applyValue()
{
    ZQ_ViewControl* control = targetControl();
    switch (kind)
    {
    case kindInteger:
        shownValue = std::clamp(shownValue, minimum, std::max(minimum, maximum));
        if (intVariable && *intVariable != shownValue)
        {
            *intVariable = shownValue;
            redraw();
        }
        if (control) control->redraw();
        break;
    case kindColourComponent:
    {
        shownValue = std::clamp(shownValue, 0, maximum);
        const float value = component == componentHue ? float(shownValue) : float(shownValue) / 255.0f;
        if (colour && value != currentComponent())
        {
            storeComponent(value);
            redraw();
        }
        break;
    }
    case kindProperty:
        if (control) control->redraw();
        break;
    default:
        break;
    }
    notifyTarget();
    redraw();
}

const char* ZQ_View_EditMenus::optionName(int32_t value) const
{
    if (!optionNames || value < minimum || value > maximum) return nullptr;
    // Tables of enumeration records end early with an empty name.
    for (int32_t i = 0; i <= value - minimum; ++i)
        if (optionNames[i][0] == '\0') return nullptr;
    return optionNames[value - minimum];
}

int32_t ZQ_View_EditMenus::buildOptionMenu(int32_t menu)
{
    int32_t ticked = 0;
    for (int32_t value = minimum; value <= maximum; ++value)
    {
        const char* name = optionName(value);
        if (!name) break;
        viewMan->addMenuItem(menu, code(commandOption, value), name, nullptr, tickedWhen(value == shownValue), nullptr);
        if (value == shownValue) ticked = code(commandOption, value);
    }
    return ticked;
}

void ZQ_View_EditMenus::timer()
{
    if (!isVisible()) return;
    switch (kind)
    {
    case kindInteger:
        if (intVariable && *intVariable != shownValue)
        {
            shownValue = *intVariable;
            redraw();
        }
        break;
    case kindColourSlot:
    case kindGraphicSlot:
    case kindParameterPort:
        if (currentSlotObject() != shownSlotObject)
        {
            updateText();
            redraw();
        }
        break;
    case kindText:
        if (textVariable && std::strncmp(textVariable, text, size_t(textSize - 1)) != 0)
        {
            updateText();
            redraw();
        }
        break;
    case kindColourComponent:
        if (const int32_t now = componentShownValue(); now != shownValue)
        {
            shownValue = now;
            redraw();
        }
        break;
    default:
        break;
    }
}

bool ZQ_View_EditMenus::mouseDown(ZQ_Point point, int32_t modifiers)
{
    switch (kind)
    {
    case kindInteger:
        if (minimum == 0 && maximum == 1)
        {
            shownValue = shownValue == 0 ? 1 : 0;
            applyValue();
            return false;
        }
        if (optionNames)
        {
            openOptionMenu(point);
            return false;
        }
        anchor = point;
        return true;
    case kindColourSlot:
        openTargetColourMenu(point);
        return false;
    case kindGraphicSlot:
        openTargetGraphicMenu(point);
        return false;
    case kindParameterPort:
        openTargetParameterMenu(point);
        return false;
    case kindColourComponent:
        if (modifiers & 2)
        {
            openCopyPasteMenu(point);
            return false;
        }
        anchor = point;
        return true;
    case kindLayer:
        if (ZQ_ViewControl* control = targetControl()) control->selectLayer(index);
        redraw();
        return false;
    case kindProperty:
        if (record.type == ZQ_ViewProperty::typeBool && record.value)
        {
            auto* flag = static_cast<bool*>(record.value);
            *flag = !*flag;
            applyValue();
        }
        return false;
    default:
        return false;
    }
}

void ZQ_View_EditMenus::mouseDrag(ZQ_Point point, int32_t)
{
    int32_t change = 0;
    if (kind == kindInteger)
        change = int32_t(std::trunc((anchor.y - point.y) * 0.2f));
    else if (kind == kindColourComponent)
        change = int32_t(point.x - anchor.x);
    if (change == 0) return;
    shownValue += change;
    anchor = point;
    applyValue();
}

void ZQ_View_EditMenus::mouseWheel(int32_t amount, int32_t modifiers)
{
    if (kind == kindInteger || kind == kindColourComponent)
    {
        shownValue += amount;
        applyValue();
        return;
    }
    if (kind == kindProperty && record.type == ZQ_ViewProperty::typeFloat && record.value)
    {
        setRecordFloat(std::clamp(recordFloat() + float(amount) * record.step, record.minimum,
                                  std::max(record.minimum, record.maximum)));
        if (ZQ_ViewControl* control = targetControl()) control->setUnknownProperty(record.name);
        applyValue();
        return;
    }
    ZQ_ViewControl::mouseWheel(amount, modifiers);
}

void ZQ_View_EditMenus::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (kind == kindText && textVariable && viewMan)
        viewMan->startTextInput(this, 1, textVariable, nullptr);
    else if (kind == kindProperty && record.type == ZQ_ViewProperty::typeFloat && record.value)
    {
        setRecordFloat(record.defaultValue);
        applyValue();
    }
}

float ZQ_View_EditMenus::recordFloat() const
{
    return *static_cast<const float*>(record.value);
}

void ZQ_View_EditMenus::setRecordFloat(float value)
{
    *static_cast<float*>(record.value) = value;
}

void ZQ_View_EditMenus::openOptionMenu(ZQ_Point point)
{
    viewMan->beginMenu(this, point, 0);
    buildOptionMenu(0);
    viewMan->showMenu(0, 0);
}

void ZQ_View_EditMenus::openCopyPasteMenu(ZQ_Point point)
{
    viewMan->beginMenu(this, point, 0);
    viewMan->addMenuItem(0, code(commandSpecific, entryCopy), "copy", nullptr, 0, nullptr);
    if (copiedColour.filled) viewMan->addMenuItem(0, code(commandSpecific, entryPaste), "paste", nullptr, 0, nullptr);
    viewMan->showMenu(0, 0);
}

void ZQ_View_EditMenus::openTargetColourMenu(ZQ_Point point)
{
    ZQ_ViewControl* control = targetControl();
    if (!control || !control->getColour(index)) return;
    viewMan->beginMenu(control, point, ZQ_ViewMan::editMenuType);
    viewMan->addMenuItem(0, code(commandColour, index), "None", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    // The colours answer into these two (and the top level) by their origin and name.
    viewMan->addSubMenu(0, "Standard", nullptr, false);
    viewMan->addSubMenu(0, "Default", nullptr, false);
    int32_t query[2] = {0, index};
    control->broadcast(int32_t(flagColour), ZQ_Message_CallBack, ZQ_Message_ColourMenuReply, query);
    viewMan->showMenu(0, 0);
}

void ZQ_View_EditMenus::openTargetGraphicMenu(ZQ_Point point)
{
    ZQ_ViewControl* control = targetControl();
    if (!control || !control->getGraphic(index)) return;
    viewMan->beginMenu(control, point, ZQ_ViewMan::editMenuType);
    ZQ_Graphic* copied = viewMan->getCopiedGraphic();
    char label[ZQ_ViewMan::menuTextSize];
    if (copied)
        std::snprintf(label, sizeof label, "Paste %s", copied->getName());
    else
        std::snprintf(label, sizeof label, "Paste Copied");
    viewMan->addMenuItem(0, code(commandGraphic, index), label, nullptr, ZQ_Menu::flagCopiedText, copied);
    viewMan->buildGraphicsMenu(0, code(commandGraphic, index));
    viewMan->showMenu(0, 0);
}

void ZQ_View_EditMenus::openTargetParameterMenu(ZQ_Point point)
{
    ZQ_ViewControl* control = targetControl();
    ZQ_ControlPort* port = control ? control->getPort(index) : nullptr;
    if (!port) return;
    if (!port->definition)
    {
        ZQ_STD::logPrintf("menu error - ctrl port null");
        return;
    }
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    if (!bridge) return;
    const int32_t modules = bridge->getNumModules();
    int32_t current = ZQ_ControlEditMenu::getParameterMenuModule();
    if (current < 0 || current >= modules) current = 0;
    const ZQ_ModuleInfo* module = bridge->getModuleInfo(current);
    viewMan->beginMenu(control, point, ZQ_ViewMan::editMenuType);
    char title[ZQ_ViewMan::menuTextSize];
    std::snprintf(title, sizeof title, "Module: %s", module ? module->displayName : "");
    const int32_t moduleMenu = viewMan->addSubMenu(0, title, nullptr, true);
    for (int32_t m = 0; m < modules; ++m)
        if (const ZQ_ModuleInfo* listed = bridge->getModuleInfo(m))
            viewMan->addMenuItem(moduleMenu, code(commandSelectModule, m), listed->displayName, nullptr,
                                 tickedWhen(m == current), nullptr);
    const int32_t count = module ? bridge->getNumAllParameters() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* parameter = bridge->getParamInfo(i, false);
        if (!parameter || parameter->moduleID != module->moduleID || (parameter->flags & ZQ_PF_INTERNAL) ||
            !port->definition->accepts(parameter->type))
            continue;
        viewMan->addMenuItem(0, code(commandConnect, index), parameter->name, nullptr,
                             tickedWhen(port->parameter == parameter), const_cast<ZQ_ParameterInfo*>(parameter));
    }
    viewMan->showMenu(0, 0);
}

bool ZQ_View_EditMenus::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    if (menuType == 0)
    {
        ZQ_STD::logPrintf("ZQ_MenuType_ControlMenu");
        if (controlMenuCommand(*entry)) return true;
    }
    else if (menuType == ZQ_ViewMan::editMenuType && command == commandSpecific && (entry->value >> 16) == 1)
    {
        iterate = !iterate;
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_EditMenus::controlMenuCommand(const ZQ_MenuEntry& entry)
{
    const int32_t command = entry.value & 0xFFFF;
    const int32_t chosenIndex = entry.value >> 16;
    ZQ_ViewControl* control = targetControl();
    if (command == commandOption && kind == kindInteger)
    {
        shownValue = chosenIndex;
        applyValue();
        if (control) control->updateInspector();
        return true;
    }
    if (command != commandSpecific) return false;
    ZQ_STD::logPrintf("ZQ_EditMenuCmd_ControlSpecific");
    if (kind == kindColourComponent && colour)
    {
        if (chosenIndex == entryCopy)
        {
            ZQ_STD::logPrintf("copy");
            colour->getRGBA(copiedColour.rgba);
            copiedColour.filled = true;
        }
        else if (chosenIndex == entryPaste && copiedColour.filled)
        {
            ZQ_STD::logPrintf("paste");
            const float* rgba = copiedColour.rgba;
            colour->setRGBAFloat(rgba[0], rgba[1], rgba[2], rgba[3]);
            colour->updateHSV();
            if (control) control->redraw();
        }
    }
    else if (kind == kindGraphicSlot && chosenIndex == entryCopy && control)
    {
        ZQ_STD::logPrintf("copy graphic");
        viewMan->setCopiedGraphic(control->getGraphic(index));
    }
    return true;
}

std::string ZQ_View_EditMenus::getDisplayText() const
{
    char shown[textSize + 8];
    shown[0] = '\0';
    if (const char* name = kind == kindInteger ? optionName(shownValue) : nullptr) return name;
    switch (kind)
    {
    case kindInteger:
        std::snprintf(shown, sizeof shown, "%d", int(shownValue));
        break;
    case kindColourSlot:
    case kindGraphicSlot:
    case kindParameterPort:
    case kindText:
        return text;
    case kindLayer:
    {
        const ZQ_ViewControl* control = targetControl();
        const char* layerName = control ? control->getLayerName(index) : nullptr;
        if (!layerName)
        {
            ZQ_STD::logPrintf("eeek, layername is NULL");
            return {};
        }
        std::snprintf(shown, sizeof shown, control->getCurrentLayer() == index ? "* %s" : "%s", layerName);
        break;
    }
    case kindProperty:
        if (!record.value) break;
        if (record.type == ZQ_ViewProperty::typeBool)
            return *static_cast<const bool*>(record.value) ? "YES" : "NO";
        std::snprintf(shown, sizeof shown, record.step >= 0.01f ? "%.2f" : "%.4f", double(recordFloat()));
        break;
    default:
        break;
    }
    return shown;
}

void ZQ_View_EditMenus::draw(ZQ_Context* context)
{
    context->setFontSize(fontSize);
    if (ZQ_Colour* background = colours[slotBackground])
    {
        context->setPaintColour(background);
        context->fillRect(bounds);
    }
    if (ZQ_Colour* border = colours[slotBorder])
    {
        context->setPaintColour(border);
        context->strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 1.0f);
    }
    if (kind == kindColourComponent)
    {
        drawComponent(context, {bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f});
        return;
    }
    const std::string shown = getDisplayText();
    if (shown.empty()) return;
    if (ZQ_Colour* ink = colours[slotText])
        context->setPaintColour(ink);
    else
        context->setColourRGBA(opaqueBlack);
    context->drawText(shown.c_str(), {bounds.x, bounds.y + textOffset, bounds.w, bounds.h}, alignment,
                      verticalAlignment);
}

void ZQ_View_EditMenus::drawComponent(ZQ_Context* context, const ZQ_Rect& inner)
{
    if (!colour || inner.w <= 0.0f || inner.h <= 0.0f) return;
    const float share = std::clamp(currentComponent() / componentRange(), 0.0f, 1.0f);
    if (!isHsvComponent() && component > componentBlue)
    {
        if (ZQ_Colour* ink = colours[slotText])
            context->setPaintColour(ink);
        else
            context->setColourRGBA(opaqueBlack);
        context->fillRect({inner.x, inner.y, inner.w * share, inner.h});
        return;
    }
    // A copy of the colour per column, its component running from 0 to the full range.
    ZQ_Colour column;
    const int32_t columns = int32_t(inner.w);
    for (int32_t i = 0; i < columns; ++i)
    {
        const float at = columns > 1 ? float(i) / float(columns - 1) : 0.0f;
        column.copyRGBA(colour);
        column.setHSV(colour->getHue(), colour->getSaturation(), colour->getValue());
        float rgba[4];
        column.getRGBA(rgba);
        if (isHsvComponent())
        {
            const float h = component == componentHue ? at * 360.0f : colour->getHue();
            const float s = component == componentSaturation ? at : colour->getSaturation();
            const float v = component == componentValue ? at : colour->getValue();
            column.setHSV(h, s, v);
            column.updateRGB();
            column.getRGBA(rgba);
        }
        else
            rgba[component] = at;
        context->setColour(rgba[0], rgba[1], rgba[2], rgba[3]);
        context->fillRect({inner.x + float(i), inner.y, 1.0f, inner.h});
    }
    const float position = inner.x + inner.w * share;
    context->setColourRGBA(opaqueBlack);
    context->fillRect({position - markerWidth, inner.y, markerWidth, inner.h});
    context->setColourRGBA(opaqueWhite);
    context->fillRect({position - markerWidth + 1.0f, inner.y, 1.0f, inner.h});
}

void ZQ_View_EditMenus::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_Destroyed:
        // What the field points into goes with its target.
        if (target && sender == static_cast<ZQ_Object*>(target))
        {
            clearBinding(kind, nullptr);
            redraw();
        }
        break;
    case ZQ_Message_TextInputDone:
        if (getEditFlags() & editMode) break;
        // The finished input of this field's text, cut to its variable's size.
        if (kind == kindText && textVariable && param != 0 && data && data != textVariable)
            copyText(textVariable, size_t(textCapacity), static_cast<const char*>(data));
        updateText();
        redraw();
        return;
    default:
        break;
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

// Any line of the name sets it.
const ZQ_PropertyRow ZQ_View_EditMenus::propertyRows[] = {
    ZQ_Property::flag<&ZQ_View_EditMenus::iterate>("iterate", ZQ_Property::Place::afterRecords, "yes", nullptr,
                                                   ZQ_Property::Match::anyLine)
        .withId(1),
};
const ZQ_PropertyTable ZQ_View_EditMenus::properties{propertyRows};
void ZQ_View_EditMenus::copyAttributesTo(ZQ_ViewControl* clone)
{
    auto* field = dynamic_cast<ZQ_View_EditMenus*>(clone);
    if (!field) return;
    field->iterate = iterate;
    field->alignment = alignment;
    field->verticalAlignment = verticalAlignment;
    field->fontSize = fontSize;
    field->textOffset = textOffset;
}
