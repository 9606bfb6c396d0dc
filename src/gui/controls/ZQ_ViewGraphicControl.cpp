#include "gui/controls/ZQ_ViewGraphicControl.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_View_NodeView.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_View_StackElement.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace
{
const char colourSlotNames[1][32] = {"Background"};
const char graphicSlotNames[2][32] = {"GraphicControlBackground", "EditImage"};
constexpr int32_t columnValue = 4;
constexpr float fontSize = 10.0f;
constexpr float rowHeight = 20.0f;

// A record's value by a delta of steps, inside its range.
void nudge(const ZQ_ViewProperty& record, float delta)
{
    if (!record.value) return;
    switch (record.type)
    {
    case ZQ_ViewProperty::typeFloat:
    {
        auto* value = static_cast<float*>(record.value);
        *value = std::clamp(*value + delta * record.step, record.minimum, record.maximum);
        return;
    }
    case ZQ_ViewProperty::typeInt:
    {
        auto* value = static_cast<int*>(record.value);
        *value = std::clamp(*value + int(delta * record.step), int(record.minimum), int(record.maximum));
        return;
    }
    case ZQ_ViewProperty::typeBool: *static_cast<bool*>(record.value) = delta > 0.0f; return;
    default: return;
    }
}

void formatValue(const ZQ_ViewProperty& record, char* text, size_t size)
{
    switch (record.type)
    {
    case ZQ_ViewProperty::typeFloat: std::snprintf(text, size, "%f", double(*static_cast<const float*>(record.value))); return;
    case ZQ_ViewProperty::typeInt:
    {
        const int value = *static_cast<const int*>(record.value);
        if (record.enumerationNames && value >= 0 && value <= int(record.maximum))
            std::snprintf(text, size, "%s", record.enumerationNames[value]);
        else
            std::snprintf(text, size, "%d", value);
        return;
    }
    case ZQ_ViewProperty::typeText: std::snprintf(text, size, "%s", static_cast<const char*>(record.value)); return;
    case ZQ_ViewProperty::typeBool:
        std::snprintf(text, size, "%s", *static_cast<const bool*>(record.value) ? "On" : "Off");
        return;
    default: std::snprintf(text, size, "n/a"); return;
    }
}

// A blend-mode name's index, else a whole decimal number, else -1.
int32_t readBlendMode(const char* text)
{
    for (int32_t mode = 0; mode < numBlendModes; ++mode)
        if (std::strcmp(blendModeNames[mode], text) == 0) return mode;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    return end != text && *end == '\0' ? int32_t(number) : -1;
}
} // namespace

ZQ_ViewGraphicControl::ZQ_ViewGraphicControl(ZQ_ViewMan* owner, const ZQ_Rect& area) : ZQ_ViewControl(owner, area)
{
    setupControl(0, 0, nullptr, 0, nullptr, 1, colourSlotNames, 2, graphicSlotNames, false);
    std::snprintf(name, sizeof name, "%s %d", typeName, int(id));
    acceptsWheel = true;
    const char* names[numSelectionRecords] = {"x", "y", "w", "h", "value"};
    float* values[numSelectionRecords] = {&selectionBounds.x, &selectionBounds.y, &selectionBounds.w,
                                          &selectionBounds.h, &previewValue};
    for (int32_t i = 0; i < numSelectionRecords; ++i)
    {
        const bool position = i < 2;
        const bool size = i == 2 || i == 3;
        selectionRecords[i] = makeViewProperty(names[i], ZQ_ViewProperty::typeFloat, values[i],
                                               position ? -1000.0f : size ? 8.0f : 0.0f,
                                               i == columnValue ? 100.0f : 2000.0f, size ? 100.0f : 0.0f, 1.0f);
    }
}

ZQ_ViewGraphicControl::~ZQ_ViewGraphicControl() = default;

ZQ_ViewControl* ZQ_ViewGraphicControl::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_ViewGraphicControl(viewMan, bounds);
}

void ZQ_ViewGraphicControl::StackHasChanged()
{
    ZQ_STD::logPrintf("ZQ_ViewGraphicControl::StackHasChanged()");
    redraw();
}

void ZQ_ViewGraphicControl::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_GraphicChanged) redraw();
    // A node view that goes away is no longer shown to.
    if (message == ZQ_Message_Destroyed && data && data == clientNodeView) clientNodeView = nullptr;
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

bool ZQ_ViewGraphicControl::hasTree() const
{
    return editedStack && editedStack->getRoot();
}

void ZQ_ViewGraphicControl::updateSelectionRecords()
{
    bool any = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    if (hasTree())
        forEachElement(editedStack->getRoot(),
                       [&](ZQ_View_StackElement* element)
                       {
                           if (!element->isSelected() || !element->isImage()) return;
                           const ZQ_Rect& b = element->getBounds();
                           left = any ? std::min(left, b.x) : b.x;
                           top = any ? std::min(top, b.y) : b.y;
                           right = any ? std::max(right, b.x + b.w) : b.x + b.w;
                           bottom = any ? std::max(bottom, b.y + b.h) : b.y + b.h;
                           any = true;
                       });
    selectionBounds = {left, top, right - left, bottom - top};
}

int32_t ZQ_ViewGraphicControl::getElementRecords(const ZQ_ViewProperty*& records)
{
    ZQ_View_StackElement* selected = editedStack ? editedStack->getSelectedElement() : nullptr;
    if (selected != cachedElement)
    {
        cachedElement = selected;
        elementRecordCount = selected ? selected->getProperties(elementRecords) : 0;
    }
    records = elementRecords;
    return elementRecordCount;
}

void ZQ_ViewGraphicControl::draw(ZQ_Context* context)
{
    if (!context || !viewMan) return;
    const auto start = std::chrono::steady_clock::now();
    if (!offScreen) offScreen.reset(viewMan->createContext(int32_t(bounds.w), int32_t(bounds.h)));
    if (offScreen)
    {
        const ZQ_Rect whole{0.0f, 0.0f, bounds.w, bounds.h};
        offScreen->setBlendMode(blendNormal);
        offScreen->clear();
        if (ZQ_Colour* background = getColour(0))
        {
            offScreen->setPaintColour(background);
            offScreen->fillRect(whole);
        }
        if (ZQ_Graphic* backdrop = getGraphic(0)) backdrop->drawSimple(*offScreen, whole, 1.0f);
        if (editedStack) editedStack->paint(*offScreen, bounds, previewValue * 0.01f);
        offScreen->drawInto(context, bounds, blendSelected);
    }
    drawSelectionStrip(context);
    drawElementStrip(context);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ZQ_STD::logPrintf("GraphicControl::draw took %d Microseconds\n", int(took.count()));
}

void ZQ_ViewGraphicControl::drawSelectionStrip(ZQ_Context* context)
{
    updateSelectionRecords();
    drawStrip(context, bounds.y, selectionRecords, numSelectionRecords);
}

void ZQ_ViewGraphicControl::drawElementStrip(ZQ_Context* context)
{
    const ZQ_ViewProperty* records = nullptr;
    const int32_t count = getElementRecords(records);
    drawStrip(context, bounds.y + bounds.h - stripHeight, records, count);
}

void ZQ_ViewGraphicControl::drawStrip(ZQ_Context* context, float top, const ZQ_ViewProperty* records, int32_t count)
{
    if (!context || count <= 0) return;
    const float width = bounds.w / float(count);
    context->setFontSize(fontSize);
    context->setColourRGBA(0xFFFFFFFFu);
    char text[256];
    for (int32_t i = 0; i < count; ++i)
    {
        const float left = bounds.x + float(i) * width;
        context->drawText(records[i].name, {left, top, width, rowHeight}, 1, 1);
        formatValue(records[i], text, sizeof text);
        context->drawText(text, {left, top + rowHeight, width, rowHeight}, 1, 1);
    }
}

int32_t ZQ_ViewGraphicControl::columnAt(ZQ_Point point, float top, int32_t columns) const
{
    if (columns <= 0 || point.y < top || point.y > top + stripHeight) return -1;
    if (point.x < bounds.x || point.x >= bounds.x + bounds.w) return -1;
    return std::min(int32_t((point.x - bounds.x) / (bounds.w / float(columns))), columns - 1);
}

int32_t ZQ_ViewGraphicControl::topColumnAt(ZQ_Point point) const
{
    return columnAt(point, bounds.y, numSelectionRecords);
}

int32_t ZQ_ViewGraphicControl::bottomColumnAt(ZQ_Point point) const
{
    return columnAt(point, bounds.y + bounds.h - stripHeight, elementRecordCount);
}

bool ZQ_ViewGraphicControl::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & 2)
    {
        showContextMenu(point);
        return true;
    }
    const ZQ_ViewProperty* records = nullptr;
    getElementRecords(records);
    if (const int32_t column = topColumnAt(point); column >= 0)
    {
        ZQ_STD::logPrintf("DragProperty %d", int(column));
        dragMode = dragSelectionRecord;
        draggedColumn = column;
    }
    else if (const int32_t elementColumn = bottomColumnAt(point); elementColumn >= 0)
    {
        dragMode = dragElementRecord;
        draggedColumn = elementColumn;
    }
    else
    {
        redraw();
        const bool ctrl = (modifiers & 4) != 0;
        dragMode = !ctrl ? dragMove : (modifiers & 1) ? dragResizeEvenly : dragResize;
        draggedColumn = -1;
    }
    lastPointer = point;
    return true;
}

void ZQ_ViewGraphicControl::moveSelection(float dx, float dy)
{
    if (!hasTree()) return;
    forEachElement(editedStack->getRoot(),
                   [&](ZQ_View_StackElement* element)
                   {
                       if (element->isSelected()) element->moveBy(dx, dy);
                   });
}

void ZQ_ViewGraphicControl::resizeSelection(float dw, float dh, bool centred)
{
    if (!hasTree()) return;
    float smallestWidth = 1000.0f;
    float smallestHeight = 1000.0f;
    std::vector<ZQ_View_StackElement*> selected;
    forEachElement(editedStack->getRoot(),
                   [&](ZQ_View_StackElement* element)
                   {
                       if (!element->isSelected()) return;
                       selected.push_back(element);
                       smallestWidth = std::min(smallestWidth, element->getBounds().w);
                       smallestHeight = std::min(smallestHeight, element->getBounds().h);
                   });
    // Shrinking stops when the smallest layer reaches 10 units.
    if (dw < 0.0f) dw = std::max(dw, std::min(0.0f, 10.0f - smallestWidth));
    if (dh < 0.0f) dh = std::max(dh, std::min(0.0f, 10.0f - smallestHeight));
    for (ZQ_View_StackElement* element : selected)
    {
        element->resizeBy(dw, dh);
        if (centred) element->moveBy(-dw / 2.0f, -dh / 2.0f);
    }
}

void ZQ_ViewGraphicControl::mouseDrag(ZQ_Point point, int32_t)
{
    const float dx = point.x - lastPointer.x;
    const float dy = point.y - lastPointer.y;
    lastPointer = point;
    switch (dragMode)
    {
    case dragElementRecord:
        if (draggedColumn >= 0 && draggedColumn < elementRecordCount) nudge(elementRecords[draggedColumn], -dy);
        break;
    case dragMove: moveSelection(dx, dy); break;
    case dragResize: resizeSelection(dx, -dy, true); break;
    case dragResizeEvenly: resizeSelection(-dy, -dy, true); break;
    case dragSelectionRecord:
        switch (draggedColumn)
        {
        case 0: moveSelection(-dy, 0.0f); break;
        case 1: moveSelection(0.0f, dy); break;
        case 2: resizeSelection(-dy, 0.0f, false); break;
        case 3: resizeSelection(0.0f, -dy, false); break;
        case columnValue: nudge(selectionRecords[columnValue], -dy); break;
        default: break;
        }
        break;
    default: break;
    }
    redraw();
}

void ZQ_ViewGraphicControl::mouseWheel(int32_t amount, int32_t)
{
    const ZQ_Point at = viewMan ? viewMan->getMousePosition() : ZQ_Point{};
    const ZQ_ViewProperty* records = nullptr;
    getElementRecords(records);
    // The x, y, w and h figures follow the selection at every draw: only the preview value keeps a nudge.
    if (topColumnAt(at) == columnValue)
        nudge(selectionRecords[columnValue], float(amount));
    else if (const int32_t column = bottomColumnAt(at); column >= 0)
        nudge(elementRecords[column], float(amount));
    redraw();
}

void ZQ_ViewGraphicControl::boundsChanged()
{
    if (offScreen)
    {
        offScreen->setSize(int32_t(bounds.w), int32_t(bounds.h));
        redraw();
    }
    if (editedStack) editedStack->prepareContexts(bounds);
}

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_ViewGraphicControl::propertyRows[] = {
    ZQ_Property::line<&ZQ_ViewGraphicControl::readBlendModeLine, &ZQ_ViewGraphicControl::writeBlendModeLine>(
        "blendMode", Place::withControl),
    ZQ_Property::line<&ZQ_ViewGraphicControl::readClientNodeView, &ZQ_ViewGraphicControl::writeClientNodeView>(
        "clientNodeView", Place::afterRecords),
};
const ZQ_PropertyTable ZQ_ViewGraphicControl::properties{propertyRows};

bool ZQ_ViewGraphicControl::readBlendModeLine(const ZQ_PropertyLine& line)
{
    if (!line.value) return false;
    blendMode = readBlendMode(line.value);
    return true;
}

void ZQ_ViewGraphicControl::writeBlendModeLine(ZQ_PropertyWriter& out) const
{
    if (blendMode == 0) return;
    // A mode read from a bad value has no name: it is written as its number.
    if (blendMode > 0 && blendMode < numBlendModes)
        out.line("blendMode", 0, blendModeNames[blendMode]);
    else
        out.number("blendMode", 0, "%d", int(blendMode));
}

bool ZQ_ViewGraphicControl::readClientNodeView(const ZQ_PropertyLine& line)
{
    if (!line.value) return false;
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    auto* nodeView = root ? dynamic_cast<ZQ_View_NodeView*>(root->find(line.value)) : nullptr;
    if (nodeView)
        clientNodeView = nodeView;
    else
        std::printf("WOOOPS... %s wants clientNodeView %s, but it doesn't exist...\n", getName(), line.value);
    return true;
}

void ZQ_ViewGraphicControl::writeClientNodeView(ZQ_PropertyWriter& out) const
{
    out.reference("clientNodeView", 1, clientNodeView);
}
