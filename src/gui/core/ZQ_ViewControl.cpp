#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/editing/ZQ_ControlCloner.h"
#include "gui/core/editing/ZQ_ControlEditState.h"
#include "gui/core/editing/ZQ_ControlInspector.h"
#include "gui/core/editing/ZQ_EditMenuReplies.h"
#include "gui/core/editing/ZQ_ControlRename.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferenceDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Appends every control from start (its subtree, then its following siblings with theirs) that
// passes `take` to the chain ending in *tail, linked through `link`.
template <typename Take, typename Link>
void collectInto(ZQ_ViewControl* start, ZQ_ViewControl**& tail, Take take, Link link)
{
    for (ZQ_ViewControl* control = start; control; control = control->getNextControl())
    {
        if (take(*control))
        {
            *tail = control;
            link(*control) = nullptr;
            tail = &link(*control);
        }
        collectInto(control->getFirstChildControl(), tail, take, link);
    }
}
} // namespace

ZQ_ViewControl::ZQ_ViewControl(ZQ_ViewMan* owner, const ZQ_Rect& bounds)
    : ZQ_GuiObject(owner), viewMan(owner), bounds(bounds)
{
    id = owner ? owner->nextControlID() : 0;
    clearTypeAhead();
    changeObjectFlags(flagControl, 0);
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Control", int(id));
    setName(text);
}

ZQ_ViewControl::~ZQ_ViewControl()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    for (int32_t i = 0; i < numPorts; ++i)
    {
        if (bridge) bridge->connect(&ports[i], -1, false);
        ports[i].parameter = nullptr;
    }
    leaveTimerAndStatusLists();
    ZQ_ControlRename::forget(*this);
    // Every destroyed control announces itself, disposed or not, so nothing keeps pointing at it.
    broadcast(0, ZQ_Message_Destroyed, 0, this);
    editFlags &= editDisposed;
    if (viewMan) viewMan->forgetControl(this);
    // Out of the host before the subtree goes, so the children's announcements do not reach a half
    // destroyed control.
    ZQ_Object::setHost(nullptr);

    delete[] graphics;
    delete[] colours;
    delete[] ports;
    delete[] listeners;
}

void ZQ_ViewControl::leaveTimerAndStatusLists()
{
    if (!isDisposed()) return;
    if (getObjectFlags() & flagTimer)
    {
        changeObjectFlags(0, flagTimer);
        std::printf("%s ViewMan->updateTimerChain();\n", getName());
    }
    if (getObjectFlags() & flagStatusDisplay)
    {
        changeObjectFlags(0, flagStatusDisplay);
        std::printf("%s ViewMan->updateDisplayChain();\n", getName());
    }
}

void ZQ_ViewControl::setupControl(uint32_t extraFlags, int32_t portCount,
                                  const ZQ_PortDefinition* portDefinitions, int32_t listenerPorts,
                                  const ZQ_PortDefinition* listenerDefinitions, int32_t colourSlots,
                                  const char (*colourNames)[32], int32_t graphicSlots,
                                  const char (*graphicNames)[32], bool withTimer)
{
    changeObjectFlags(extraFlags | (withTimer ? flagTimer : 0u), 0);
    auto count = [](int32_t n) { return uint8_t(std::clamp(n, 0, 255)); };
    char slotName[64];

    numColours = count(colourSlots);
    colourSlotNames = colourNames;
    colours = numColours ? new ZQ_Colour*[numColours] : nullptr;
    for (int32_t i = 0; i < numColours; ++i)
    {
        std::snprintf(slotName, sizeof slotName, "default%s", colourNames ? colourNames[i] : "");
        ZQ_Colour* colour = viewMan ? viewMan->findColour(slotName) : nullptr;
        // A missing default takes the first colour.
        colours[i] = colour ? colour : (viewMan ? viewMan->findColour(nullptr) : nullptr);
    }

    numGraphics = count(graphicSlots);
    graphicSlotNames = graphicNames;
    graphics = numGraphics ? new ZQ_Graphic*[numGraphics] : nullptr;
    const bool graphicsLoaded = viewMan && viewMan->getFirstGraphic();
    for (int32_t i = 0; i < numGraphics; ++i)
    {
        graphics[i] = nullptr;
        if (container || !graphicsLoaded) continue;
        std::snprintf(slotName, sizeof slotName, "default%s", graphicNames ? graphicNames[i] : "");
        graphics[i] = viewMan->findGraphicAnyPath(slotName);
        if (graphics[i]) graphics[i]->retain(this, i);
    }

    numPorts = count(portCount);
    ports = numPorts ? new ZQ_ControlPort[numPorts] : nullptr;
    for (int32_t i = 0; i < numPorts; ++i)
    {
        ports[i].definition = portDefinitions ? &portDefinitions[i] : nullptr;
        ports[i].owner = this;
    }

    numListenerPorts = count(listenerPorts);
    listenerPortDefinitions = listenerDefinitions;
    listeners = numListenerPorts ? new ZQ_ControlPort*[numListenerPorts]() : nullptr;
}

ZQ_ControlPort* ZQ_ViewControl::getPort(int32_t index)
{
    return index >= 0 && index < numPorts ? &ports[index] : nullptr;
}

void ZQ_ViewControl::setListener(int32_t index, ZQ_ControlPort* provider)
{
    if (index < 0 || index >= numListenerPorts) return;
    if (listeners[index]) --listeners[index]->listenerCount;
    listeners[index] = provider;
    if (provider) ++provider->listenerCount;
}

ZQ_ControlPort* ZQ_ViewControl::getListener(int32_t index) const
{
    return index >= 0 && index < numListenerPorts ? listeners[index] : nullptr;
}

ZQ_ViewControl* ZQ_ViewControl::getNextSelected() const
{
    return editRecord ? editRecord->nextSelected : nullptr;
}

void ZQ_ViewControl::setNextSelected(ZQ_ViewControl* control)
{
    if (control || editRecord) editState().nextSelected = control;
}

ZQ_ControlEditState& ZQ_ViewControl::editState()
{
    if (!editRecord) editRecord = std::make_unique<ZQ_ControlEditState>();
    return *editRecord;
}

ZQ_ViewControl* ZQ_ViewControl::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    return ZQ_ControlCloner(*this).clone(siblingsToo, newParent, dx, dy);
}

void ZQ_ViewControl::updateInspector()
{
    ZQ_ControlInspector(*this).show();
}

ZQ_Colour* ZQ_ViewControl::getColour(int32_t slot) const
{
    return slot >= 0 && slot < numColours ? colours[slot] : nullptr;
}

ZQ_Graphic* ZQ_ViewControl::getGraphic(int32_t slot) const
{
    return slot >= 0 && slot < numGraphics ? graphics[slot] : nullptr;
}

bool ZQ_ViewControl::connectPort(ZQ_ControlPort* port, int32_t parameterIndex)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!port || !bridge) return false;
    const ZQ_ParameterInfo* info =
        parameterIndex >= 0 ? bridge->getParamInfo(parameterIndex, false) : nullptr;
    const bool connected = bridge->connect(port, info ? parameterIndex : -1, info != nullptr);
    // A refused connection has dropped the old one too.
    port->parameter = connected ? info : nullptr;
    return connected && info;
}

void ZQ_ViewControl::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_DisposedCheck:
        if (isDisposed()) broadcast(0, ZQ_Message_Destroyed, 0, this);
        break;
    case ZQ_Message_Destroyed:
        if (auto* gone = dynamic_cast<ZQ_ViewControl*>(sender))
        {
            if (prototype == gone) prototype = gone->prototype;
            for (int32_t i = 0; i < numListenerPorts; ++i)
                if (listeners[i] && listeners[i]->owner == gone) listeners[i] = nullptr;
        }
        break;
    case ZQ_Message_ViewInitialized:
        applyStoredPreferences();
        viewInitialized();
        break;
    case ZQ_Message_RepeatGrow:
    case ZQ_Message_RepeatGraphic:
    case ZQ_Message_RepeatColour:
        if (sender && sender == prototype) ZQ_ControlCloner(*this).repeatFromPrototype(message, param, data);
        break;
    case ZQ_Message_SelectionQuery:
        // The answer is the message the query names, so that it cannot be taken for another query.
        if (isSelected() && sender) sender->receiveMessage(this, param, ZQ_Message_SelectionQuery, data);
        break;
    case ZQ_Message_TextInputDone:
        ZQ_ControlRename::finish(*this, static_cast<const char*>(data));
        break;
    case ZQ_Message_WriteScript:
    case ZQ_Message_WriteProperties:
        // Only what belongs to the edited script is written.
        if (!isDisposed() && isEditing())
        {
            if (message == ZQ_Message_WriteScript)
                outputControl(static_cast<FILE*>(data));
            else
                outputProperties(static_cast<FILE*>(data));
        }
        break;
    case ZQ_Message_ListenedValue:
        for (int32_t i = 0; i < numListenerPorts; ++i)
            if (const ZQ_ControlPort* provider = listeners[i];
                provider && provider->owner == sender && provider->definition &&
                provider->definition->portNumber == param)
                listenerValueChanged(i, data);
        break;
    case ZQ_Message_ParameterOffset:
        if (data) retargetToOffset(param, *static_cast<const int32_t*>(data));
        break;
    case ZQ_Message_GraphicChanged:
        if (std::find(graphics, graphics + numGraphics, data) != graphics + numGraphics) redraw();
        break;
    case ZQ_Message_ColourChanged:
        if (std::find(colours, colours + numColours, data) != colours + numColours) redraw();
        break;
    case ZQ_Message_ScaleChanged:
        boundsChanged();
        break;
    case ZQ_Message_ColourChosen:
        setColour(static_cast<ZQ_Colour*>(data), param);
        updateInspector();
        break;
    case ZQ_Message_Reveal:
        makeVisible();
        break;
    case ZQ_Message_ListLayeredContainers:
    case ZQ_Message_ListControlsOfType:
    case ZQ_Message_ListContainers:
    case ZQ_Message_ColourMenuReply:
    case ZQ_Message_ListenerSearch:
        ZQ_EditMenuReplies(*this).answer(sender, message, param, data);
        break;
    default:
        ZQ_GuiObject::receiveMessage(sender, message, param, data);
    }
}

void ZQ_ViewControl::overlayListChanged(ZQ_ViewControl* const*, void**, bool, int32_t) {}

void ZQ_ViewControl::setTimerActive(bool on)
{
    if (on == isTimerActive()) return;
    changeObjectFlags(on ? flagTimer : 0u, on ? 0u : flagTimer);
    if (viewMan) viewMan->requestTimerListRebuild();
}

void ZQ_ViewControl::runTimers(ZQ_ViewControl* start)
{
    for (ZQ_ViewControl* control = start; control; control = control->nextTimer)
    {
        if (control->timerRunning)
        {
            ZQ_STD::logPrintf("circular timer!");
            return;
        }
        control->timerRunning = true;
        control->timer();
        control->timerRunning = false;
    }
}

ZQ_ViewControl* ZQ_ViewControl::collectTimerControls(ZQ_ViewControl* start)
{
    ZQ_ViewControl* head = nullptr;
    ZQ_ViewControl** tail = &head;
    collectInto(
        start, tail,
        [](const ZQ_ViewControl& c)
        {
            return (c.getObjectFlags() & flagTimer) && !(c.editFlags & editMode) &&
                   (c.ticksWhileHidden() || c.isVisible());
        },
        [](ZQ_ViewControl& c) -> ZQ_ViewControl*& { return c.nextTimer; });
    return head;
}

ZQ_ViewControl* ZQ_ViewControl::collectStatusDisplays(ZQ_ViewControl* start)
{
    ZQ_ViewControl* head = nullptr;
    ZQ_ViewControl** tail = &head;
    collectInto(
        start, tail, [](const ZQ_ViewControl& c) { return (c.getObjectFlags() & flagStatusDisplay) != 0; },
        [](ZQ_ViewControl& c) -> ZQ_ViewControl*& { return c.nextStatusDisplay; });
    return head;
}

void ZQ_ViewControl::setEditMode(bool on)
{
    for (ZQ_ViewControl* control = this; control; control = control->getNextControl())
    {
        // Redrawn while in edit mode, so the area of the edit decoration is repainted either way.
        if (!on) control->redraw();
        control->editFlags = on ? control->editFlags | editMode : control->editFlags & ~editMode;
        if (on) control->redraw();
        if (ZQ_ViewControl* child = control->getFirstChildControl()) child->setEditMode(on);
    }
}

void ZQ_ViewControl::setDisposed(bool on, bool siblingsToo)
{
    for (ZQ_ViewControl* control = this; control; control = siblingsToo ? control->getNextControl() : nullptr)
    {
        control->editFlags = on ? control->editFlags | editDisposed : control->editFlags & ~editDisposed;
        if (ZQ_ViewControl* child = control->getFirstChildControl()) child->setDisposed(on, true);
    }
}

const char* ZQ_ViewControl::preferenceSection(const ZQ_PreferenceDescription& description) const
{
    switch (description.scope)
    {
    case ZQ_PreferenceDescription::scopeControlName:
        return getName();
    case ZQ_PreferenceDescription::scopeControlType:
        return getControlType();
    case ZQ_PreferenceDescription::scopeAllViews:
        return "All";
    default:
        return description.section;
    }
}

void ZQ_ViewControl::registerPreferences(bool siblingsToo, Descriptions& list)
{
    if (!viewMan) return;
    for (ZQ_ViewControl* control = this; control; control = siblingsToo ? control->getNextControl() : nullptr)
    {
        Descriptions own;
        control->getPreferenceDescriptions(own);
        for (const ZQ_PreferenceDescription* description : own)
        {
            const char* section = description ? control->preferenceSection(*description) : nullptr;
            if (!section) continue;
            if (!viewMan->getPreference(section, description->key, description->id))
                viewMan->storePreference(section, description->key, description->defaultValue,
                                         description->id, description->scope, false);
            if (std::find(list.begin(), list.end(), description) == list.end()) list.push_back(description);
            viewMan->setPreferenceGUIInfo(section, description->key, description->id, description);
            if (control->handlesPreference(description->key))
                viewMan->registerListenerToPreference(section, description->key, description->id, control);
        }
        if (ZQ_ViewControl* child = control->getFirstChildControl())
            child->registerPreferences(siblingsToo, list);
    }
}

void ZQ_ViewControl::unregisterPreferences(bool siblingsToo)
{
    if (!viewMan) return;
    for (ZQ_ViewControl* control = this; control; control = siblingsToo ? control->getNextControl() : nullptr)
    {
        Descriptions own;
        control->getPreferenceDescriptions(own);
        for (const ZQ_PreferenceDescription* description : own)
        {
            if (!description) continue;
            const int32_t scope = description->scope;
            const bool typed =
                scope == ZQ_PreferenceDescription::scopeControlType && control->getControlType();
            if (scope != ZQ_PreferenceDescription::scopeControlName &&
                scope != ZQ_PreferenceDescription::scopeAllViews && !typed)
                continue;
            if (!control->handlesPreference(description->key)) continue;
            ZQ_STD::logPrintf("unregister %s from prefs", control->getName());
            viewMan->unregisterListenerToPreference(control->preferenceSection(*description),
                                                    description->key, description->id, control);
        }
        if (ZQ_ViewControl* child = control->getFirstChildControl())
            child->unregisterPreferences(siblingsToo);
    }
}

void ZQ_ViewControl::applyStoredPreferences()
{
    if (!viewMan) return;
    Descriptions own;
    getPreferenceDescriptions(own);
    for (const ZQ_PreferenceDescription* description : own)
        if (description)
            if (const char* value =
                    viewMan->getPreference(description->section, description->key, description->id))
                notifyPreferenceChanged(description->key, value);
}
