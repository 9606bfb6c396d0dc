#include "gui/core/ZQ_View_Rack.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_LayerVisibility.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ScrollBar.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr char rackColourNames[4][32] = {"Background", "Border", "ScrollBorder", "ScrollBar"};
constexpr char rackGraphicNames[1][32] = {"RackBackground"};
constexpr int32_t controlSpecific = 5;
constexpr int32_t autoScrollEntry = 1;
constexpr int32_t selectedOnTopEntry = 2;
// Moves shorter than this are made at once; longer ones take the glide factor's share.
constexpr float glideThreshold = 10.0f;
constexpr float idleGlide = 0.35f;

using ZQ_STD::same;

// Repaints caused inside its lifetime stay within the rack.
class RackDrawClip
{
  public:
    RackDrawClip(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : viewMan(viewMan)
    {
        if (viewMan) viewMan->setDrawClipRect(&bounds);
    }
    ~RackDrawClip()
    {
        if (viewMan) viewMan->setDrawClipRect(nullptr);
    }
    RackDrawClip(const RackDrawClip&) = delete;
    RackDrawClip& operator=(const RackDrawClip&) = delete;

  private:
    ZQ_ViewMan* viewMan;
};

uint32_t unitBit(int32_t unit)
{
    return 1u << unit;
}
} // namespace

ZQ_View_Rack::ZQ_View_Rack(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_View_Pane(viewMan, bounds, {4, rackColourNames, 1, rackGraphicNames, nullptr})
{
    numLayers = 0;
    currentLayer = 0;
    for (int32_t i = 0; i < maxLayers; ++i)
        std::snprintf(layerNameBuffer(i), layerNameSize, "RackUnit %d", int(i + 1));
    char text[nameSize];
    std::snprintf(text, sizeof text, "Rack %d", int(id));
    setName(text);
    setTimerActive(true);
}

ZQ_ViewControl* ZQ_View_Rack::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Rack(viewMan, bounds);
}

void ZQ_View_Rack::selectLayer(int32_t index)
{
    currentLayer = uint8_t(index);
    broadcast(int32_t(flagControl), ZQ_Message_LayerChanged, index, nullptr);
    redraw();
}

void ZQ_View_Rack::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool relative)
{
    if (!child) return;
    if (childLayerMask == allLayers)
    {
        addLayer();
        childLayerMask = unitBit(currentLayer);
    }
    ZQ_ViewControl::addChildControl(child, childLayerMask, relative);
    if (visible && (childLayerMask & visibleUnits))
        arrangeUnits();
    else
        child->setVisible(false, allLayers, false);
}

void ZQ_View_Rack::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    takeOwnVisibility(show, mask);
    showOnLayers(getFirstChildControl(), visible, visibleUnits);
    if (siblingsToo)
        for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
            sibling->setVisibleAsSibling(show, mask);
    redraw();
}

void ZQ_View_Rack::setVisibleAsSibling(bool show, uint32_t mask)
{
    setVisible(show, mask, false);
}

void ZQ_View_Rack::timer()
{
    if (visible) arrangeUnits();
}

void ZQ_View_Rack::arrangeUnits()
{
    const float margin = bounds.h >= contentHeight ? shift : 0.0f;
    float targetY = bounds.y + scrollOffset;
    bool moved = false;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
    {
        if (!(child->getLayerMask() & visibleUnits))
        {
            if (child->isVisible()) child->setVisible(false, allLayers, false);
            continue;
        }
        float dy = targetY - child->getBounds().y;
        const float dx = bounds.x - child->getBounds().x + margin;
        if (dx != 0.0f || dy != 0.0f)
        {
            if (std::fabs(dy) > glideThreshold) dy *= glideFactor;
            RackDrawClip clip(viewMan, bounds);
            child->moveBy(dx, std::trunc(dy), false, false);
            moved = true;
        }
        const ZQ_Rect& r = child->getBounds();
        const bool meetsRack = r.y + r.h >= bounds.y && r.y <= bounds.y + bounds.h;
        if (meetsRack != child->isVisible())
        {
            RackDrawClip clip(viewMan, bounds);
            child->setVisible(meetsRack, allLayers, false);
        }
        targetY += r.h;
    }
    if (!moved) glideFactor = idleGlide;
    contentHeight = targetY - (scrollOffset + bounds.y);
    if (isHigherThanRack())
    {
        if (scrollOffset < bounds.h - contentHeight) scrollOffset = bounds.h - contentHeight;
        // The scroll strip needs the room: back to the left edge.
        if (margin == shift)
        {
            if (shifted) redraw();
            moveUnitsAcross(-shift);
            shifted = false;
        }
        return;
    }
    scrollOffset = 0.0f;
    if (margin == 0.0f)
    {
        if (!shifted) redraw();
        moveUnitsAcross(shift);
        shifted = true;
    }
}

void ZQ_View_Rack::moveUnitsAcross(float dx)
{
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        child->moveBy(dx, 0.0f, false, false);
}

int32_t ZQ_View_Rack::findUnit(const char* name) const
{
    for (int32_t i = 0; name && i < maxLayers; ++i)
        if (same(getLayerName(i), name)) return i;
    return -1;
}

void ZQ_View_Rack::setScrollOffset(float offset)
{
    scrollOffset = clampf(offset, bounds.h - contentHeight, 0.0f);
}

void ZQ_View_Rack::selectUnitByName(const char* name, int32_t mode)
{
    glideFactor = 0.75f;
    const int32_t unit = findUnit(name);
    if (unit < 0) return;
    if (mode == 0 || mode == 1)
    {
        visibleUnits = mode == 0 ? visibleUnits & ~unitBit(unit) : visibleUnits | unitBit(unit);
        redraw();
        return;
    }
    if (mode != 2) return;
    if (!same(name, selectedUnitName))
    {
        if (selectedUnitName[0]) broadcastSelectedName(*this, int32_t(flagControl), selectedUnitName, false);
        std::snprintf(selectedUnitName, sizeof selectedUnitName, "%s", name);
        broadcastSelectedName(*this, int32_t(flagControl), selectedUnitName, true);
    }
    bringUnitIntoView(unit);
}

void ZQ_View_Rack::bringUnitIntoView(int32_t unit)
{
    std::vector<ZQ_ViewControl*> members;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (child->getLayerMask() & unitBit(unit)) members.push_back(child);
    if (scrollMode == scrollAuto)
    {
        for (ZQ_ViewControl* child : members)
        {
            const ZQ_Rect& r = child->getBounds();
            const bool inside = r.y >= bounds.y && r.y + r.h <= bounds.y + bounds.h;
            if (inside || !isHigherThanRack()) continue;
            // Centres the child in the rack.
            setScrollOffset(bounds.y - r.y + (bounds.h - r.h) * 0.5f + scrollOffset);
            redraw();
        }
    }
    else if (scrollMode == scrollSelectedOnTop && !members.empty())
    {
        scrollOffset = 0.0f;
        // From the last, so the unit's children keep their order at the front.
        for (auto member = members.rbegin(); member != members.rend(); ++member)
            (*member)->moveToFront();
        redraw();
    }
}

bool ZQ_View_Rack::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & 2)
    {
        if (!viewMan) return false;
        viewMan->beginMenu(this, point, 0);
        const uint32_t checkable = ZQ_Menu::flagCheckable;
        viewMan->addMenuItem(0, controlSpecific | autoScrollEntry << 16, "auto scroll", nullptr,
                             checkable | (scrollMode == scrollAuto ? ZQ_Menu::flagChecked : 0u), nullptr);
        viewMan->addMenuItem(0, controlSpecific | selectedOnTopEntry << 16, "selected on top", nullptr,
                             checkable | (scrollMode == scrollSelectedOnTop ? ZQ_Menu::flagChecked : 0u),
                             nullptr);
        return viewMan->showMenu(0, 0);
    }
    lastPoint = point;
    if (point.x >= bounds.x + bounds.w - stripWidth && isHigherThanRack())
    {
        glideFactor = 1.0f;
        return true;
    }
    return false;
}

void ZQ_View_Rack::mouseDrag(ZQ_Point point, int32_t)
{
    setScrollOffset(std::trunc(scrollOffset - (point.y - lastPoint.y) * contentHeight / bounds.h));
    redraw();
    glideFactor = 1.0f;
    lastPoint = point;
}

void ZQ_View_Rack::mouseWheel(int32_t amount, int32_t)
{
    if (!isHigherThanRack()) return;
    setScrollOffset(scrollOffset + float(amount) * wheelStep);
    redraw();
    glideFactor = 1.0f;
    if (viewMan) viewMan->setHoverControl(this);
}

bool ZQ_View_Rack::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const bool ownEntry = (entry->value & 0xFFFF) == controlSpecific;
    const int32_t entryIndex = entry->value >> 16;
    if (menuType == 0 && ownEntry)
    {
        if (entryIndex == autoScrollEntry) scrollMode = scrollMode == scrollAuto ? scrollNone : scrollAuto;
        if (entryIndex == selectedOnTopEntry)
            scrollMode = scrollMode == scrollSelectedOnTop ? scrollNone : scrollSelectedOnTop;
        return true;
    }
    // The edit entries the rack shares with the pane: movable, embed, hideOnInit, rename.
    if (menuType == ZQ_ViewMan::editMenuType && ownEntry)
        return entryIndex >= 1 && entryIndex <= 4 ? ZQ_View_Pane::menuCommand(point, menuType, chosen, entry) : true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_Rack::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    addEditMenuHead(point, asPopup);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_Rack::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                            bool siblingsToo)
{
    // The rack's clip holds for its own drawing and its units, whatever of them is drawn.
    if (isVisible(true))
    {
        context->pushClip();
        context->clipTo(bounds);
        drawOwnTree(context, clip, drawContent, drawDecoration);
        context->popClip();
    }
    if (siblingsToo) drawFollowingSiblings(context, clip, drawContent, drawDecoration);
}

void ZQ_View_Rack::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = bounds;
    if (ZQ_Graphic* background = graphics[0])
        background->draw(*context, b, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
    if (ZQ_Colour* fill = colours[slotBackground])
    {
        context->setPaintColour(fill);
        context->fillRect(b);
    }
    if (ZQ_Colour* border = colours[slotBorder])
    {
        context->setPaintColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
    if (ZQ_Colour* strip = colours[slotScrollBorder])
    {
        context->setPaintColour(strip);
        context->strokeRect({b.x + b.w - 11.5f, b.y + 0.5f, stripWidth, b.h - 1.0f}, 1.0f);
    }
    ZQ_Colour* thumb = colours[slotScrollBar];
    if (!thumb || !isHigherThanRack()) return;
    context->setPaintColour(thumb);
    context->fillRect({b.x + b.w - 10.5f, b.y + 1.5f - scrollOffset * b.h / contentHeight, 10.0f,
                       (b.h - 3.0f) * b.h / contentHeight});
}

void ZQ_View_Rack::drawEditDecoration(ZQ_Context* context)
{
    ZQ_ViewControl::drawEditDecoration(context);
}

void ZQ_View_Rack::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    const char* text = static_cast<const char*>(data);
    switch (message)
    {
    case ZQ_Message_SelectUnit:
        selectUnitByName(text, param);
        break;
    case ZQ_Message_PaneEmbedToLayerReply:
        if (auto* control = dynamic_cast<ZQ_ViewControl*>(sender))
        {
            ZQ_STD::logPrintf("ZQ_Message_PaneEmbedToLayerReply from %s", control->getName());
            ZQ_STD::logPrintf("ZQ_Message_PaneEmbedToLayerReply %s - %f %f", control->getName(),
                              double(control->getBounds().x), double(control->getBounds().y));
        }
        // The pane embeds the sender and passes the message on to the control base.
        ZQ_View_Pane::receiveMessage(sender, message, param, data);
        return;
    case ZQ_Message_TextInputDone:
        // A unit renamed from the edit menu takes the typed text as the pane's layer does.
        redraw();
        ZQ_View_Pane::receiveMessage(sender, message, param, data);
        return;
    case ZQ_Message_ViewInitialized:
        if (isHideOnInit()) setVisible(false, allLayers, false);
        break;
    case ZQ_Message_SelectedName:
        if (param >= 1 && scrollMode >= scrollAuto)
            if (const int32_t unit = findUnit(text); unit >= 0) bringUnitIntoView(unit);
        break;
    case ZQ_Message_UnitReassigned:
        if (auto* member = dynamic_cast<ZQ_ViewControl*>(sender))
            if (const int32_t unit = findUnit(text); unit >= 0) member->setLayerMask(unitBit(unit));
        break;
    default:
        break;
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_Rack::setGraphic(ZQ_Graphic* graphic, int32_t slot)
{
    ZQ_ViewControl::setGraphic(graphic, slot);
}

void ZQ_View_Rack::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

using Place = ZQ_Property::Place;

// The units are the layers; a rack has no records and no layer graphics.
const ZQ_PropertyRow ZQ_View_Rack::propertyRows[] = {
    ZQ_Property::line<&ZQ_View_Rack::readUnit, &ZQ_View_Rack::writeUnits>("layer", Place::withControl),
    ZQ_Property::include(placementProperties),
    ZQ_Property::flag<&ZQ_View_Rack::allowSwapping>("allowSwapping", Place::withControl, nullptr, "NO",
                                                    ZQ_Property::Match::offText),
};
const ZQ_PropertyTable ZQ_View_Rack::properties{propertyRows};
void ZQ_View_Rack::readUnit(const ZQ_PropertyLine& line)
{
    if (line.id < 0 || line.id >= maxLayers) return;
    if (line.id >= numLayers) numLayers = uint8_t(line.id + 1);
    std::snprintf(layerNameBuffer(line.id), layerNameSize, "%s", line.value ? line.value : "");
}
void ZQ_View_Rack::writeUnits(ZQ_PropertyWriter& out) const
{
    for (int32_t i = 0; i < numLayers; ++i)
        out.line("layer", i, getLayerName(i));
}
