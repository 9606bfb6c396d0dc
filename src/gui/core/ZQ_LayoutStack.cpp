// The stack: children one after another along one axis, the flexible ones sharing the free length by
// weight; across the axis a child is aligned or, when flexible that way, stretched.
#include "gui/core/ZQ_Layout.h"

#include <cmath>
#include <cstdio>

namespace ZQ_Layout
{
namespace
{
constexpr char orientationNames[][ZQ_ViewProperty::nameSize] = {"vertical", "horizontal", ""};

// The stack's axis: vertical runs along y and heights, horizontal along x and widths.
struct Axis
{
    bool vertical;

    float& start(ZQ_Rect& r) const { return vertical ? r.y : r.x; }
    float& length(ZQ_Rect& r) const { return vertical ? r.h : r.w; }
    float& crossStart(ZQ_Rect& r) const { return vertical ? r.x : r.y; }
    float& crossLength(ZQ_Rect& r) const { return vertical ? r.w : r.h; }
    float start(const ZQ_Rect& r) const { return vertical ? r.y : r.x; }
    float length(const ZQ_Rect& r) const { return vertical ? r.h : r.w; }
    float crossStart(const ZQ_Rect& r) const { return vertical ? r.x : r.y; }
    float crossLength(const ZQ_Rect& r) const { return vertical ? r.w : r.h; }
    float margin(const Stack::Parameters& p) const { return vertical ? p.marginV : p.marginH; }
    float crossMargin(const Stack::Parameters& p) const { return vertical ? p.marginH : p.marginV; }
    bool flexible(const ZQ_ViewControl* child) const
    {
        const ResizeSetable* resize = resizeOf(child);
        return resize &&
               (vertical ? resize->getResizeTypeV() : resize->getResizeTypeH()) == ResizeSetable::flexible;
    }
    bool crossFlexible(const ZQ_ViewControl* child) const
    {
        const ResizeSetable* resize = resizeOf(child);
        return resize &&
               (vertical ? resize->getResizeTypeH() : resize->getResizeTypeV()) == ResizeSetable::flexible;
    }
    float weight(const ZQ_ViewControl* child) const
    {
        const ResizeSetable* resize = resizeOf(child);
        return vertical ? resize->getWeightV() : resize->getWeightH();
    }
};

float place(ZQ_ViewControl* first, const ZQ_Rect& area, const Stack::Parameters& parameters, Axis axis)
{
    const float crossStart = axis.crossStart(area) + axis.crossMargin(parameters);
    const float inner = axis.crossLength(area) - 2.0f * axis.crossMargin(parameters);
    float cursor = axis.start(area) + axis.margin(parameters);
    bool placed = false;
    float end = 0.0f;
    for (ZQ_ViewControl* child = first; child; child = child->getNextControl())
    {
        if (!child->isVisible(true)) continue;
        ZQ_Rect r = child->getBounds();
        axis.start(r) = cursor;
        cursor += axis.length(r) + parameters.spacing;
        end = axis.start(r) + axis.length(r);
        placed = true;
        if (axis.crossFlexible(child))
        {
            axis.crossLength(r) = inner;
            axis.crossStart(r) = crossStart;
        }
        else
            axis.crossStart(r) = alignIn(crossStart, inner, axis.crossLength(r), parameters.align);
        child->setBounds(r);
        // Its size may have changed.
        if (auto* nested = dynamic_cast<Base*>(child)) nested->invalidateLayoutTree();
    }
    return placed ? end + axis.margin(parameters) : axis.margin(parameters);
}

float distribute(ZQ_ViewControl* first, int32_t visibleCount, const ZQ_Rect& area,
                 const Stack::Parameters& parameters, Axis axis)
{
    std::vector<ZQ_ViewControl*> flexible;
    ZQ_ViewControl* heaviest = nullptr;
    float heaviestWeight = 0.0f;
    float weightSum = 0.0f;
    float fixedTotal = 0.0f;
    for (ZQ_ViewControl* child = first; child; child = child->getNextControl())
    {
        if (!child->isVisible(true)) continue;
        if (!axis.flexible(child))
        {
            fixedTotal += axis.length(child->getBounds());
            continue;
        }
        flexible.push_back(child);
        const float weight = axis.weight(child);
        weightSum += weight;
        // Among equal weights the later child takes the leftover.
        if (weight >= heaviestWeight)
        {
            heaviestWeight = weight;
            heaviest = child;
        }
    }
    const float free = axis.length(area) -
                       (float(visibleCount - 1) * parameters.spacing + 2.0f * axis.margin(parameters)) -
                       fixedTotal;
    if (!flexible.empty())
    {
        const float factor = 100.0f / weightSum * free;
        float given = 0.0f;
        for (ZQ_ViewControl* child : flexible)
        {
            ZQ_Rect r = child->getBounds();
            axis.length(r) = std::floor(axis.weight(child) * 0.01f * factor);
            given += axis.length(r);
            child->setBounds(r);
        }
        ZQ_Rect r = heaviest->getBounds();
        axis.length(r) += std::round(free - given);
        heaviest->setBounds(r);
    }
    return place(first, area, parameters, axis);
}
} // namespace

Stack::Stack(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : Base(viewMan, bounds)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "Layout-Stack %d", int(id));
    setName(text);
}

ZQ_ViewControl* Stack::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new Stack(viewMan, bounds);
}

float Stack::placeVertical(ZQ_ViewControl* first, const ZQ_Rect& area, const Parameters& parameters)
{
    return place(first, area, parameters, Axis{true});
}

float Stack::placeHorizontal(ZQ_ViewControl* first, const ZQ_Rect& area, const Parameters& parameters)
{
    return place(first, area, parameters, Axis{false});
}

float Stack::distributeVertical(ZQ_ViewControl* first, int32_t visibleCount, const ZQ_Rect& area,
                                const Parameters& parameters)
{
    return distribute(first, visibleCount, area, parameters, Axis{true});
}

float Stack::distributeHorizontal(ZQ_ViewControl* first, int32_t visibleCount, const ZQ_Rect& area,
                                  const Parameters& parameters)
{
    return distribute(first, visibleCount, area, parameters, Axis{false});
}

void Stack::performLayout(ZQ_Context*, const ZQ_Rect&)
{
    const int32_t count = countVisibleChildren();
    if (count == 0) return;
    const bool alongY = orientation == vertical;
    const float extent = alongY
                             ? distributeVertical(getFirstChildControl(), count, bounds, getParameters())
                             : distributeHorizontal(getFirstChildControl(), count, bounds, getParameters());
    if (!fitsToContent()) return;
    if (alongY)
        bounds.h = extent - bounds.y;
    else
        bounds.w = extent - bounds.x;
}

void Stack::placeContent()
{
    if (countVisibleChildren() == 0) return;
    if (orientation == vertical)
        placeVertical(getFirstChildControl(), bounds, getParameters());
    else
        placeHorizontal(getFirstChildControl(), bounds, getParameters());
}

void Stack::draw(ZQ_Context* context)
{
    drawFrame(context, graphicAt(0), colourAt(slotBackground), colourAt(slotBorder));
}

const ZQ_PropertyRow Stack::propertyRows[] = {
    ZQ_Property::record<&Stack::orientation>("orientation", 0, 1, 0, 1, orientationNames),
    ZQ_Property::record<&Stack::align>("align (non orientation)", 0, 2, 0, 1, alignNames),
    ZQ_Property::record<&Stack::spacing>("spacing", 0, 99, 0, 1),
    ZQ_Property::record<&Stack::marginH>("margin H", 0, 99, 0, 1),
    ZQ_Property::record<&Stack::marginV>("margin V", 0, 99, 0, 1),
    ZQ_Property::include(resizeProperties<Stack>),
};
const ZQ_PropertyTable Stack::properties{propertyRows};

void Stack::setParameters(const Parameters& parameters)
{
    marginH = parameters.marginH;
    marginV = parameters.marginV;
    spacing = parameters.spacing;
    align = parameters.align;
}
} // namespace ZQ_Layout
