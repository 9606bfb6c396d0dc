#include "gui/controls/ZQ_View_Scale4.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr char scaleTypeName[] = "Scale4";
constexpr int32_t curveTypes[] = {772};
constexpr int32_t scaleMeterTypes[] = {ZQ_PARAM_METER};
constexpr ZQ_PortDefinition scale4Ports[] = {{0, "Scale", 1, curveTypes}, {1, "Meter", 1, scaleMeterTypes}};
constexpr char scale4Colours[8][32] = {"Background", "Border", "Dot", "Line", "Text", "SelectDot", "Meter", "Fill"};
constexpr char scale4Graphics[1][32] = {"Background"};
constexpr char dotShapeNames[][ZQ_ViewProperty::nameSize] = {"square", "circle", ""};
constexpr int32_t scaleSlotBackground = 0, scaleSlotBorder = 1, scaleSlotDot = 2, scaleSlotLine = 3,
                  scaleSlotFill = 7;
constexpr float scaleInset = 5.0f;
constexpr float pickDistance = 49.0f; // 7 pixels, squared
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr const char* noteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

uint32_t withByte(uint32_t word, int32_t i, int32_t byte)
{
    const int32_t shift = 24 - 8 * i;
    return (word & ~(0xFFu << shift)) | (uint32_t(byte & 0x7F) << shift);
}

// The top bits are not part of any point.
uint32_t cleared(uint32_t word)
{
    return word & 0x7F7F7F7Fu;
}
} // namespace

ZQ_View_Scale4::ZQ_View_Scale4(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, scaleTypeName);
    factory = &create;
    setupControl(0, 2, scale4Ports, 0, nullptr, 8, scale4Colours, 1, scale4Graphics, false);
}

ZQ_ViewControl* ZQ_View_Scale4::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Scale4(viewMan, bounds);
}

const char* ZQ_View_Scale4::getControlType() const
{
    return scaleTypeName;
}

void ZQ_View_Scale4::setParameterValue(int32_t port, const void* value)
{
    if (port == 0 && value)
    {
        const ZQ_ParameterInfo* parameter = getParamInfo(0);
        if (value != &curveData && parameter)
            std::memcpy(curveData.words.data(), value,
                        size_t(std::clamp(int32_t(parameter->maxValue), 0, int32_t(sizeof curveData.words))));
    }
    if (port == 0 || port == 1) ZQ_ViewControl::setParameterValue(port, value);
}

void ZQ_View_Scale4::sendValueToParameter(int32_t port, const void* value)
{
    const ZQ_ParameterInfo* parameter = port >= 0 && port < numPorts ? ports[port].parameter : nullptr;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge) return;
    bridge->view_setParameter(parameter->ParamID, value);
    showPointStatus(port, int32_t(statusIndex), int32_t(statusValue));
}

void ZQ_View_Scale4::velocityPointToScreen(uint32_t xWord, uint32_t yWord, int32_t i, float& x, float& y)
{
    x = plotRect.x + float(pointByte(xWord, i)) / 127.0f * plotRect.w;
    y = plotRect.y + (1.0f - float(pointByte(yWord, i)) / 127.0f) * plotRect.h;
}

void ZQ_View_Scale4::keyPointToScreen(uint32_t xWord, uint32_t yWord, int32_t i, float& x, float& y)
{
    // Keys 20 to 110 span the width.
    const int32_t k = std::clamp(pointByte(xWord, i) - 20, 0, 90);
    x = plotRect.x + float(k) / 90.0f * plotRect.w;
    y = plotRect.y + (1.0f - float(pointByte(yWord, i)) / 127.0f) * plotRect.h;
}

ZQ_Point ZQ_View_Scale4::screenPoint(int32_t i)
{
    ZQ_Point p;
    if (curveMode == curveVelocity)
        velocityPointToScreen(xWord(), yWord(), i, p.x, p.y);
    else
        keyPointToScreen(xWord(), yWord(), i, p.x, p.y);
    return p;
}

int32_t ZQ_View_Scale4::nearestPoint(ZQ_Point point)
{
    float best = 1000.0f;
    int32_t found = -1;
    for (int32_t i = 0; i < numPoints; ++i)
    {
        const ZQ_Point p = screenPoint(i);
        const float d = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
        if (d < best)
        {
            best = d;
            found = i;
        }
    }
    return best > pickDistance ? -1 : found;
}

void ZQ_View_Scale4::sendCurve()
{
    ScaleCurveData sent = curveData;
    ParameterValueSet(0, &sent);
}

bool ZQ_View_Scale4::mouseDown(ZQ_Point point, int32_t)
{
    dragPoint = point;
    selectedPoint = nearestPoint(point);
    if (selectedPoint < 0) return false;
    dotPosition = screenPoint(selectedPoint);
    statusValue = float(pointByte(yWord(), selectedPoint));
    statusIndex = float(pointByte(xWord(), selectedPoint));
    sendCurve();
    return true;
}

void ZQ_View_Scale4::mouseDrag(ZQ_Point point, int32_t)
{
    if (selectedPoint < 0 || plotRect.w <= 0.0f || plotRect.h <= 0.0f) return;
    dotPosition.x += point.x - dragPoint.x;
    dotPosition.y += point.y - dragPoint.y;
    const float dx = dragPoint.x - point.x;
    dragPoint = point;
    const float along = (dotPosition.x - plotRect.x) / plotRect.w;
    const int32_t x = curveMode == curveVelocity ? std::clamp(int32_t(along * 127.0f), 0, 127)
                                                 : std::clamp(21 - int32_t(along * -88.0f), 21, 109);
    const int32_t y = std::clamp(127 - int32_t((dotPosition.y - plotRect.y) / plotRect.h * 127.0f), 0, 127);
    uint32_t xs = cleared(withByte(xWord(), selectedPoint, x));
    uint32_t ys = cleared(withByte(yWord(), selectedPoint, y));
    auto exchange = [&](int32_t a, int32_t b)
    {
        const int32_t ax = pointByte(xs, a), ay = pointByte(ys, a);
        xs = withByte(withByte(xs, a, pointByte(xs, b)), b, ax);
        ys = withByte(withByte(ys, a, pointByte(ys, b)), b, ay);
    };
    if (dx < 0.0f)
        while (selectedPoint < numPoints - 1 && pointByte(xs, selectedPoint + 1) < x)
        {
            exchange(selectedPoint, selectedPoint + 1);
            ++selectedPoint;
        }
    if (dx > 0.0f)
        while (selectedPoint > 0 && pointByte(xs, selectedPoint - 1) > x)
        {
            exchange(selectedPoint, selectedPoint - 1);
            --selectedPoint;
        }
    xWord() = xs;
    yWord() = ys;
    statusValue = float(pointByte(ys, selectedPoint));
    statusIndex = float(pointByte(xs, selectedPoint));
    sendCurve();
}

void ZQ_View_Scale4::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

bool ZQ_View_Scale4::mouseEnter(ZQ_Point previous, ZQ_Point point)
{
    mouseMove(previous, point);
    return true;
}

void ZQ_View_Scale4::mouseMove(ZQ_Point, ZQ_Point point)
{
    const int32_t found = nearestPoint(point);
    if (found == hoverPoint) return;
    if (found >= 0) showPointStatus(0, pointByte(xWord(), found), pointByte(yWord(), found));
    hoverPoint = found;
    redraw();
}

void ZQ_View_Scale4::mouseLeave(ZQ_Point, ZQ_Point)
{
    if (hoverPoint < 0) return;
    hoverPoint = -1;
    redraw();
}

void ZQ_View_Scale4::showPointStatus(int32_t port, int32_t x, int32_t y)
{
    const ZQ_ParameterInfo* parameter = port >= 0 && port < numPorts ? ports[port].parameter : nullptr;
    if (!parameter || !viewMan) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    status->module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
    if (curveMode == curveVelocity)
    {
        std::snprintf(status->parameterName, sizeof status->parameterName, "Velocity Scale");
        std::snprintf(status->text, sizeof status->text, "Vel%d -> %d", x, y);
    }
    else
    {
        std::snprintf(status->parameterName, sizeof status->parameterName, "Key Scale");
        std::snprintf(status->text, sizeof status->text, "%s%d -> %d", noteNames[x % 12], x / 12 - 3, y);
    }
    viewMan->setStatusInfoState(0, true);
}

bool ZQ_View_Scale4::buildEditMenu(ZQ_Point point, bool standalone)
{
    if (!viewMan) return false;
    if (standalone)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, (1 << 16) | commandControlSpecific, "secondary", nullptr,
                         curveMode == curveVelocity ? ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked
                                                    : ZQ_Menu::flagCheckable,
                         nullptr);
    return standalone ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Scale4::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == commandControlSpecific)
    {
        if ((entry->value >> 16) == 1)
        {
            curveMode = curveMode == curveKey ? curveVelocity : curveKey;
            redraw();
        }
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_Scale4::draw(ZQ_Context* context)
{
    if (!context) return;
    plotRect = {bounds.x + scaleInset, bounds.y + scaleInset, bounds.w - 2 * scaleInset,
                bounds.h - 2 * scaleInset};
    if (colours[scaleSlotBackground])
    {
        context->setPaintColour(colours[scaleSlotBackground]);
        context->fillRect(bounds);
    }
    if (colours[scaleSlotBorder])
    {
        context->setPaintColour(colours[scaleSlotBorder]);
        context->strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 0.8f);
    }
    if (graphics[0]) graphics[0]->drawSimple(*context, bounds, 1.0f);
    std::array<ZQ_Point, numPoints> points;
    for (int32_t i = 0; i < numPoints; ++i) points[size_t(i)] = screenPoint(i);
    const ZQ_Point start = {plotRect.x, points[0].y};
    const ZQ_Point end = {plotRect.x + plotRect.w, points[3].y};
    if (colours[scaleSlotFill])
    {
        const ZQ_Point outline[8] = {start,
                                     points[0],
                                     points[1],
                                     points[2],
                                     points[3],
                                     end,
                                     {plotRect.x + plotRect.w, plotRect.y + plotRect.h},
                                     {plotRect.x, plotRect.y + plotRect.h}};
        context->fillPolygonWithColour(outline, 8, colours[scaleSlotFill]);
    }
    if (colours[scaleSlotLine])
    {
        context->setPaintColour(colours[scaleSlotLine]);
        context->drawLine(start, points[0], lineWidth);
        for (int32_t i = 0; i + 1 < numPoints; ++i) context->drawLine(points[size_t(i)], points[size_t(i + 1)], lineWidth);
        context->drawLine(points[3], end, lineWidth);
    }
    if (!colours[scaleSlotDot]) return;
    context->setPaintColour(colours[scaleSlotDot]);
    const float s = dotSize;
    for (int32_t i = 0; i < numPoints; ++i)
    {
        const ZQ_Point p = points[size_t(i)];
        const ZQ_Rect square = {p.x - s / 2, p.y - s / 2, s, s};
        if (square.x > bounds.x + bounds.w || square.x + s < bounds.x || square.y > bounds.y + bounds.h ||
            square.y + s < bounds.y)
            continue;
        const bool hovered = i == hoverPoint;
        if (dotShape == dotCircle)
            context->fillCircle(p, s / 2 + (hovered ? 1.25f : 0.0f));
        else if (hovered)
            context->fillRect({p.x - 0.75f * s, p.y - 0.75f * s, 1.5f * s, 1.5f * s});
        else
            context->fillRect(square);
    }
}

// A velocity curve is written as the scaleVal line, which only switches it on.
const ZQ_PropertyRow ZQ_View_Scale4::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Scale4::lineWidth>("line width", 1, 10, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_Scale4::dotSize>("dot size", 3, 10, 5, 0.1f),
    ZQ_Property::record<&ZQ_View_Scale4::dotShape>("dot shape", 0, 1, 0, 1, dotShapeNames),
    ZQ_Property::flag<&ZQ_View_Scale4::curveMode, curveVelocity>("scaleVal", ZQ_Property::Place::withControl, "YES"),
};
const ZQ_PropertyTable ZQ_View_Scale4::properties{propertyRows};
