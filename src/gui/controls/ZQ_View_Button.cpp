#include "gui/controls/ZQ_View_Button.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringObject.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr int32_t buttonIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr int32_t buttonMenuTypes[] = {0x804};
constexpr ZQ_PortDefinition buttonPorts[] = {
    {ZQ_View_Button::portValue, "Button Value", 1, buttonIntegerTypes},
    {ZQ_View_Button::portMirror, "Mirror Value", 1, buttonIntegerTypes},
    {ZQ_View_Button::portMenu, "Context Menu", 1, buttonMenuTypes},
};
constexpr char buttonColours[5][32] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
constexpr char buttonGraphics[4][32] = {"ButtonBackground", "ButtonForeGround", "ButtonONGraphic",
                                      "ButtonOFFGraphic"};
// Edit-menu indices of command 5
constexpr int32_t indexCommand = 1;
constexpr int32_t indexButtonAction = 2;
constexpr int32_t indexPushOnly = 100;
// Command 16: the client pane at index 0, a value-to-string object above
constexpr int32_t buttonIndexPane = 0;
constexpr int32_t buttonIndexFormatter = 1;

using ZQ_STD::same;

void copyText(char (&target)[ZQ_View_Button::textSize], const char* text)
{
    std::snprintf(target, sizeof target, "%s", text ? text : "");
}

ZQ_ViewControl* buttonFindInTree(ZQ_ViewMan* viewMan, const char* name)
{
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, name));
}
} // namespace

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_Button::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Button::isMaster>("isMaster", 0, 1, 0, 1),
    ZQ_Property::records<&ZQ_View_Button::onValueRecord>(),
    ZQ_Property::line<&ZQ_View_Button::readClientPane, &ZQ_View_Button::writeClientPane>("clientpane",
                                                                                        Place::afterRecords),
    ZQ_Property::line<&ZQ_View_Button::readMaster, &ZQ_View_Button::writeMaster>("master", Place::afterRecords),
    ZQ_Property::number<&ZQ_View_Button::actionID>("ActionID", Place::afterRecords, "%X").withId(1).unless(0),
    ZQ_Property::flag<&ZQ_View_Button::pushOnly, 1>("PushOnly", Place::afterRecords, "Yes", nullptr,
                                                    ZQ_Property::Match::exactly)
        .withId(1),
    ZQ_Property::line<&ZQ_View_Button::readButtonAction, &ZQ_View_Button::writeButtonActionLines>(
        "buttonAction", Place::afterRecords),
    ZQ_Property::number<&ZQ_View_Button::fontSize>("TextSize", Place::none, "%f"),
};

const ZQ_ControlDescription ZQ_View_Button::description =
    ZQ_ControlDescription("Button On-Off", 26, 12, 0x1700)
        .withPorts(buttonPorts)
        .withColours(buttonColours)
        .withGraphics(buttonGraphics)
        .withProperties(propertyRows);

ZQ_View_Button::~ZQ_View_Button() = default;

void ZQ_View_Button::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
    if (message == ZQ_Message_RadioGroup && master && sender == master)
    {
        value = float(param);
        redraw();
    }
    else if (message == ZQ_Message_ViewInitialized && ports[portValue].parameter)
        updateClientPane();
}

void ZQ_View_Button::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portValue)
    {
        minValue = parameter->minValue;
        maxValue = parameter->maxValue;
        defaultValue = parameter->defaultValue;
        const ZQ_ValueToStringObject* formatter = ports[portValue].valueToString;
        if (!formatter || same(formatter->getName(), "generic")) valueNames.build(viewMan, *parameter);
    }
    else if (parameter && port == portMirror && ports[portValue].valueToString)
        ports[portMirror].valueToString = ports[portValue].valueToString;
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_Button::setParameterValue(int32_t port, const void* newValue)
{
    if (port != portValue || !newValue) return;
    value = *static_cast<const float*>(newValue);
    ZQ_ViewControl::setParameterValue(port, newValue);
    if (isMaster) broadcast(int32_t(flagControl), ZQ_Message_RadioGroup, int32_t(value), nullptr);
    updateClientPane();
}

void ZQ_View_Button::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    mouseDown(point, modifiers);
    if (pushOnly) mouseUp(point);
}

bool ZQ_View_Button::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (clickHandler)
    {
        ZQ_View_ButtonClickHandler::Result result;
        clickHandler->handleClick(result, *this, point, modifiers);
        if (result.handled) return result.returnValue;
    }
    if ((modifiers & modifierSecondary) && ports[portValue].parameter && viewMan)
    {
        viewMan->beginMenu(this, point, 0);
        buildMidiLearnMenu(0);
        return viewMan->showMenu(0, 0);
    }
    if (isMaster) broadcast(int32_t(flagControl), ZQ_Message_RadioGroup, int32_t(onValue), nullptr);
    if (master)
    {
        master->broadcast(int32_t(flagControl), ZQ_Message_RadioGroup, int32_t(onValue), nullptr);
        float chosen = onValue;
        master->ParameterValueSet(portValue, &chosen);
        master->postParameterInfo();
        redraw();
        return false;
    }
    toggle();

    if (actionID == uint32_t(ZQ_FourCC("_web"))) return showHelpMenu(point);
    if (actionID == uint32_t(ZQ_FourCC("_lnk")))
    {
        if (viewMan) viewMan->performCommand(int32_t(actionID), onText, 0);
        return false;
    }
    if (actionID != 0 && viewMan) viewMan->performCommand(int32_t(actionID), nullptr, 0);
    executeButtonActions();

    if (pushOnly)
    {
        ZQ_STD::logPrintf("ZQ_View_Button::mouseDown PushOnly");
        pushCountdown = pushTicks;
        setTimerActive(true);
        return true;
    }
    if (clientPane) setTimerActive(true);
    if (editFlags & editMode) return false;
    showPreparedMenu(point);
    return false;
}

void ZQ_View_Button::toggle()
{
    const float next = value == onValue ? minValue : onValue;
    if (ports[portMirror].parameter) setValueOf(portMirror, next);
    setValueOf(portValue, next);
    postParameterInfo();
    if (!clientPane) return;
    value = clientPane->isVisible() ? 1.0f : 0.0f;
    updateClientPane();
}

void ZQ_View_Button::setValueOf(int32_t port, float newValue)
{
    ParameterValueSet(port, &newValue);
}

void ZQ_View_Button::showPreparedMenu(ZQ_Point point)
{
    const ZQ_ParameterInfo* parameter = ports[portMenu].parameter;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge || (parameter->type & 0x804) == 0) return;
    auto* prepared = static_cast<ZQ_Menu::PendingMenu*>(bridge->getParameterValuePtr(parameter->ParamID));
    if (!prepared || !prepared->pending || !prepared->menu) return;
    prepared->pending = false;
    ZQ_Menu::Menu menu(std::move(*prepared->menu));
    viewMan->beginMenu(this, point, 0);
    viewMan->popupMenu(menu, 0);
}

void ZQ_View_Button::mouseUp(ZQ_Point)
{
    if (!pushOnly) return;
    if (pushCountdown > 0)
        pushCountdown = -pushCountdown;
    else
        fallBack();
}

void ZQ_View_Button::fallBack()
{
    setValueOf(portValue, minValue);
    postParameterInfo();
}

void ZQ_View_Button::timer()
{
    if (pushCountdown > 0)
        --pushCountdown;
    else if (pushCountdown < 0 && ++pushCountdown == 0)
        fallBack();
    if (paneShown && (!clientPane || !clientPane->isVisible()))
    {
        ZQ_STD::logPrintf("resetting button state because client pane is null / not visible");
        value = 0.0f;
        markClientPane(false);
        redraw();
        paneShown = false;
    }
}

bool ZQ_View_Button::mouseEnter(ZQ_Point, ZQ_Point)
{
    const ZQ_ParameterInfo* parameter = ports[portValue].parameter;
    if (parameter && (parameter->flags & ZQ_PF_HIDDEN)) return false;
    postParameterInfo();
    return true;
}

void ZQ_View_Button::postParameterInfo()
{
    const ZQ_ParameterInfo* parameter = ports[portValue].parameter;
    if (!parameter || !viewMan || (ports[portValue].valueToString && valueNames.empty())) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    status->module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", parameter->name);
    const char* name = valueNames.at(value, parameter->minValue);
    std::snprintf(status->text, sizeof status->text, "%s", name ? name : "");
    viewMan->setStatusInfoState(0, true);
}

void ZQ_View_Button::updateClientPane()
{
    if (!clientPane) return;
    clientPane->redraw();
    markClientPane(value != 0.0f);
    showClientPane(viewMan, *clientPane, value != 0.0f);
}

void ZQ_View_Button::markClientPane(bool opened)
{
    if (auto* pane = dynamic_cast<ZQ_View_Pane*>(clientPane)) pane->setOpenedByButton(opened);
}

void ZQ_View_Button::showClientPane(ZQ_ViewMan* viewMan, ZQ_ViewControl& pane, bool show)
{
    pane.setVisible(show, allLayers, false);
    pane.broadcast(int32_t(flagControl), ZQ_Message_LayerChanged, 0, nullptr);
    if (show && pane.getZOrder() != 0 && viewMan)
    {
        // Registered anew, the pane comes to the front of the overlays.
        viewMan->setOverlayControl(&pane, false, 0);
        viewMan->setOverlayControl(&pane, true, 0);
    }
}

void ZQ_View_Button::setAction(uint32_t action, const char* text, bool push)
{
    setText(text);
    actionID = action;
    pushOnly = push ? 1 : 0;
}

void ZQ_View_Button::setText(const char* text)
{
    copyText(offText, text);
    copyText(onText, text);
}

void ZQ_View_Button::setClientPane(ZQ_ViewControl* pane)
{
    if (pane != clientPane) markClientPane(false);
    clientPane = pane;
    if (pane)
    {
        pane->redraw();
        setTimerActive(true);
        paneShown = true;
    }
    redraw();
}

void ZQ_View_Button::draw(ZQ_Context* context)
{
    if (!context) return;
    if (clientPane)
    {
        paneShown = clientPane->isVisible();
        value = paneShown ? 1.0f : 0.0f;
    }
    if (master) value = master->value;
    const bool on = value == onValue;
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotButtonBackground], bounds, 1.0f);
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotButtonForeground], bounds, on ? 1.0f : 0.0f);
    ZQ_ControlDrawing::drawGraphic(*context, graphics[on ? slotOnGraphic : slotOffGraphic], bounds, 1.0f);
    ZQ_Colour* fill = colours[slotBackground];
    if (on && colours[slotBackgroundHilite]) fill = colours[slotBackgroundHilite];
    ZQ_ControlDrawing::fill(*context, fill, bounds);
    ZQ_ControlDrawing::strokeBorder(*context, colours[slotBorder], bounds);
    if (!colours[slotText]) return;
    context->setFontSize(fontSize);
    context->setPaintColour(on && colours[slotTextHilite] ? colours[slotTextHilite] : colours[slotText]);
    const ZQ_Rect textArea{bounds.x, bounds.y + textOffset, bounds.w, bounds.h};
    context->drawText(on ? onText : offText, textArea, textAlignment, textVAlignment);
}

ZQ_ViewControl* ZQ_View_Button::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    ZQ_ViewControl* made = ZQ_ViewControl::clone(siblingsToo, newParent, dx, dy);
    if (auto* slave = dynamic_cast<ZQ_View_Button*>(made); slave && isMaster)
    {
        slave->isMaster = false;
        slave->master = this;
    }
    return made;
}

int ZQ_View_Button::onValueRecord(ZQ_ViewProperty* out, int room)
{
    if (room < 1) return 0;
    const ZQ_View_Button* ranged = master ? master : this;
    out[0] = makeViewProperty("onValue", ZQ_ViewProperty::typeFloat, &onValue, ranged->minValue,
                              ranged->maxValue, 1, 1);
    return 1;
}

void ZQ_View_Button::readClientPane(const ZQ_PropertyLine& line)
{
    if (!line.value) return;
    clientPane = buttonFindInTree(viewMan, line.value);
    if (!clientPane)
        ZQ_STD::logPrintf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), line.value);
}

void ZQ_View_Button::writeClientPane(ZQ_PropertyWriter& out) const
{
    out.reference("clientpane", 1, clientPane);
}

void ZQ_View_Button::readMaster(const ZQ_PropertyLine& line)
{
    if (!line.value) return;
    master = dynamic_cast<ZQ_View_Button*>(buttonFindInTree(viewMan, line.value));
    if (!master) ZQ_STD::logPrintf("WOOOPS... %s wants master %s, but it doesn't exist...\n", getName(), line.value);
}

void ZQ_View_Button::writeMaster(ZQ_PropertyWriter& out) const
{
    out.reference("master", 1, master);
}

void ZQ_View_Button::readButtonAction(const ZQ_PropertyLine& line)
{
    if (line.value) setButtonActionProperty("buttonAction", line.id, line.value, viewMan);
}

void ZQ_View_Button::writeButtonActionLines(ZQ_PropertyWriter& out)
{
    writeButtonActions(out.stream());
}

bool ZQ_View_Button::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_ViewControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    viewMan->addMenuItem(0, code(indexPushOnly, commandControlSpecific), "Push Only", nullptr,
                         checkable(pushOnly != 0), nullptr);
    const int32_t panes = viewMan->addSubMenu(0, "Attach Pane", nullptr, false);
    broadcast(int32_t(flagControl), ZQ_Message_ListContainers, panes, clientPane);
    viewMan->addPresetNavigationItems(0, code(indexCommand, commandControlSpecific));
    addButtonActionsMenu(viewMan->addSubMenu(0, "Button Actions", nullptr, false));
    addValueToStringMenu(*viewMan, ports[portValue], buttonIndexFormatter);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

// The tree in order: a control, its children, then its following siblings.
namespace
{
void collectProviders(ZQ_ViewControl* start, std::vector<ZQ_ViewControl*>& found)
{
    for (ZQ_ViewControl* control = start; control; control = control->getNextControl())
    {
        found.push_back(control);
        collectProviders(control->getFirstChildControl(), found);
    }
}
} // namespace

void ZQ_View_Button::addButtonActionsMenu(int32_t menu)
{
    std::vector<ZQ_ViewControl*> controls;
    collectProviders(viewMan->getRootControl(), controls);
    std::vector<const View_ButtonAction*> listed;
    for (ZQ_ViewControl* control : controls)
    {
        View_AbstractButtonActionProvider* provider = control->getButtonActionProvider();
        if (!provider || same(provider->getProviderName(), getName())) continue;
        std::vector<View_ButtonAction*> offered;
        provider->getActions(offered);
        for (View_ButtonAction* action : offered)
        {
            const bool seen = std::any_of(listed.begin(), listed.end(), [&](const View_ButtonAction* earlier) {
                if (earlier->getActionName() != action->getActionName()) return false;
                const View_AbstractButtonActionProvider* other = earlier->getProvider();
                if (action->usesTypeName() && same(other->getProviderTypeName(), provider->getProviderTypeName()))
                    return true;
                return same(other->getProviderName(), provider->getProviderName());
            });
            if (seen) continue;
            listed.push_back(action);
            action->setName();
            viewMan->addMenuItem(menu, code(indexButtonAction, commandControlSpecific), action->getIdText().c_str(),
                                 nullptr, checkable(isBound(action)), action);
        }
    }
}

bool ZQ_View_Button::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType) return editMenuCommand(point, chosen, *entry);
    if (menuType == 0 && actionID == uint32_t(ZQ_FourCC("_web")) &&
        commandOf(entry->value) == commandControlSpecific && helpMenuCommand(indexOf(entry->value), *entry))
        return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_Button::editMenuCommand(ZQ_Point point, int32_t chosen, const ZQ_MenuEntry& entry)
{
    const int32_t index = indexOf(entry.value);
    if (commandOf(entry.value) == commandAttach)
    {
        if (index >= buttonIndexFormatter)
            ports[portValue].valueToString = static_cast<ZQ_ValueToStringObject*>(entry.userData);
        else
            clientPane = static_cast<ZQ_ViewControl*>(entry.userData);
        redraw();
        return true;
    }
    if (commandOf(entry.value) == commandControlSpecific)
    {
        if (index == indexCommand && entry.userData)
            actionID = static_cast<const ZQ_EditorCommand*>(entry.userData)->code;
        else if (index == indexButtonAction && entry.userData)
        {
            auto* action = static_cast<View_ButtonAction*>(entry.userData);
            if (isBound(action))
                removeButtonAction(action);
            else
                addButtonAction(action);
        }
        else if (index == indexPushOnly)
            pushOnly = pushOnly ? 0 : 1;
    }
    return ZQ_ViewControl::menuCommand(point, ZQ_ViewMan::editMenuType, chosen, &entry);
}
