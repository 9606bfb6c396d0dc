#include "gui/core/ZQ_View_Pane.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_LayerVisibility.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_RoundRect.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr char paneColours[ZQ_View_Pane::numColourSlots][32] = {"Background", "Border", "BackHighlight", "Tint"};
constexpr char paneGraphics[1][32] = {"PaneBackground"};
constexpr int32_t layerPortTypes[] = {ZQ_PARAM_INTEGER, ZQ_PARAM_FLOAT, ZQ_PARAM_META, ZQ_PARAM_METER};
constexpr ZQ_PortDefinition layerPort{0, "LayerMem", int32_t(std::size(layerPortTypes)), layerPortTypes};

void copyName(char (&target)[ZQ_View_Pane::layerNameSize], const char* text)
{
    std::snprintf(target, sizeof target, "%s", text ? text : "");
}

} // namespace

using ZQ_STD::same;

ZQ_View_Pane::ZQ_View_Pane(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_View_Pane(viewMan, bounds, {numColourSlots, paneColours, 1, paneGraphics, &layerPort})
{
}

ZQ_View_Pane::ZQ_View_Pane(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const SlotSetup& slots)
    : ZQ_ViewControl(viewMan, bounds)
{
    container = true;
    setupControl(0, slots.layerPort ? 1 : 0, slots.layerPort, 0, nullptr, slots.colourSlots, slots.colourNames,
                 slots.graphicSlots, slots.graphicNames, false);
    // Only a "default" colour of the slot's own name; an unset slot stays empty.
    char slotName[64];
    for (int32_t i = 0; i < slots.colourSlots; ++i)
    {
        std::snprintf(slotName, sizeof slotName, "default%s", slots.colourNames[i]);
        colours[i] = viewMan ? viewMan->findColour(slotName) : nullptr;
    }
    numLayers = 1;
    currentLayer = 0;
    for (int32_t i = 0; i < maxLayers; ++i)
        std::snprintf(layerNames[i], sizeof layerNames[i], "Layer %d", int(i + 1));
    char text[nameSize];
    std::snprintf(text, sizeof text, "Pane %d", int(id));
    setName(text);
}

const ZQ_PortDefinition* ZQ_View_Pane::layerPortDefinition()
{
    return &layerPort;
}

ZQ_ViewControl* ZQ_View_Pane::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Pane(viewMan, bounds);
}

ZQ_ViewControl* ZQ_View_Pane::createCollapsible(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    auto* pane = new ZQ_View_Pane(viewMan, bounds);
    pane->makeCollapsible();
    return pane;
}

ZQ_ViewControl* ZQ_View_Pane::createRounded(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    auto* pane = new ZQ_View_Pane(viewMan, bounds);
    if (!viewMan) return pane;
    ZQ_Graphic* shape = viewMan->findGraphicAnyPath(roundRectName);
    if (!shape)
    {
        // The shared shape, border and radius 0.1, in the panes' default colours where they exist.
        auto* made = new ZQ_RoundRect(viewMan, viewMan->getCurrentGraphicPath());
        made->setName(roundRectName);
        made->setColour(0, viewMan->findColour("defaultBackground"));
        made->setColour(1, viewMan->findColour("defaultBorder"));
        viewMan->addGraphic(made);
        shape = made;
    }
    pane->graphics[0] = shape;
    shape->retain(pane, 0);
    return pane;
}

void ZQ_View_Pane::makeCollapsible()
{
    collapsible = true;
    setTimerActive(true);
}

const char* ZQ_View_Pane::getLayerName(int32_t index) const
{
    return index >= 0 && index < maxLayers ? layerNames[index] : nullptr;
}

char* ZQ_View_Pane::layerNameBuffer(int32_t index)
{
    return index >= 0 && index < maxLayers ? layerNames[index] : nullptr;
}

void ZQ_View_Pane::setLayerName(int32_t index, const char* text)
{
    if (index < 0 || index >= maxLayers) return;
    copyName(layerNames[index], text);
    if (index == currentLayer) selectLayer(index);
}

bool ZQ_View_Pane::hasNonMeterParameter() const
{
    const ZQ_ParameterInfo* parameter = ports[0].parameter;
    return parameter && parameter->kind() != ZQ_PARAM_METER;
}

void ZQ_View_Pane::selectLayer(int32_t index)
{
    float value = float(index);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (hasNonMeterParameter() && bridge) bridge->view_setParameter(ports[0].parameter->ParamID, &value);
    setParameterValue(0, &value);
}

void ZQ_View_Pane::addLayer()
{
    // The names and graphics have room for 32 layers; a 33rd is not made.
    if (numLayers >= maxLayers) return;
    ++numLayers;
    selectLayer(numLayers - 1);
}

void ZQ_View_Pane::applyCollapse(const char* layerName)
{
    ZQ_ViewControl* parent = getParentControl();
    const float bottom = bounds.y + bounds.h - 5.0f;
    if (same(layerName, "-"))
    {
        if (parent && bottom < parent->getBounds().y + parent->getBounds().h)
        {
            parent->redraw();
            ZQ_Rect shrunk = parent->getBounds();
            shrunk.h -= bounds.h;
            parent->setBounds(shrunk);
            parent->boundsChanged();
        }
        collapsed = true;
        return;
    }
    if (parent && bottom > parent->getBounds().y + parent->getBounds().h)
    {
        ZQ_Rect grown = parent->getBounds();
        grown.h += bounds.h;
        parent->setBounds(grown);
        parent->boundsChanged();
        parent->redraw();
    }
    collapsed = false;
}

void ZQ_View_Pane::setCurrentLayer(int32_t index)
{
    if (index < 0 || index >= numLayers) index = 0;
    if (collapsible) applyCollapse(layerNames[index]);
    ZQ_ViewControl* child = getFirstChildControl();
    if (index != currentLayer && child) child->setVisible(false, 1u << currentLayer, true);
    currentLayer = uint8_t(index);
    if (child) child->setVisible(visible, 1u << index, true);
    broadcast(int32_t(flagControl), ZQ_Message_LayerChanged, index, nullptr);
    redraw();
}

ZQ_Graphic* ZQ_View_Pane::getLayerGraphic(int32_t layer) const
{
    if (layer == 0) return graphics[0];
    return layer > 0 && layer < maxLayers ? layerGraphics[layer] : nullptr;
}

void ZQ_View_Pane::setGraphic(ZQ_Graphic* graphic, int32_t)
{
    if (currentLayer == 0)
        graphics[0] = graphic;
    else
        layerGraphics[currentLayer] = graphic;
    if (graphic) graphic->retain(this, currentLayer);
    redraw();
}

void ZQ_View_Pane::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool relative)
{
    if (!child) return;
    if (childLayerMask == allLayers) childLayerMask = 1u << currentLayer;
    ZQ_ViewControl::addChildControl(child, childLayerMask, relative);
    if (!(childLayerMask & (1u << currentLayer)) || !visible) child->setVisible(false, allLayers, false);
}

void ZQ_View_Pane::setOwnVisibility(bool show, uint32_t mask)
{
    if ((mask & layerMask) && aboveOverlays && show != visible && viewMan) viewMan->setDrawingLocked(show);
    takeOwnVisibility(show, mask);
    showOnLayers(getFirstChildControl(), visible, 1u << currentLayer);
}

void ZQ_View_Pane::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    // Shown with its parent's children, a hide-on-init pane stays hidden unless its button has it open;
    // only a direct call shows it.
    setOwnVisibility(show && !(siblingsToo && staysHiddenWithSiblings()), mask);
    if (siblingsToo)
        for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
            sibling->setVisibleAsSibling(show, mask);
    redraw();
}

void ZQ_View_Pane::setVisibleAsSibling(bool show, uint32_t mask)
{
    setOwnVisibility(show && !staysHiddenWithSiblings(), mask);
    redraw();
}

void ZQ_View_Pane::revealChild(ZQ_ViewControl* child)
{
    receiveMessage(child, ZQ_Message_Reveal, 0, nullptr);
    requestReveal();
}

ZQ_ViewControl* ZQ_View_Pane::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    ZQ_ViewControl* hit = ZQ_ViewControl::getControlInPoint(point, relative, best);
    if (hit == this && clickThrough && !(editFlags & editMode)) return nullptr;
    return hit;
}

void ZQ_View_Pane::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    ZQ_ViewControl::connectParameterPort(port, parameter);
    if (port != 0) return;
    const ZQ_ParameterInfo* connected = ports[0].parameter;
    layerFollowsMeter = connected && connected->kind() == ZQ_PARAM_METER;
    lastMeterLayer.reset();
    if (layerFollowsMeter)
        setTimerActive(true);
    else if (!collapsible)
        setTimerActive(false);
}

void ZQ_View_Pane::setParameterValue(int32_t port, const void* value)
{
    ZQ_ViewControl::setParameterValue(port, value);
    if (port == 0 && value) setCurrentLayer(int32_t(*static_cast<const float*>(value)));
}

void ZQ_View_Pane::timer()
{
    if (!layerFollowsMeter) return;
    const int32_t layer = int32_t(std::floor(getValue(0) + 0.5f));
    if (lastMeterLayer == layer) return;
    lastMeterLayer = layer;
    setCurrentLayer(layer);
}

void ZQ_View_Pane::handleEmbed(ZQ_ViewControl* sender, uint32_t mask)
{
    if (!sender || sender == this || (editFlags & editInsideSelected)) return;
    // A control cannot move into its own subtree.
    for (const ZQ_ViewControl* up = this; up; up = up->getParentControl())
        if (up == sender) return;
    ZQ_STD::logPrintf("embed %s to %s, x %f", sender->getName(), getName(), double(sender->getBounds().x));
    sender->redraw();
    sender->unlink();
    addChildControl(sender, mask, false);
    ZQ_STD::logPrintf("embedded %s, x %f", sender->getName(), double(sender->getBounds().x));
}

void ZQ_View_Pane::handleSelectedName(const char* text, bool on)
{
    if (!text) return;
    bool matched = false;
    if (colours[slotBackHighlight])
    {
        for (int32_t i = 0; i < numLayers; ++i)
        {
            if (!same(layerNames[i], text)) continue;
            matched = true;
            if (!on)
                highlightIndex = noHighlight;
            else if (i > 0)
            {
                highlightIndex = i;
                if (i != currentLayer) selectLayer(i);
            }
        }
        if (visible) redraw();
    }
    else if (on && numLayers > 1)
        for (int32_t i = 0; i < numLayers && !matched; ++i)
            if (same(layerNames[i], text))
            {
                matched = true;
                selectLayer(i);
            }
    if (matched && !visible) makeVisible();
}

void ZQ_View_Pane::handleReveal(ZQ_ViewControl* sender)
{
    if (!sender) return;
    const uint32_t senderMask = sender->getLayerMask();
    if (senderMask & (1u << currentLayer)) return;
    const int32_t target = senderMask ? std::countr_zero(senderMask) : 0;
    if (ZQ_ViewControl* active = viewMan ? viewMan->getActiveControl() : nullptr)
    {
        ZQ_ViewControl* underPane = active;
        while (underPane && underPane->getParentControl() != this)
            underPane = underPane->getParentControl();
        if (underPane && !(underPane->getLayerMask() & (1u << target)))
        {
            ZQ_STD::logPrintf("Can not switch layer because current control would become invisible");
            return;
        }
    }
    selectLayer(target);
}

void ZQ_View_Pane::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_PaneEmbedToLayerReply:
        handleEmbed(dynamic_cast<ZQ_ViewControl*>(sender), uint32_t(param));
        break;
    case ZQ_Message_TextInputDone:
        // The layer name edited from the edit menu: in place, or handed back as the typed text.
        if (layerRenamePending && data && data != layerNames[currentLayer])
            copyName(layerNames[currentLayer], static_cast<const char*>(data));
        if (layerRenamePending || data == layerNames[currentLayer])
        {
            layerRenamePending = false;
            redraw();
            return;
        }
        break;
    case ZQ_Message_ViewInitialized:
        if (hideOnInit) setVisible(false, allLayers, false);
        break;
    case ZQ_Message_SelectedName:
        handleSelectedName(static_cast<const char*>(data), param != 0);
        break;
    case ZQ_Message_Reveal:
        handleReveal(dynamic_cast<ZQ_ViewControl*>(sender));
        break;
    default:
        break;
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

using Place = ZQ_Property::Place;

// Lines of "YES" set the flags, and the writer emits them while set.
const ZQ_PropertyRow ZQ_View_Pane::placementRows[] = {
    ZQ_Property::flag<&ZQ_View_Pane::movable>("movable", Place::withControl, "YES"),
    ZQ_Property::flag<&ZQ_View_Pane::hideOnInit>("hideOnInit", Place::withControl, "YES"),
};
const ZQ_PropertyTable ZQ_View_Pane::placementProperties{placementRows};

// The click-through and standard-menu records also take only "YES" from their lines; the offscreen
// and background settings have lines of their own, which only switch them off.
const ZQ_PropertyRow ZQ_View_Pane::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Pane::blendMode>("BlendMode", 0, 12, 0, 1, blendModeNames),
    ZQ_Property::record<&ZQ_View_Pane::inset>("Inset", 0, 10, 0, 1),
    ZQ_Property::record<&ZQ_View_Pane::radius>("Radius", 0, 30, 0, 0.1f),
    ZQ_Property::record<&ZQ_View_Pane::useOffscreen>("useOffscreen", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Pane::keepOffscreenCached>("keepOffscreenCached", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Pane::filtersOnBackground>("filtersOnBackground", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Pane::aboveOverlays>("isAboveOverlays", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Pane::zOrder>("Z Layer", 0, 127, 0, 1),
    ZQ_Property::line<&ZQ_View_Pane::readLayer, &ZQ_View_Pane::writeLayers>("layer", Place::withControl),
    ZQ_Property::line<&ZQ_View_Pane::readLayerGraphic>("graphics"),
    ZQ_Property::include(placementProperties),
    ZQ_Property::flag<&ZQ_View_Pane::rackMember>("RackMember", Place::withControl, "YES"),
    ZQ_Property::flag<&ZQ_View_Pane::clickThrough>("clickThrough", Place::withControl, "YES")
        .published(0, 1, 0, 1),
    ZQ_Property::flag<&ZQ_View_Pane::disableStandardMenu>("disableStandardMenu", Place::withControl, "YES")
        .published(0, 1, 0, 1),
    ZQ_Property::flag<&ZQ_View_Pane::keepOffscreenCached>("OScache", Place::none, nullptr, "NO",
                                                          ZQ_Property::Match::offText),
    ZQ_Property::flag<&ZQ_View_Pane::filtersOnBackground>("FxOnback", Place::none, nullptr, "NO",
                                                          ZQ_Property::Match::offText),
};
const ZQ_PropertyTable ZQ_View_Pane::properties{propertyRows};
void ZQ_View_Pane::readLayer(const ZQ_PropertyLine& line)
{
    const int32_t index = line.id;
    if (index < 0 || index >= maxLayers) return;
    if (index >= numLayers) numLayers = uint8_t(index + 1);
    copyName(layerNames[index], line.value);
    if (collapsible && index == currentLayer) applyCollapse(layerNames[index]);
    if (hasNonMeterParameter() && ports[0].value == float(index)) selectLayer(index);
}

// Slot 0 is the control's graphic slot.
bool ZQ_View_Pane::readLayerGraphic(const ZQ_PropertyLine& line)
{
    const int32_t index = line.id;
    if (index <= 0) return false;
    if (index >= maxLayers || !viewMan) return true;
    ZQ_Graphic* graphic = same(line.value, "none") ? nullptr : viewMan->findGraphicAnyPath(line.value);
    layerGraphics[index] = graphic;
    if (graphic) graphic->retain(this, index);
    return true;
}
void ZQ_View_Pane::writeLayers(ZQ_PropertyWriter& out) const
{
    for (int32_t i = 0; i < numLayers; ++i)
    {
        out.line("layer", i, layerNames[i]);
        if (i > 0) out.reference("graphics", i, layerGraphics[i]);
    }
}
void ZQ_View_Pane::copyAttributesTo(ZQ_ViewControl* clone)
{
    auto* copy = dynamic_cast<ZQ_View_Pane*>(clone);
    if (!copy) return;
    // The layers are copied without selecting each one, which would send its index to the copy's layer
    // parameter and fold or unfold a collapsible copy: the copy stays on its first layer.
    copy->numLayers = numLayers;
    for (int32_t i = 0; i < numLayers; ++i)
        copyName(copy->layerNames[i], layerNames[i]);
    copy->rackMember = rackMember;
    if (collapsible) copy->makeCollapsible();
}

void ZQ_View_Pane::toggleOverlayPanes(ZQ_OverlayPaneState& state, bool hide, ZQ_ViewMan* viewMan)
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!root) return;
    const struct
    {
        const char* name;
        ZQ_OverlayPaneState::Closed& closed;
    } overlays[] = {{"PresetBrowserOVL", state.presetBrowser},
                    {"TagPane", state.tagPane},
                    {"GeneralLinkOVL", state.generalLink}};
    for (const auto& overlay : overlays)
    {
        auto* control = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, overlay.name));
        if (!control) continue;
        if (hide && control->isVisible())
        {
            control->setVisible(false, allLayers, false);
            overlay.closed = {true, control->getTimesShown()};
        }
        else if (!hide && overlay.closed.open)
        {
            // Shown since, and maybe closed again: the overlay is where its user left it.
            if (!control->isVisible() && control->getTimesShown() == overlay.closed.timesShown)
                control->setVisible(true, allLayers, false);
            overlay.closed = {};
        }
    }
}
