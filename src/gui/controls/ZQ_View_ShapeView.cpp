#include "gui/controls/ZQ_View_ShapeView.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_CaptionRect.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_LolliRect.h"
#include "gui/graphics/ZQ_RoundRect.h"
#include "gui/graphics/ZQ_ShapeCirc.h"
#include "gui/graphics/ZQ_ShapeHexaRect.h"
#include "gui/graphics/ZQ_ShapeRotateTri.h"
#include "gui/graphics/ZQ_ShapeStar.h"
#include "gui/graphics/ZQ_ShapeTickRing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int32_t maskGraphics = 0x1000;
constexpr int32_t shapeMaskColours = 0x2000;
constexpr int32_t pathShapes = 1;
constexpr uint32_t frameColour = 0xffffff40u;
constexpr uint32_t paramTextColour = 0xffffffc0u;
constexpr float shapesFontSize = 8.0f;
constexpr float emptyFontSize = 24.0f;

const int32_t shapeFloatTypes[] = {1, 2};
const ZQ_PortDefinition shapeListenerPorts[] = {
    {0, "Value", 2, shapeFloatTypes},
    {1, "Preview Width", 2, shapeFloatTypes},
    {2, "Preview Height", 2, shapeFloatTypes},
};
constexpr char shapeSlotNames[1][32] = {"Background"};

struct ShapeKind
{
    const char* entry;
    ZQ_Shape* (*make)(ZQ_ViewMan* viewMan, int32_t themeIndex);
};

template <class Shape> ZQ_Shape* makeShape(ZQ_ViewMan* viewMan, int32_t themeIndex)
{
    return new Shape(viewMan, themeIndex);
}

// By kind: the command of an entry is (kind << 16) | 5. The menu lists them in its own order.
constexpr ShapeKind shapeKinds[] = {
    {"Circ Shape", &makeShape<ZQ_ShapeCirc>},       {"Rot Triangle", &makeShape<ZQ_ShapeRotateTri>},
    {"Rounded Rect", &makeShape<ZQ_RoundRect>},     {"Lolli Rect", &makeShape<ZQ_LolliRect>},
    {"Captioned Rect", &makeShape<ZQ_CaptionRect>}, {"Star Shape", &makeShape<ZQ_ShapeStar>},
    {"Ticks", &makeShape<ZQ_ShapeTickRing>},        {"Hexrect", &makeShape<ZQ_ShapeHexaRect>},
};
constexpr int32_t numShapeKinds = int32_t(std::size(shapeKinds));
constexpr int32_t menuOrder[numShapeKinds] = {1, 7, 2, 6, 3, 4, 5, 8};

constexpr const char* slotTitles[] = {"colour 1", "colour 2", "colour 3",  "colour 4",  "colour 5",  "colour 6",
                                      "colour 7", "colour 8", "colour 9", "colour 10", "colour 11", "colour 12"};
constexpr int32_t numSlotTitles = int32_t(std::size(slotTitles));

uint32_t tickedWhen(bool on)
{
    return ZQ_Menu::flagCheckable | (on ? ZQ_Menu::flagChecked : 0u);
}
} // namespace

ZQ_View_ShapeView::ZQ_View_ShapeView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    setupControl(0, 0, nullptr, int32_t(std::size(shapeListenerPorts)), shapeListenerPorts, 1, shapeSlotNames,
                 1, shapeSlotNames, false);
    nameAfterType(*this, "ShapeView");
    layout();
}

ZQ_View_ShapeView::~ZQ_View_ShapeView() = default;

ZQ_ViewControl* ZQ_View_ShapeView::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_ShapeView(viewMan, bounds);
}

void ZQ_View_ShapeView::layout()
{
    const ZQ_Rect& b = getBounds();
    const float s = std::min(b.w, b.h - barHeight);
    const float d = std::floor((b.w - s) / 2.0f);
    square = {b.x, b.y, s, s};
    preview = {b.x + d, b.y, s, s};
    endSquare = {b.x + 2.0f * d, b.y, s, s};
    paramBar = {b.x, b.y + b.h - barHeight, b.w, barHeight};
    const auto w = int32_t(b.w);
    const auto h = int32_t(b.h);
    if (offscreen)
        offscreen->setSize(w, h);
    else if (viewMan)
        offscreen.reset(viewMan->createContext(w, h));
}

void ZQ_View_ShapeView::boundsChanged()
{
    layout();
}

void ZQ_View_ShapeView::listenerValueChanged(int32_t port, const void* data)
{
    if (!data) return;
    const float given = *static_cast<const float*>(data);
    // The shape takes 20 % to 100 % of the preview's size.
    auto shapeSize = [given](float previewSize) { return std::round(previewSize * 0.8f * given + previewSize * 0.2f); };
    switch (port)
    {
    case 0:
        value = given;
        break;
    case 1:
        previewWidth = given;
        if (shape) shape->setWidth(shapeSize(preview.w));
        break;
    case 2:
        previewHeight = given;
        if (shape) shape->setHeight(shapeSize(preview.h));
        break;
    default:
        break;
    }
    redraw();
}

bool ZQ_View_ShapeView::mouseDown(ZQ_Point point, int32_t)
{
    if (shape && paramBar.contains(point))
    {
        lastPoint = point;
        selectedParam = -1;
        if (paramCount > 0 && paramBar.w > 0.0f)
        {
            const auto cell = int32_t((point.x - paramBar.x) * float(paramCount) / paramBar.w);
            selectedParam = std::clamp(cell, int32_t(0), paramCount - 1);
            shape->changeParam(selectedParam, 0.0f);
        }
        return true;
    }
    selectedParam = -1;
    showMenu(point);
    return true;
}

void ZQ_View_ShapeView::mouseDrag(ZQ_Point point, int32_t)
{
    dragParam(point);
}

void ZQ_View_ShapeView::mouseUp(ZQ_Point point)
{
    dragParam(point);
}

void ZQ_View_ShapeView::dragParam(ZQ_Point point)
{
    // Upwards makes the value larger.
    const float dy = lastPoint.y - point.y;
    if (selectedParam >= 0 && dy != 0.0f && shape)
    {
        shape->changeParam(selectedParam, dy);
        redraw();
    }
    lastPoint = point;
}

void ZQ_View_ShapeView::showMenu(ZQ_Point point)
{
    if (!viewMan) return;
    viewMan->beginMenu(this, point, 0);
    const int32_t createMenu = viewMan->addSubMenu(0, "create new", nullptr, false);
    for (const int32_t kind : menuOrder)
        viewMan->addMenuItem(createMenu, ZQ_Menu::code(commandCreate, kind), shapeKinds[kind - 1].entry,
                             nullptr, 0, nullptr);

    selectMenu = viewMan->addSubMenu(0, "select shape", nullptr, false);
    broadcast(maskGraphics, ZQ_Message_CallBack, ZQ_Message_GraphicReply, &selectMenu);
    selectMenu = 0;

    const int32_t slots = shape ? std::min(shape->getNumColours(), numSlotTitles) : 0;
    if (slots > 0)
    {
        const int32_t shapeMenu = viewMan->addSubMenu(0, shape->getName(), nullptr, true);
        for (int32_t slot = 0; slot < slots; ++slot)
        {
            const int32_t slotMenu = viewMan->addSubMenu(shapeMenu, slotTitles[slot], nullptr, false);
            if (slot == 0) firstSlotMenu = slotMenu;
            viewMan->addMenuItem(slotMenu, ZQ_Menu::code(commandColourSlot, slot), "no colour", nullptr, 0,
                                 nullptr);
        }
        slotMenus = slots;
        int32_t firstMenu = firstSlotMenu;
        broadcast(shapeMaskColours, ZQ_Message_CallBack, ZQ_Message_ColourReply, &firstMenu);
        firstSlotMenu = slotMenus = 0;
    }

    viewMan->addMenuItem(0, commandPreferNative, "prefer native drawing", nullptr, tickedWhen(preferNative), nullptr);
    viewMan->showMenu(0, 0);
}

void ZQ_View_ShapeView::addColourReply(ZQ_Colour* colour)
{
    ZQ_STD::logPrintf("reply from %s", colour->getName());
    for (int32_t slot = 0; slot < slotMenus; ++slot)
        viewMan->addMenuItem(firstSlotMenu + slot, ZQ_Menu::code(commandColourSlot, slot), colour->getName(),
                             nullptr, 0, colour);
}

void ZQ_View_ShapeView::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_GraphicChanged:
        if (data && data == shape) redraw();
        break;
    case ZQ_Message_ColourReply:
        // Only answers to the menu being built.
        if (auto* colour = dynamic_cast<ZQ_Colour*>(sender); colour && slotMenus > 0) addColourReply(colour);
        break;
    case ZQ_Message_GraphicReply:
        if (auto* graphic = dynamic_cast<ZQ_Graphic*>(sender);
            graphic && selectMenu > 0 && graphic->getKind() == ZQ_Graphic::kindShape)
            viewMan->addMenuItem(selectMenu, commandSelectShape, graphic->getName(), nullptr, 0, graphic);
        break;
    case ZQ_Message_ColourChosen:
        // The choice is the shape's: the base would put it into this view's own colour slot.
        if (shape && param >= 0 && param < shape->getNumColours())
            shape->setColour(param, static_cast<ZQ_Colour*>(data));
        return;
    default:
        break;
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

bool ZQ_View_ShapeView::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (menuType == ZQ_ViewMan::editMenuType || chosen == 0 || !entry)
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    const int32_t command = entry->value;
    if (command == 0) return true;
    switch (command & 0xFFFF)
    {
    case commandCreate:
        if (command == commandPreferNative)
        {
            preferNative = !preferNative;
            redraw();
            return true;
        }
        if (createShape(command >> 16)) return true;
        break;
    case commandSelectShape:
        selectShape(dynamic_cast<ZQ_Shape*>(static_cast<ZQ_Graphic*>(entry->userData)));
        return true;
    case commandColourSlot:
        // The shape's change message redraws the view.
        if (const int32_t slot = command >> 16; shape && slot < shape->getNumColours())
        {
            shape->setColour(slot, static_cast<ZQ_Colour*>(entry->userData));
            updateColourViews();
        }
        return true;
    default:
        break;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_ShapeView::createShape(int32_t kind)
{
    if (kind < 1 || kind > numShapeKinds || !viewMan) return false;
    ZQ_Shape* made = shapeKinds[kind - 1].make(viewMan, viewMan->getCurrentGraphicPath());
    made->setPath(pathShapes);
    // Made by the user, so saved with the user's script.
    made->setOrigin(true, false, false);
    viewMan->addGraphic(made);
    shape = made;
    paramCount = shape->getNumParams();
    setLabelText(shape->getName());
    redraw();
    return true;
}

void ZQ_View_ShapeView::selectShape(ZQ_Shape* chosen)
{
    shape = chosen;
    paramCount = shape ? shape->getNumParams() : 0;
    setLabelText(shape ? shape->getName() : "shape lab");
    updateColourViews();
    redraw();
}

void ZQ_View_ShapeView::updateColourViews()
{
    ZQ_GuiObject* root = viewMan ? viewMan->getRootControl() : nullptr;
    for (int32_t i = 0; i < numColourViews; ++i)
    {
        char viewName[nameSize];
        std::snprintf(viewName, sizeof viewName, "*i*Col_Co%d", int(i + 1));
        ZQ_GuiObject* view = findNamedNode(root, viewName);
        if (!view)
        {
            ZQ_STD::logPrintf("no colour view %s", viewName);
            continue;
        }
        ZQ_Colour* colour = nullptr;
        if (shape && i < shape->getNumColours())
        {
            ZQ_STD::logPrintf("setting colour for shape c #%d", int(i));
            colour = shape->getColour(i);
        }
        sendSelectColour(*view, this, i, colour);
    }
}

void ZQ_View_ShapeView::draw(ZQ_Context* context)
{
    ZQ_Context* target = preferNative ? context : offscreen.get();
    if (!context || !target)
    {
        ZQ_STD::logPrintf("Woops, inContext == NULL");
        return;
    }
    const ZQ_Rect& b = getBounds();
    // The off-screen surface holds the control at its own top left; the control places its drawing there.
    offset = preferNative ? ZQ_Point{} : ZQ_Point{-b.x, -b.y};
    if (!preferNative) target->clear();
    if (ZQ_Graphic* background = getGraphic(0)) background->drawSimple(*target, placed(b), 1.0f);
    if (ZQ_Colour* background = getColour(0))
    {
        target->setPaintColour(background);
        target->fillRect(placed({b.x + 1.0f, b.y + 1.0f, b.w - 2.0f, b.h - 2.0f}));
    }
    if (!shape)
    {
        target->setFontSize(emptyFontSize);
        target->setColourRGBA(frameColour);
        target->drawText("no shape selected", placed(b), 1, 1);
    }
    else
    {
        target->setFontSize(shapesFontSize);
        drawPreviews(*target);
        if (paramCount != 0) drawParamBar(*target);
    }
    if (!preferNative) target->drawInto(context, b, 0);
}

ZQ_Rect ZQ_View_ShapeView::placed(const ZQ_Rect& r) const
{
    return {r.x + offset.x, r.y + offset.y, r.w, r.h};
}

void ZQ_View_ShapeView::drawPreviews(ZQ_Context& context)
{
    auto framed = [&](const ZQ_Rect& area, float at) {
        context.setColourRGBA(frameColour);
        context.strokeRect(placed(area), 1.0f);
        shape->drawSimple(context, placed(area), at);
    };
    framed({square.x - 0.7f, square.y - 0.7f, square.w + 1.4f, square.h + 1.4f}, 0.0f);
    framed(endSquare, 1.0f);
    const float mh = std::round(0.4f * preview.h - 0.4f * preview.h * previewHeight);
    const float mw = std::round(0.4f * preview.w - 0.4f * preview.w * previewWidth);
    framed({preview.x + mw, preview.y + mh, preview.w - 2.0f * mw, preview.h - 2.0f * mh}, value);
}

void ZQ_View_ShapeView::drawParamBar(ZQ_Context& context)
{
    const float cellWidth = paramBar.w / float(paramCount);
    for (int32_t i = 0; i < paramCount; ++i)
    {
        const ZQ_Rect cell = placed({paramBar.x + float(i) * cellWidth, paramBar.y, cellWidth, paramBar.h});
        context.setColourRGBA(frameColour);
        context.strokeRect(cell, 1.0f);
        context.setColourRGBA(paramTextColour);
        context.drawText(shape->getParamName(i), cell, 1, 1);
    }
}
