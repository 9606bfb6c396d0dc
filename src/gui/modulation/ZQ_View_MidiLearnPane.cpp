#include "gui/modulation/ZQ_View_MidiLearnPane.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Random.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/controls/ZQ_View_ControlLink.h"
#include "gui/controls/ZQ_View_LayerSelector.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"
#include "params/ZQ_MidiAssignFile.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr char learnPaneColourNames[ZQ_View_Pane::numColourSlots][32] = {"Background", "Border",
                                                                         "BackHighlight", "Tint"};
constexpr char learnPaneGraphicNames[1][32] = {"Background"};

bool hasType(const ZQ_ViewControl* control, const char* type)
{
    const char* own = control ? control->getControlType() : nullptr;
    return own && std::strcmp(own, type) == 0;
}

bool isLinkOrButton(ZQ_ViewControl* control)
{
    return dynamic_cast<ZQ_View_ControlLink*>(control) || dynamic_cast<ZQ_View_Button*>(control);
}
} // namespace

ZQ_ViewControl* ZQ_View_MidiLearnPane::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_MidiLearnPane(viewMan, bounds);
}

ZQ_View_MidiLearnPane::ZQ_View_MidiLearnPane(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_View_Pane(viewMan, bounds,
                   {numColourSlots, learnPaneColourNames, 1, learnPaneGraphicNames, layerPortDefinition()}),
      // Editors of one process start their polls in different ticks.
      tickCounter(int32_t(ZQ_Random::drawUnit() * float(pollTicks * 2)))
{
    nameAfterType(*this, typeName);
    factory = &create;
    setTimerActive(true);
}

ZQ_View_MidiLearnPane::~ZQ_View_MidiLearnPane() = default;

bool ZQ_View_MidiLearnPane::isThroughSelector(ZQ_ViewControl* control)
{
    auto* selector =
        hasType(control, "LayerSelector") ? dynamic_cast<ZQ_View_LayerSelector*>(control) : nullptr;
    return selector && selector->isThroughMidiLearn();
}

bool ZQ_View_MidiLearnPane::takesPressesThrough(ZQ_ViewControl* control)
{
    return isThroughSelector(control) || hasType(control, "Rack");
}

void ZQ_View_MidiLearnPane::collectLearnableControls()
{
    // The mask's through areas follow the collected controls: an overlay built before (say, on another
    // page, or before the pane was shown) must not be drawn again.
    rebuild = true;
    collected.clear();
    setClickThrough(true);
    if (ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr)
        root->collectReachableControls(collected, getZOrder() - 1);
    setClickThrough(false);
}

ZQ_ViewControl* ZQ_View_MidiLearnPane::hitBelow(ZQ_Point point)
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!root) return nullptr;
    setClickThrough(true);
    ZQ_ViewControl* hit = root->getControlInPoint(point, false, nullptr);
    setClickThrough(false);
    return hit;
}

void ZQ_View_MidiLearnPane::learn(ZQ_ViewControl* hit, ZQ_Point point)
{
    std::vector<const ZQ_ParameterInfo*> list;
    hit->collectMidiLearnableParameters(list);
    if (list.size() == 1)
        viewMan->startMidiLearn(list.front()->ParamID);
    else if (list.empty())
        ZQ_STD::logPrintf("weird control has no learnable params connected?");
    else if (isLinkOrButton(hit))
    {
        ZQ_STD::logPrintf("weird control with many learnable params is ZQ_View_ControlLink...");
        viewMan->startMidiLearn(list.front()->ParamID);
        for (size_t i = 1; i < list.size(); ++i)
            viewMan->addMidiLearnParameter(list[i]->ParamID);
    }
    else
    {
        ZQ_STD::logPrintf("weird control has many learnable params...");
        showLearnMenu(hit, point);
    }
}

void ZQ_View_MidiLearnPane::showLearnMenu(ZQ_ViewControl* hit, ZQ_Point point)
{
    viewMan->beginMenu(hit, point, 0);
    hit->buildMidiLearnItems(0);
    viewMan->showMenu(0, 0);
}

bool ZQ_View_MidiLearnPane::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!viewMan) return false;
    ZQ_ViewControl* hit = hitBelow(point);
    if (hit && !hit->isMidiLearnable())
    {
        if (takesPressesThrough(hit))
        {
            const bool taken = hit->mouseDown(point, modifiers);
            refreshCountdown = refreshAfterForward;
            if (taken) forwardTarget = hit;
            return taken;
        }
        viewMan->stopMidiLearn();
    }
    else if (hit)
    {
        std::vector<const ZQ_ParameterInfo*> list;
        hit->collectMidiLearnableParameters(list);
        // A context click on a learnable control offers its learn and unlearn entries, not the editor's
        // context menu that the pane gives elsewhere.
        if ((modifiers & modifierSecondary) && !list.empty())
        {
            showLearnMenu(hit, point);
            redraw();
            return false;
        }
        learn(hit, point);
        if (list.size() > 1 && !isLinkOrButton(hit))
        {
            redraw();
            return false;
        }
    }
    else
        viewMan->stopMidiLearn();
    redraw();
    return ZQ_View_Pane::mouseDown(point, modifiers);
}

void ZQ_View_MidiLearnPane::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (!forwardTarget)
    {
        ZQ_View_Pane::mouseDrag(point, modifiers);
        return;
    }
    forwardTarget->mouseDrag(point, modifiers);
    redraw();
    refreshCountdown = refreshAfterForward;
}

void ZQ_View_MidiLearnPane::mouseUp(ZQ_Point point)
{
    // The control that took the press ends its gesture too (a selector's or rack's release).
    ZQ_ViewControl* target = forwardTarget;
    forwardTarget = nullptr;
    if (target)
        target->mouseUp(point);
    else
        ZQ_View_Pane::mouseUp(point);
}

void ZQ_View_MidiLearnPane::mouseDoubleClick(ZQ_Point point, int32_t)
{
    if (!viewMan) return;
    ZQ_ViewControl* hit = hitBelow(point);
    if (!hit || !hit->isMidiLearnable()) return;
    std::vector<const ZQ_ParameterInfo*> list;
    hit->collectMidiLearnableParameters(list);
    if (list.size() == 1)
        viewMan->removeMidiAssign(list.front()->ParamID);
    else if (isLinkOrButton(hit))
    {
        ZQ_STD::logPrintf(
            "weird control is ZQ_View_ControlLink, will unlearn all midi assigns of connected controls");
        for (const ZQ_ParameterInfo* info : list)
            viewMan->removeMidiAssign(info->ParamID);
    }
    else
        ZQ_STD::logPrintf("weird control has many learnable params...don't know what to do..");
    viewMan->stopMidiLearn();
    redraw();
}

void ZQ_View_MidiLearnPane::mouseWheel(int32_t amount, int32_t modifiers)
{
    ZQ_STD::logPrintf("ZQ_View_MidiLearnPane::mouseWheel( int amount, UInt32 inModifiers )");
    ZQ_ViewControl* below = hitBelow({bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f});
    ZQ_ViewControl* rack = below ? below->findParentRack() : nullptr;
    if (!rack) return;
    rack->mouseWheel(amount, modifiers);
    viewMan->setHoverControl(this);
    redraw();
    refreshCountdown = refreshAfterForward;
}

void ZQ_View_MidiLearnPane::reloadMap(int32_t revision)
{
    viewMan->loadMidiAssignFile();
    redraw();
    knownRevision = revision;
}

void ZQ_View_MidiLearnPane::timer()
{
    ZQ_View_Pane::timer();
    if (refreshCountdown > 0)
    {
        --refreshCountdown;
        collectLearnableControls();
        redraw();
    }
    if (++tickCounter % pollTicks == 0 && isVisible() && viewMan &&
        ZQ_MidiAssign::writeCount() != knownRevision)
        reloadMap(ZQ_MidiAssign::writeCount());
}

void ZQ_View_MidiLearnPane::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message != ZQ_Message_MidiAssignChanged)
    {
        ZQ_View_Pane::receiveMessage(sender, message, param, data);
        return;
    }
    if (isVisible())
        ZQ_STD::logPrintf("ZQ_View_MidiLearnPane::receiveMessage ZQ_Message_MidiAssignChanged will redraw");
    refreshCountdown = refreshAfterChange;
}

void ZQ_View_MidiLearnPane::receiveCom(const char* subject, const char* text)
{
    ZQ_STD::logPrintf("ZQ_View_MidiLearnPane::receiveCom: %s %s", subject, text);
    if (!subject || std::strcmp(subject, "MIDI_ASSIGN_MAP_CHANGED") != 0 || !viewMan) return;
    int32_t revision = 0;
    if (!text || std::sscanf(text, "%d", &revision) != 1)
    {
        ZQ_STD::logPrintf("format error.. will not do anything");
        return;
    }
    if (revision == knownRevision) return;
    reloadMap(revision);
    // The assignment that ended the learn is complete.
    viewMan->stopMidiLearn();
}

bool ZQ_View_MidiLearnPane::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                        const ZQ_MenuEntry* entry)
{
    if (chosen == 0) return true;
    return ZQ_View_Pane::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_MidiLearnPane::setVisible(bool show, uint32_t layerMask, bool siblingsToo)
{
    const bool wasVisible = isVisible();
    ZQ_View_Pane::setVisible(show, layerMask, siblingsToo);
    // Only a change closes or reopens the overlays: a repeated show must not close one the user opened
    // since, nor a repeated hide reopen one.
    if (isVisible() != wasVisible) toggleOverlayPanes(overlayPaneState, show, viewMan);
    if (show) collectLearnableControls();
    // The learn marks of controls outside the pane's own area come and go with it.
    redrawLearnStates();
    if (viewMan) viewMan->stopMidiLearn();
}

void ZQ_View_MidiLearnPane::redrawLearnStates()
{
    for (ZQ_ViewControl* control : collected)
        if (control->isMidiLearnable()) control->redraw();
}

// The pane's own first, so that scripts keep its Z layer and flags.
const ZQ_PropertyRow ZQ_View_MidiLearnPane::propertyRows[] = {
    ZQ_Property::include(ZQ_View_Pane::properties),
    ZQ_Property::record<&ZQ_View_MidiLearnPane::clickThroughAlpha>("clickThroughAlpha", 0.0f, 1.0f, 0.2f, 0.1f),
};
const ZQ_PropertyTable ZQ_View_MidiLearnPane::properties{propertyRows};
bool ZQ_View_MidiLearnPane::overlayNeedsRebuild(float deviceScale) const
{
    return rebuild || !mask || int32_t(bounds.w) * int32_t(bounds.h) != cachedSize ||
           clickThroughAlpha != cachedAlpha || deviceScale != cachedScale;
}

void ZQ_View_MidiLearnPane::rebuildOverlay(float deviceScale)
{
    const auto w = int32_t(bounds.w);
    const auto h = int32_t(bounds.h);
    cachedSize = w * h;
    cachedAlpha = clickThroughAlpha;
    cachedScale = deviceScale;
    mask.reset(viewMan->createContext(w, h));
    overlay.reset(viewMan->createContext(w, h));
    overlay->setPaintColour(colours[slotBackground]);
    overlay->fillRect({0.0f, 0.0f, bounds.w, bounds.h});
    maskBuilt = clickThroughAlpha < 1.0f;
    if (maskBuilt)
    {
        grey.setRGBA8(255, 255, 255, 255);
        mask->setPaintColour(&grey);
        mask->fillRect({0.0f, 0.0f, bounds.w, bounds.h});
        const auto level = uint8_t(int32_t(clickThroughAlpha * 255.0f) & 255);
        grey.setRGBA8(level, level, level, 255);
        mask->setPaintColour(&grey);
        for (ZQ_ViewControl* control : collected)
            if (!control->isMidiLearnable() && isThroughSelector(control))
            {
                const ZQ_Rect& b = control->getBounds();
                mask->fillRect({b.x - bounds.x, b.y - bounds.y, b.w, b.h});
            }
        // Grey in all channels: blue carries the same level as red.
        mask->blueToAlpha();
        mask->smearRamped(0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f);
        overlay->applyMask(mask.get(), 1.0f, false);
    }
    // The samples a scaled draw takes depend only on the pixel's offset in the overlay, so they are taken
    // once here, the same bytes; a scale that gives a fraction of a device pixel keeps drawing scaled.
    const float deviceWidth = bounds.w * deviceScale;
    const float deviceHeight = bounds.h * deviceScale;
    if (deviceScale != 1.0f && deviceWidth == std::floor(deviceWidth) && deviceHeight == std::floor(deviceHeight))
    {
        std::unique_ptr<ZQ_Context> resampled(viewMan->createContext(int32_t(deviceWidth), int32_t(deviceHeight)));
        overlay->drawInto(resampled.get(), {0.0f, 0.0f, deviceWidth, deviceHeight}, blendNormal);
        overlay = std::move(resampled);
    }
    rebuild = false;
}

void ZQ_View_MidiLearnPane::drawLearnStates(ZQ_Context* context)
{
    for (ZQ_ViewControl* control : collected)
    {
        if (!control->isMidiLearnable()) continue;
        ZQ_ViewControl* rack = control->findParentRack();
        if (!rack)
        {
            control->drawMidiLearnState(context);
            continue;
        }
        context->pushClip();
        context->clipTo(rack->getBounds());
        control->drawMidiLearnState(context);
        context->popClip();
    }
}

void ZQ_View_MidiLearnPane::draw(ZQ_Context* context)
{
    if (!viewMan || !context) return;
    if (colours && colours[slotBackground])
    {
        const float deviceScale = context->getScale();
        if (overlayNeedsRebuild(deviceScale)) rebuildOverlay(deviceScale);
        overlay->drawInto(context, bounds, 0);
    }
    drawLearnStates(context);
}
