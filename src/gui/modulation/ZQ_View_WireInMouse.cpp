// The Wire In's gestures: a new wire from an unplugged socket, the plug of a plugged wire dragged to
// another socket or off (unplugged), a Shift drag that clones the wire from its source, a click that
// changes the wire's colour and a double click that removes it.
#include "gui/modulation/ZQ_View_WireIn.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/ZQ_View_WireOut.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_ModifierKeys.h"

ZQ_ViewControl* ZQ_View_WireIn::controlUnder(ZQ_Point point) const
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    ZQ_ViewControl* first = root ? root->getFirstChildControl() : nullptr;
    return first ? first->getControlInPoint(point, false, nullptr) : nullptr;
}

bool ZQ_View_WireIn::mouseDown(ZQ_Point point, int32_t modifiers)
{
    WireSettings::DragState& state = WireSettings::drag();
    state.newWire = false;
    draggingPlug = false;
    mouseDownTime = ZQ_Clock::getTickCount();
    const ZQ_ParameterInfo* parameter = ports[portWire].parameter;
    if (!parameter || parameter->type != ZQ_PARAM_INTEGER) return false;
    if (modifiers & modifierSecondary)
    {
        showWireMenu(point);
        return false;
    }
    state.dragActive = true;
    dragging = true;
    state.cloning = false;
    if (source && (modifiers & modifierShift))
    {
        ZQ_STD::logPrintf("cloning Wire form source");
        state.cloning = true;
        nextWireColour();
        return source->mouseDown(point, modifiers);
    }
    if (source)
        source->setWireColour(colours[slotWire]);
    else
    {
        state.newWire = true;
        proxy = nullptr;
        nextWireColour();
    }
    if (state.newWire)
    {
        start = centreOf(*this);
        setOverlay(true);
    }
    else
    {
        start = centreOf(proxy ? *static_cast<ZQ_ViewControl*>(proxy) : *source);
        draggingPlug = true;
    }
    end = point;
    return true;
}

void ZQ_View_WireIn::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (WireSettings::drag().cloning && source)
    {
        source->mouseDrag(point, modifiers);
        return;
    }
    updateWirePath(false);
    end = point;
    updateWirePath(true);
}

void ZQ_View_WireIn::mouseUp(ZQ_Point point)
{
    draggingPlug = dragging = false;
    bool changed = true;
    if (source)
        changed = finishPlugDrag(point);
    else if (WireSettings::drag().newWire)
        finishNewWire(point);
    else if (!bounds.contains(point))
    {
        // The source went during the drag.
        ZQ_STD::logPrintf("we dragged the cable somewhere else... disconnecting");
        setWireParameter(0.0f, false);
        clearColourProperty();
    }
    // Still within the drag, so that the boss's text coming back runs the orphan check.
    if (changed && boss) boss->updateWireSequence(this);
    WireSettings::drag().dragActive = false;
}

bool ZQ_View_WireIn::finishPlugDrag(ZQ_Point point)
{
    WireSettings::DragState& state = WireSettings::drag();
    ZQ_ViewControl* target = controlUnder(point);
    auto* socket = dynamic_cast<ZQ_View_WireIn*>(target);
    if (socket && socket != this && socket->source == source)
    {
        ZQ_STD::logPrintf("circular, eh?");
        target = nullptr;
        socket = nullptr;
    }
    else
    {
        source->mouseUp(point);
        state.dragActive = true;
        if (state.cloning) return false;
    }
    if (bounds.contains(point))
    {
        const int32_t before = colourIndex;
        if (ZQ_Clock::getTickCount() - mouseDownTime < quickClickMs && source && !proxy)
            for (int32_t i = 0; i < WireSettings::numColours && colourIndex == before; ++i)
                nextWireColour();
        invalidateWirePath();
        updateWirePath(true);
        invalidateWirePath();
        return true;
    }
    broadcast(int32_t(flagControl), ZQ_Message_WirePlugMoved, 0, socket);
    if (socket) socket->setColourProperty(colourIndex);
    source = nullptr;
    proxy = nullptr;
    setWireParameter(0.0f, false);
    clearColourProperty();
    return true;
}

void ZQ_View_WireIn::finishNewWire(ZQ_Point point)
{
    updateWirePath(true);
    ZQ_ViewControl* target = controlUnder(point);
    if (auto* out = dynamic_cast<ZQ_View_WireOut*>(target))
    {
        proxy = nullptr;
        setProperty("WireUp!", 0, out->getName());
        setColourProperty(colourIndex);
    }
    else if (auto* socket = dynamic_cast<ZQ_View_WireIn*>(target); socket && socket->source)
    {
        proxy = socket;
        setProperty("WireUp!", 0, socket->source->getName());
        setColourProperty(socket->colourIndex);
    }
    else
        proxy = nullptr;
    if (!source) setOverlay(false);
}

void ZQ_View_WireIn::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (!ports[portWire].parameter || !source) return;
    invalidateWirePath();
    setOverlay(false);
    setWireParameter(0.0f, false);
    clearColourProperty();
}
