#include "gui/controls/ZQ_View_LayerSelector.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferenceDescription.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t layerIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition layerSelectorPorts[] = {
    {ZQ_View_LayerSelector::portSelector, "integer", 1, layerIntegerTypes}};
constexpr char layerSelectorColours[5][32] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
constexpr char layerSelectorGraphics[2][32] = {"SelectorBackground", "SelectorForeGround"};
enum LayerSlot
{
    layerColourBackground = 0,
    layerColourBorder = 1,
    layerColourText = 2,
    layerColourBackgroundHilite = 3,
    layerColourTextHilite = 4,
    layerGraphicBackground = 0,
    layerGraphicForeground = 1,
};
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t layerCommandListedControl = 16;
// Edit-menu flags by the high half of their command; the control menu's one entry is index 1 too.
enum MenuIndex : int32_t
{
    menuSkipSelected = 1,
    layerMenuVertical = 2,
    menuScrolling = 3,
    menuSetAsDefault = 1,
};
constexpr float layerFontSize = 9.0f;
constexpr float layerInset = 1.5f;
constexpr float textLift = 2.0f;
constexpr int32_t centred = 1;
constexpr int32_t middleOfTheCell = 1;

using ZQ_STD::same;

using ZQ_ControlMenuItems::checkable;

int32_t nearestLayer(float value)
{
    return int32_t(std::floor(value + 0.5f));
}
} // namespace

using Place = ZQ_Property::Place;
using Match = ZQ_Property::Match;

// The MIDI-learn record reads YES, and then its line "yes".
const ZQ_PropertyRow ZQ_View_LayerSelector::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_LayerSelector::throughMidiLearn>("throughMidiLearn", 0, 1, 0, 1).leftToItsLines(),
    ZQ_Property::record<&ZQ_View_LayerSelector::alwaysSyncToPrefs>("alwaysSyncToPrefs", 0, 1, 0, 1),
    ZQ_Property::line<&ZQ_View_LayerSelector::readClientPane, &ZQ_View_LayerSelector::writeClientPanes>(
        "clientpane", Place::afterRecords),
    ZQ_Property::flag<&ZQ_View_LayerSelector::skipSelected>("skipselected", Place::afterRecords, "yes", nullptr,
                                                            Match::everyLine)
        .withId(1),
    ZQ_Property::flag<&ZQ_View_LayerSelector::vertical>("vertical", Place::afterRecords, "yes", nullptr,
                                                        Match::everyLine)
        .withId(1),
    ZQ_Property::flag<&ZQ_View_LayerSelector::scrolling>("scrolling", Place::afterRecords, "yes", nullptr,
                                                         Match::everyLine)
        .withId(1),
    ZQ_Property::flag<&ZQ_View_LayerSelector::throughMidiLearn>("throughMidiLearn", Place::afterRecords, "yes",
                                                                nullptr, Match::everyLine),
};

const ZQ_ControlDescription ZQ_View_LayerSelector::description =
    ZQ_ControlDescription("LayerSelector", 200, 16, 0)
        .withPorts(layerSelectorPorts)
        .withColours(layerSelectorColours)
        .withGraphics(layerSelectorGraphics)
        .withProperties(propertyRows)
        .withWheel();

ZQ_View_LayerSelector::ZQ_View_LayerSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    // Pages can be switched while the editor is being edited.
    editFlags |= editMouseDown;
}

ZQ_ViewControl* ZQ_View_LayerSelector::firstPane() const
{
    for (int32_t slot = 0; slot < LayerSelectionExtension::maxPanes; ++slot)
        if (ZQ_ViewControl* pane = layerSelection.getPane(slot)) return pane;
    return nullptr;
}

bool ZQ_View_LayerSelector::isAttached(const ZQ_ViewControl* control) const
{
    for (int32_t slot = 0; control && slot < LayerSelectionExtension::maxPanes; ++slot)
        if (layerSelection.getPane(slot) == control) return true;
    return false;
}

void ZQ_View_LayerSelector::showOnPanes(int32_t layer)
{
    for (int32_t slot = 0; slot < LayerSelectionExtension::maxPanes; ++slot)
        if (ZQ_ViewControl* pane = layerSelection.getPane(slot)) pane->selectLayer(layer);
}

void ZQ_View_LayerSelector::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    ZQ_ViewControl* first = firstPane();
    if (message == ZQ_Message_LayerChanged && first && sender == static_cast<ZQ_Object*>(first)) redraw();
    // A pane that goes is let go, so that no tab reads it.
    if (message == ZQ_Message_Destroyed)
        if (auto* gone = dynamic_cast<ZQ_ViewControl*>(sender); gone && isAttached(gone))
            layerSelection.togglePane(gone, -1);
    if (message == ZQ_Message_ViewInitialized && first && (param == 0 || alwaysSyncToPrefs) &&
        (!isBound() || noLayerMode))
        if (const char* view = viewMan ? viewMan->getPreference(getName(), defaultViewKey, 0) : nullptr)
            selectLayerByName(view);
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

// ---------------------------------------------------------------------------------------------
// The value

void ZQ_View_LayerSelector::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portSelector && parameter)
    {
        valueNames.clear();
        if (parameter->kind() == ZQ_PARAM_INTEGER)
        {
            rangeMin = parameter->minValue;
            rangeMax = parameter->maxValue;
            rangeDefault = parameter->defaultValue;
            if (rangeMin == -1.0f && rangeDefault == -1.0f)
            {
                rangeMin = 0.0f;
                noLayerMode = true;
            }
            const auto count = int32_t(rangeMax - rangeMin) + 1;
            ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
            valueNames.resize(size_t(std::max(count, 0)));
            for (int32_t i = 0; i < count; ++i)
            {
                const float value = rangeMin + float(i);
                valueNames[size_t(i)][0] = '\0';
                if (bridge)
                    bridge->getParameterText(parameter->ParamID, &value, valueNames[size_t(i)].data(), 32);
            }
        }
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_LayerSelector::setParameterValue(int32_t port, const void* value)
{
    if (!value) return;
    selectorValue = *static_cast<const float*>(value);
    ZQ_ViewControl::setParameterValue(port, value);
    if (port != portSelector) return;
    if (isBound() && noLayerMode && selectorValue == -1.0f)
        if (const char* view = viewMan ? viewMan->getPreference(getName(), defaultViewKey, 0) : nullptr)
        {
            ZQ_STD::logPrintf("ZQ_View_LayerSelector %s set to %s", getName(), view);
            if (selectLayerByName(view) && firstPane()) return;
        }
    ZQ_ViewControl* first = firstPane();
    if (!first) return;
    const int32_t layer = nearestLayer(selectorValue - rangeMin);
    if (layer >= 0 && layer < first->getNumLayers() && layer != first->getCurrentLayer())
    {
        ZQ_STD::logPrintf("%s sets pane to layer %d", getName(), int(layer));
        showOnPanes(layer);
    }
}

bool ZQ_View_LayerSelector::selectLayerByName(const char* name)
{
    ZQ_ViewControl* first = firstPane();
    if (!first || !name) return false;
    for (int32_t i = 0; i < first->getNumLayers(); ++i)
        if (same(first->getLayerName(i), name))
        {
            selectorValue = float(i) + (noLayerMode ? 0.0f : rangeMin);
            ZQ_STD::logPrintf("%s set by name to %s", getName(), name);
            const float value = selectorValue;
            ParameterValueSet(portSelector, &value);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Panes

void ZQ_View_LayerSelector::attachPane(ZQ_ViewControl* pane, int32_t slot)
{
    const bool restored = slot >= 1 && slot < LayerSelectionExtension::maxPanes && layerSelection.getPane(0);
    const bool wasAttached = isAttached(pane);
    const bool added = layerSelection.togglePane(pane, slot) && pane && !wasAttached;
    if (restored) return;
    redraw();
    ZQ_ViewControl* first = firstPane();
    if (!added || !first || !isBound()) return;
    // The new pane follows the value.
    const auto layer = int32_t(selectorValue - rangeMin + 0.5f);
    if (layer >= 0 && layer < first->getNumLayers() && layer != pane->getCurrentLayer())
        pane->selectLayer(layer);
}

// ---------------------------------------------------------------------------------------------
// Mouse

int32_t ZQ_View_LayerSelector::tabUnderPress(float along, float length, int32_t layers, int32_t current) const
{
    int32_t tab = 0;
    if (skipSelected && layers > 1)
        tab = int32_t(along * float(layers - 1) / length);
    else
        tab = int32_t(along * float(layers) / length);
    // The selected layer has no tab: the ones after it move up one.
    if (skipSelected && tab >= current) ++tab;
    return tab;
}

bool ZQ_View_LayerSelector::mouseDown(ZQ_Point point, int32_t modifiers)
{
    const ZQ_Rect& b = getBounds();
    const float along = vertical ? point.y - (b.y + 1.0f) : point.x - (b.x + 1.0f);
    const float length = vertical ? b.h - 2.0f : b.w - 2.0f;
    if (length <= 0.0f) return false;
    if (ZQ_ViewControl* first = firstPane())
    {
        if ((modifiers & modifierSecondary) && (!isBound() || noLayerMode) && !alwaysSyncToPrefs && viewMan)
        {
            viewMan->beginMenu(this, point, 0);
            viewMan->addMenuItem(0, menuSetAsDefault << 16 | commandControlSpecific, "Set as Default View",
                                 nullptr, 0, nullptr);
            return viewMan->showMenu(0, 0);
        }
        const int32_t layers = first->getNumLayers();
        const int32_t tab = tabUnderPress(along, length, layers, first->getCurrentLayer());
        if (tab < 0 || tab >= layers) return false;
        showOnPanes(tab);
        if (isBound())
        {
            const float value = rangeMin + float(tab);
            ParameterValueSet(portSelector, &value);
        }
        if (alwaysSyncToPrefs) storeDefaultView();
        return false;
    }
    if (!isBound()) return false;
    const float chosen = std::floor((rangeMax - rangeMin + 1.0f) * along / length + rangeMin);
    const float value = std::clamp(chosen, rangeMin, rangeMax);
    ParameterValueSet(portSelector, &value);
    return false;
}

void ZQ_View_LayerSelector::mouseWheel(int32_t amount, int32_t)
{
    ZQ_ViewControl* first = firstPane();
    if (!scrolling || !first) return;
    const int32_t layers = first->getNumLayers();
    if (layers < 1) return;
    int32_t next = first->getCurrentLayer() + (amount > 0 ? 1 : -1);
    if (next >= layers) next = 0;
    if (next < 0) next = layers - 1;
    showOnPanes(next);
    if (isBound())
    {
        const float value = rangeMin + float(next);
        ParameterValueSet(portSelector, &value);
    }
}

void ZQ_View_LayerSelector::storeDefaultView()
{
    ZQ_ViewControl* first = firstPane();
    const char* name = first ? first->getLayerName(first->getCurrentLayer()) : nullptr;
    if (name && viewMan)
        viewMan->storePreference(getName(), defaultViewKey, name, 0,
                                 ZQ_PreferenceDescription::scopeControlName, true);
}

// ---------------------------------------------------------------------------------------------
// Menus

void ZQ_View_LayerSelector::addPaneEntries(int32_t subMenu, ZQ_ViewControl* from)
{
    // Every container with layers in the tree offers itself, ticked while attached.
    for (ZQ_ViewControl* control = from; control; control = control->getNextControl())
    {
        if (control->isContainer() && !control->isDisposed() && control->getNumLayers() >= 2)
        {
            viewMan->addMenuItem(subMenu, layerCommandListedControl, control->getName(), nullptr,
                                 isAttached(control) ? ZQ_Menu::flagChecked : 0u, control);
        }
        addPaneEntries(subMenu, control->getFirstChildControl());
    }
}

bool ZQ_View_LayerSelector::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    addPaneEntries(viewMan->addSubMenu(0, "Attach Pane", nullptr, false), viewMan->getRootControl());
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, menuScrolling << 16 | commandControlSpecific, "scrolling", nullptr,
                         checkable(scrolling), nullptr);
    viewMan->addMenuItem(0, layerMenuVertical << 16 | commandControlSpecific, "vertical", nullptr,
                         checkable(vertical), nullptr);
    viewMan->addMenuItem(0, menuSkipSelected << 16 | commandControlSpecific, "skip selected", nullptr,
                         checkable(skipSelected), nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_LayerSelector::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                        const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (menuType == ZQ_ViewMan::editMenuType && command == commandControlSpecific)
    {
        bool* const flags[] = {nullptr, &skipSelected, &vertical, &scrolling};
        if (index >= menuSkipSelected && index <= menuScrolling) *flags[index] = !*flags[index];
        redraw();
        return true;
    }
    if (menuType == ZQ_ViewMan::editMenuType && command == layerCommandListedControl)
    {
        attachPane(static_cast<ZQ_ViewControl*>(entry->userData), -1);
        redraw();
        return true;
    }
    if (menuType == 0 && command == commandControlSpecific && index == menuSetAsDefault)
    {
        storeDefaultView();
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

// ---------------------------------------------------------------------------------------------
// Drawing

template <class NameOf>
void ZQ_View_LayerSelector::drawTabs(ZQ_Context* context, int32_t count, int32_t selected, bool alongY,
                                     NameOf nameOf)
{
    const ZQ_Rect& b = getBounds();
    const ZQ_Rect inner{b.x + layerInset, b.y + layerInset, b.w - 2.0f * layerInset, b.h - 2.0f * layerInset};
    const int32_t cells = skipSelected && count > 1 ? count - 1 : count;
    if (cells < 1) return;
    const float size = (alongY ? inner.h : inner.w) / float(cells);
    ZQ_Colour* border = getColour(layerColourBorder);
    ZQ_Colour* text = getColour(layerColourText);
    ZQ_Colour* hiliteText = getColour(layerColourTextHilite);
    ZQ_Colour* hiliteBack = getColour(layerColourBackgroundHilite);
    int32_t cell = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const bool current = i == selected;
        if (current && skipSelected) continue;
        const ZQ_Rect rect = alongY ? ZQ_Rect{inner.x, inner.y + float(cell) * size, inner.w, size}
                                    : ZQ_Rect{inner.x + float(cell) * size, inner.y, size, inner.h};
        if (current && hiliteBack)
        {
            context->setPaintColour(hiliteBack);
            context->fillRect(rect);
        }
        if (text)
        {
            context->setPaintColour(current && hiliteText ? hiliteText : text);
            if (const char* name = nameOf(i))
                context->drawText(name, {rect.x, rect.y - textLift, rect.w, rect.h}, centred, middleOfTheCell);
            context->setPaintColour(border);
        }
        if (border)
        {
            context->setPaintColour(border);
            const ZQ_Point from{rect.x, rect.y};
            context->drawLine(
                from, alongY ? ZQ_Point{rect.x + rect.w, rect.y} : ZQ_Point{rect.x, rect.y + rect.h}, 1.0f);
        }
        ++cell;
    }
}

void ZQ_View_LayerSelector::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Graphic* background = getGraphic(layerGraphicBackground))
        background->drawSimple(*context, b, 1.0f);
    if (ZQ_Colour* background = getColour(layerColourBackground))
    {
        context->setPaintColour(background);
        context->fillRect(b);
    }
    context->setFontSize(layerFontSize);
    if (ZQ_Colour* border = getColour(layerColourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect(
            {b.x + layerInset, b.y + layerInset, b.w - 2.0f * layerInset, b.h - 2.0f * layerInset}, 1.0f);
    }
    float position = 0.5f;
    if (ZQ_ViewControl* first = firstPane())
    {
        const int32_t layers = first->getNumLayers();
        const int32_t current = first->getCurrentLayer();
        drawTabs(context, layers, current, vertical, [first](int32_t i) { return first->getLayerName(i); });
        position = layers < 2 ? float(current) : float(current) / float(layers - 1);
    }
    else if (!valueNames.empty())
    {
        const auto count = int32_t(rangeMax - rangeMin + 1.0f);
        // The tab of the value: its distance from the parameter's minimum.
        const auto selected = int32_t(selectorValue - rangeMin);
        drawTabs(context, std::min(count, int32_t(valueNames.size())), selected, false,
                 [this](int32_t i) { return valueNames[size_t(i)].data(); });
        if (isBound()) position = count < 2 ? float(selected) : float(selected) / float(count - 1);
    }
    if (ZQ_Graphic* foreground = getGraphic(layerGraphicForeground))
        foreground->drawSimple(*context, b, position);
}

// ---------------------------------------------------------------------------------------------
// Script

bool ZQ_View_LayerSelector::readClientPane(const ZQ_PropertyLine& line)
{
    if (line.id < 0 || line.id >= LayerSelectionExtension::maxPanes) return false;
    auto* pane = line.value && viewMan
                     ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan->getRootControl(), line.value))
                     : nullptr;
    if (pane)
        attachPane(pane, line.id);
    else
        ZQ_STD::logPrintf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(),
                          line.value ? line.value : "");
    return true;
}

void ZQ_View_LayerSelector::writeClientPanes(ZQ_PropertyWriter& out) const
{
    for (int32_t slot = 0; slot < LayerSelectionExtension::maxPanes; ++slot)
        out.reference("clientpane", slot, layerSelection.getPane(slot));
}
