#include "gui/controls/ZQ_View_Slider.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_View_ControlLink.h"
#include "gui/core/ZQ_PreferenceDescriptions.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr char sliderTypeName[] = "Slider";
constexpr int32_t sliderValueTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META, ZQ_PARAM_INTEGER};
constexpr int32_t sliderMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t dataTypes[] = {ZQ_PARAM_BINARY};
constexpr ZQ_PortDefinition sliderPorts[] = {
    {ZQ_View_Slider::portValue, "Slider Value", 3, sliderValueTypes},
    {ZQ_View_Slider::portFeedback, "Feedback", 1, sliderMeterTypes},
    {ZQ_View_Slider::portSnapping, "Snapping", 1, dataTypes},
};
constexpr char sliderColours[3][32] = {"Background", "Border", "Value"};
constexpr char sliderGraphics[3][32] = {"SliderBackground", "SliderValue", "SliderHandle"};
constexpr const char* iterativeKey = "Iterative Mode";
constexpr const char* iterativeModeNames[] = {"Off", "Only Buttons", "All"};
constexpr int32_t sliderIndexVertical = 1;
constexpr int32_t indexUpsideDown = 2;
constexpr int32_t sliderIndexPane = 0;
constexpr int32_t sliderIndexFormatter = 1;
// Context-menu entries of snap point i carry index i + 2.
constexpr int32_t firstSnapIndex = 2;
constexpr float wheelFineStep = 0.01f;
// A sweep of the range takes about this many track lengths.
constexpr float sweepLengths = 1.5f;
// Drag scales are tried up to this power of ten; a range that needs more keeps the scale 1.
constexpr int32_t maxScaleDecades = 30;
constexpr uint32_t trackOutline = 0xFF880044u;

using ZQ_STD::same;

// The first of the candidates 2, 2.5, 5, 10, 20, 25, 50, 100, ... that meets the test, or 0.
template <class Test> float firstScaleCandidate(Test meets)
{
    constexpr float mantissas[] = {1.0f, 2.0f, 2.5f, 5.0f};
    for (int32_t decade = 0; decade < maxScaleDecades; ++decade)
        for (const float mantissa : mantissas)
        {
            if (decade == 0 && mantissa == 1.0f) continue;
            const float candidate = mantissa * std::pow(10.0f, float(decade));
            if (meets(candidate)) return candidate;
        }
    return 0.0f;
}

ZQ_ViewControl* sliderFindInTree(ZQ_ViewMan* viewMan, const char* name)
{
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, name));
}
} // namespace

using Place = ZQ_Property::Place;
using Match = ZQ_Property::Match;

const ZQ_PropertyRow ZQ_View_Slider::propertyRows[] = {
    ZQ_Property::include(ZQ_View_ModClient::matrixSpotProperties),
    ZQ_Property::record<&ZQ_View_Slider::leftInset>("leftInset", 0, 16, 0, 1),
    ZQ_Property::record<&ZQ_View_Slider::rightInset>("rightInset", 0, 16, 0, 1),
    ZQ_Property::record<&ZQ_View_Slider::topInset>("topInset", 0, 16, 0, 1),
    ZQ_Property::record<&ZQ_View_Slider::bottomInset>("bottomInset", 0, 16, 0, 1),
    ZQ_Property::record<&ZQ_View_Slider::feedbackIsValue>("feedbackIsValue", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Slider::wantRTZ>("wantRTZ", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Slider::enableRelative>("enableRelative", 0, 1, 1, 1),
    ZQ_Property::flag<&ZQ_View_Slider::vertical>("direction", Place::afterRecords, "vertical", "horizontal",
                                                 Match::exactly),
    ZQ_Property::flag<&ZQ_View_Slider::upsideDown>("order", Place::afterRecords, "upsideDown", nullptr, Match::exactly),
    ZQ_Property::line<&ZQ_View_Slider::readClientPane, &ZQ_View_Slider::writeClientPanes>("clientpane",
                                                                                        Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_Slider::description =
    ZQ_ControlDescription("Slider", 24, 103, 0x1700)
        .withPorts(sliderPorts)
        .withColours(sliderColours)
        .withGraphics(sliderGraphics)
        .withProperties(propertyRows)
        .withWheel();

ZQ_View_Slider::~ZQ_View_Slider() = default;

void ZQ_View_Slider::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ListLinkCandidates)
        ZQ_View_ControlLink::offerAsCandidate(*this, param, data);
    else
        ZQ_View_ModClient::receiveMessage(sender, message, param, data);
}

void ZQ_View_Slider::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portValue)
    {
        valueRange.takeRange(*parameter);
        isInteger = parameter->kind() == ZQ_PARAM_INTEGER;
        if (isInteger)
            valueNames.build(viewMan, *parameter);
        else
            valueNames.clear();
    }
    else if (parameter && port == portFeedback)
        setTimerActive(true);
    ZQ_View_ModClient::connectParameterPort(port, parameter);
}

const void* ZQ_View_Slider::getParameterValuePtr(int32_t port)
{
    return port == portValue ? &value : ZQ_View_ModClient::getParameterValuePtr(port);
}

void ZQ_View_Slider::setParameterValue(int32_t port, const void* newValue)
{
    if (port == portValue && newValue) value = *static_cast<const float*>(newValue);
    ZQ_View_ModClient::setParameterValue(port, newValue);
}

void ZQ_View_Slider::ParameterValueSet(int32_t port, const void* newValue)
{
    if (port != portValue || !newValue)
    {
        ZQ_View_ModClient::ParameterValueSet(port, newValue);
        return;
    }
    const float v = valueRange.clampToRange(*static_cast<const float*>(newValue));
    if (layerSelection.hasPane())
    {
        const float range = valueRange.maxValue != valueRange.minValue ? valueRange.span() : 1.0f;
        const float share = (v - valueRange.minValue) / range;
        layerSelection.selectLayer(int32_t(std::round(share * float(layerSelection.getHighestLayer()))));
    }
    ZQ_View_ModClient::ParameterValueSet(port, &v);
    if (isInteger) showIntegerStatus();
}

void ZQ_View_Slider::setValue(float newValue)
{
    ParameterValueSet(portValue, &newValue);
}

void ZQ_View_Slider::showIntegerStatus()
{
    const ZQ_ParameterInfo* parameter = ports[portValue].parameter;
    if (!parameter || !viewMan) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    status->module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", parameter->name);
    status->text[0] = '\0';
    if (ZQ_ValueToStringObject* formatter = ports[portValue].valueToString)
        formatter->valueToString(dynamic_cast<ZQ_ValueToStringContext*>(viewMan), parameter, &value, status->text,
                                 sizeof status->text);
    else if (const char* name = valueNames.at(value, parameter->minValue))
        std::snprintf(status->text, sizeof status->text, "%s", name);
    else
        std::snprintf(status->text, sizeof status->text, "%d", int(value));
    viewMan->setStatusInfoState(0, true);
    updateValueCaption();
}

bool ZQ_View_Slider::mouseEnter(ZQ_Point, ZQ_Point)
{
    const ZQ_ParameterInfo* parameter = ports[portValue].parameter;
    if (parameter && (parameter->flags & ZQ_PF_HIDDEN)) return false;
    if (isInteger)
        showIntegerStatus();
    else
    {
        const float shown = applySkew(portValue, 0, value);
        showValueStatus(portValue, &shown);
    }
    beginValueCaption();
    return true;
}

void ZQ_View_Slider::timer()
{
    const ZQ_ParameterInfo* parameter = ports[portFeedback].parameter;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!isVisible() || !parameter || !bridge) return;
    const auto* current = static_cast<const float*>(bridge->getParameterValuePtr(parameter->ParamID));
    if (!current || *current == feedbackValue) return;
    feedbackValue = *current;
    redraw();
}

ZQ_Rect ZQ_View_Slider::track() const
{
    return {bounds.x + leftInset, bounds.y + topInset, bounds.w - leftInset - rightInset,
            bounds.h - topInset - bottomInset};
}

float ZQ_View_Slider::trackLength() const
{
    const ZQ_Rect t = track();
    return vertical ? t.h : t.w;
}

float ZQ_View_Slider::getNormalizedPosition() const
{
    const float range = valueRange.span();
    const float n = range != 0.0f ? (value - valueRange.minValue) / range : 0.0f;
    return upsideDown ? 1.0f - n : n;
}

void ZQ_View_Slider::layoutHandle()
{
    const ZQ_Rect t = track();
    const ZQ_Graphic* handle = graphics[slotSliderHandle];
    if (!handle || handle->getWidth() <= 0.0f || handle->getHeight() <= 0.0f)
    {
        handleRect = t;
        handleLength = 0.0f;
        return;
    }
    const float n = getNormalizedPosition();
    handleRect = t;
    if (vertical)
    {
        handleRect.h = handle->getHeight() * t.w / handle->getWidth();
        handleRect.y = t.y + (1.0f - n) * (t.h - handleRect.h);
        handleLength = handleRect.h;
    }
    else
    {
        handleRect.w = handle->getWidth() * t.h / handle->getHeight();
        handleRect.x = t.x + n * (t.w - handleRect.w);
        handleLength = handleRect.w;
    }
}

float ZQ_View_Slider::handleSizeAlongAxis()
{
    if (!graphics[slotSliderHandle]) return 0.0f;
    layoutHandle();
    return handleLength;
}

bool ZQ_View_Slider::isInHandle(ZQ_Point point)
{
    if (!graphics[slotSliderHandle]) return false;
    layoutHandle();
    const ZQ_Rect& h = handleRect;
    return point.x >= h.x && point.x <= h.x + h.w && point.y >= h.y && point.y <= h.y + h.h;
}

float ZQ_View_Slider::positionToValue(ZQ_Point point)
{
    const ZQ_Rect t = track();
    const float position = vertical ? point.y : point.x;
    const float origin = vertical ? t.y : t.x;
    const float length = trackLength();
    const float range = valueRange.span();
    float g = 0.0f;
    if (isInteger)
        g = length > 0.0f ? std::clamp((position - origin) / length, 0.0f, 1.0f) : 0.0f;
    else
    {
        float h = handleSizeAlongAxis();
        if (h == length) h = length - 1.0f;
        g = length - h > 0.0f ? std::clamp((position - origin - h / 2.0f) / (length - h), 0.0f, 1.0f) : 0.0f;
    }
    if (vertical) g = 1.0f - g;
    if (upsideDown) g = 1.0f - g;
    if (!isInteger) return g * range + valueRange.minValue;
    return valueRange.clampToRange(std::trunc((range + 1.0f) * g + valueRange.minValue));
}

float ZQ_View_Slider::getDragScale()
{
    float length = trackLength() - handleSizeAlongAxis();
    if (length == 0.0f && graphics[slotSliderHandle]) length = 1.0f;
    const float range = valueRange.span();
    if (range == length || range <= 0.0f || length <= 0.0f) return 1.0f;
    const float wanted = sweepLengths * length;
    if (range > length)
    {
        if (range <= wanted) return 1.0f;
        const float s = firstScaleCandidate([&](float c) { return range <= wanted * c; });
        return s > 0.0f ? s : 1.0f;
    }
    const float s = firstScaleCandidate([&](float c) { return range * c >= wanted; });
    return s > 0.0f ? 1.0f / s : 1.0f;
}

bool ZQ_View_Slider::isIterative() const
{
    switch (iterativeMode)
    {
    case iterativeOnlyButtons:
        return isInteger && std::round(valueRange.span()) == 1.0f;
    case iterativeAll:
        return isInteger;
    default:
        return false;
    }
}

void ZQ_View_Slider::loadSnapPoints()
{
    snapPoints = {};
    const ZQ_ParameterInfo* parameter = ports[portSnapping].parameter;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const void* data = parameter && bridge ? bridge->getParameterValuePtr(parameter->ParamID) : nullptr;
    if (!data) return;
    // Data shorter than the list holds fewer entries and no count; a count above 16 means 16.
    const size_t size = std::min(sizeof snapPoints, size_t(std::max(parameter->maxValue, 0.0f)));
    std::memcpy(&snapPoints, data, size);
    const uint64_t held = std::min<uint64_t>(size / sizeof(SnapList::Entry), SnapList::maxEntries);
    snapPoints.count = std::min(snapPoints.count, held);
    for (SnapList::Entry& entry : snapPoints.entries)
        entry.name[SnapList::nameSize - 1] = '\0';
    std::sort(snapPoints.entries, snapPoints.entries + snapPoints.count,
              [](const SnapList::Entry& a, const SnapList::Entry& b) { return a.position > b.position; });
}

float ZQ_View_Slider::snapValue(float v) const
{
    if (!snappingActive || !ports[portSnapping].parameter || snapPoints.count == 0) return v;
    const float range = valueRange.span();
    if (range == 0.0f) return v;
    const float e = (v - valueRange.minValue) / range;
    float above = 1.0f, below = 0.0f;
    bool aboveIsEnd = true;
    for (uint64_t i = 0; i < snapPoints.count; ++i)
    {
        const float p = snapPoints.entries[i].position;
        if (p >= e && (aboveIsEnd || p < above))
        {
            above = p;
            aboveIsEnd = false;
        }
        if (p <= e && p > below) below = p;
    }
    const float up = above - e, down = e - below;
    // The lower point wins a tie, but the end of the range wins one against a point below it.
    const bool takeAbove = up < down || (up == down && aboveIsEnd);
    return valueRange.minValue + range * (takeAbove ? above : below);
}

float ZQ_View_Slider::dragDistance(ZQ_Point point) const
{
    return vertical ? dragStartPoint.y - point.y : point.x - dragStartPoint.x;
}

bool ZQ_View_Slider::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (matrixSpotMouseDown(point, modifiers)) return true;
    loadSnapPoints();
    snappingActive = !vertical && (modifiers & modifierAlt) != 0;
    if ((modifiers & modifierSecondary) && ports[portValue].parameter) return openContextMenu(point);
    const bool feedbackShown = feedbackIsValue && ports[portFeedback].parameter;
    if (isIterative())
    {
        if (feedbackShown) setValue(feedbackValue);
        float next = roundHalfUp(value + 1.0f);
        if (next > valueRange.maxValue) next = valueRange.minValue;
        setValue(next);
        return false;
    }
    if (modifiers & modifierControl)
    {
        setValue(applySkew(portValue, 1, valueRange.defaultValue));
        return false;
    }
    if (feedbackShown) value = feedbackValue;
    relativeDrag = jumpToClick = false;
    if (isInteger)
        jumpToClick = true;
    else
    {
        fineMode = (modifiers & modifierShift) != 0;
        if (vertical || fineMode || (enableRelative && !snappingActive && isInHandle(point)))
            relativeDrag = true;
        else if (valueRange.span() > 3.0f)
        {
            ZQ_STD::logPrintf("click ain't in handle, we set a straight value");
            jumpToClick = true;
        }
    }
    resumed = false;
    lastDragPoint = point;
    pixelStep = relativeDrag && !mapsAbsolutely() ? getDragScale() : absoluteStep();
    if (relativeDrag)
    {
        dragStartValue = value;
        dragStartPoint = point;
    }
    else
        mouseDrag(point, modifiers);
    sendValueToParameter(portValue, &value);
    return true;
}

bool ZQ_View_Slider::mapsAbsolutely() const
{
    return (vertical ? bounds.h : bounds.w) > valueRange.span() * 100.0f;
}

float ZQ_View_Slider::absoluteStep() const
{
    const float length = (vertical ? bounds.h : bounds.w) - 2.0f - handleLength;
    return length > 0.0f ? valueRange.span() / length : 0.0f;
}

void ZQ_View_Slider::followShift(int32_t modifiers)
{
    const bool fine = (modifiers & modifierShift) != 0;
    if (isInteger || fine == fineMode) return;
    // Pressed or released mid-drag: a relative drag goes on from here at the press's step per pixel.
    fineMode = fine;
    resumed = true;
    relativeDrag = true;
    jumpToClick = false;
    dragStartValue = value;
    dragStartPoint = lastDragPoint;
}

void ZQ_View_Slider::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (isDepthDragging())
    {
        continueDepthDrag(point);
        return;
    }
    if (isIterative()) return;
    followShift(modifiers);
    lastDragPoint = point;
    const float range = valueRange.span();
    if (jumpToClick)
    {
        const float v = roundHalfUp(positionToValue(point));
        setValue(isInteger ? v : snapValue(v));
        return;
    }
    if (fineMode)
    {
        const float step = pixelStep * ZQ_ValueDrag::fineFraction;
        setValue(valueRange.clampToRange(dragStartValue + step * dragDistance(point)));
        return;
    }
    if (!resumed && mapsAbsolutely())
    {
        setValue(roundHalfUp(positionToValue(point) * 100.0f) * 0.01f);
        return;
    }
    if (relativeDrag && !isInteger)
    {
        setValue(dragStartValue + dragDistance(point) * pixelStep);
        return;
    }
    // Absolute over the bounds less a pixel and the handle; the insets play no part here.
    const float h = handleLength;
    const float start = (vertical ? bounds.y : bounds.x) + 1.0f + std::floor(h / 2.0f);
    const float length = (vertical ? bounds.h : bounds.w) - 2.0f - h;
    if (length <= 0.0f) return;
    float n = vertical ? 1.0f - (point.y - start) / length : (point.x - start) / length;
    if (isInteger && range != 0.0f) n = roundHalfUp(n * range) / range;
    float v = upsideDown ? valueRange.maxValue - range * n : valueRange.minValue + range * n;
    if (!isInteger) v = snapValue(v);
    if (v != value) setValue(v);
}

void ZQ_View_Slider::mouseUp(ZQ_Point)
{
    if (isDepthDragging())
        endDepthDrag();
    else if (wantRTZ)
        setValue(valueRange.defaultValue);
}

void ZQ_View_Slider::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    if (matrixSpotDoubleClick(point, modifiers)) return;
    if (isIterative())
    {
        mouseDown(point, modifiers);
        return;
    }
    const ZQ_ParameterInfo* parameter = ports[portValue].parameter;
    if (!parameter || !viewMan) return;
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
    setValue(valueRange.defaultValue);
}

void ZQ_View_Slider::setLimits(float minimum, float maximum, float step, float defaultValue)
{
    valueRange = {minimum, maximum, defaultValue};
    wheelStep = step > 0.0f ? step : 1.0f;
    value = valueRange.clampToRange(value);
    layoutHandle();
    redraw();
}

void ZQ_View_Slider::mouseWheel(int32_t amount, int32_t modifiers)
{
    if (matrixSpotWheel(amount, modifiers)) return;
    if (wantRTZ || mouseIsDown) return;
    float step = wheelStep;
    if ((modifiers & modifierShift) || (valueRange.span() <= 1.0f && valueNames.empty()))
    {
        step = wheelFineStep;
        fineMode = true;
    }
    if ((amount < 0) != upsideDown) step = -step;
    const float v = valueRange.clampToRange(value + step);
    if (v != value) setValue(v);
}

void ZQ_View_Slider::getPreferenceDescriptions(Descriptions& list)
{
    if (const ZQ_PreferenceDescription* iterative =
            ZQ_PreferenceDescriptions::find(sliderTypeName, iterativeKey))
        list.push_back(iterative);
}

bool ZQ_View_Slider::handlesPreference(const char* key)
{
    return same(key, iterativeKey);
}

void ZQ_View_Slider::notifyPreferenceChanged(const char* key, const char* text)
{
    if (!same(key, iterativeKey)) return;
    iterativeMode = iterativeOff;
    for (int32_t mode = iterativeOnlyButtons; mode <= iterativeAll; ++mode)
        if (same(text, iterativeModeNames[mode])) iterativeMode = mode;
}

float ZQ_View_Slider::barPosition(float shown, float low, float high) const
{
    const float fraction = high != low ? (shown - low) / (high - low) : 0.0f;
    const ZQ_Rect inner{bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f};
    return vertical ? inner.y + inner.h - fraction * inner.h : inner.x + fraction * inner.w;
}

void ZQ_View_Slider::drawValueBar(ZQ_Context& context)
{
    const ZQ_ParameterInfo* feedback = ports[portFeedback].parameter;
    const float low = feedback ? feedback->minValue : valueRange.minValue;
    const float high = feedback ? feedback->maxValue : valueRange.maxValue;
    const float shown = feedback ? feedbackValue : value;
    // The bar grows from 0, or from the end of a range that does not hold it.
    const float from = barPosition(std::clamp(0.0f, std::min(low, high), std::max(low, high)), low, high);
    const float to = barPosition(shown, low, high);
    const ZQ_Rect inner{bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f};
    const float start = std::min(from, to), extent = std::fabs(to - from);
    ZQ_ControlDrawing::fill(context, colours[slotValue],
                            vertical ? ZQ_Rect{inner.x, start, inner.w, extent} : ZQ_Rect{start, inner.y, extent, inner.h});
}

void ZQ_View_Slider::draw(ZQ_Context* context)
{
    if (!context) return;
    if (feedbackIsValue) value = feedbackValue;
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotSliderBackground], bounds, 1.0f);
    if (ZQ_Graphic* handle = graphics[slotSliderHandle])
    {
        layoutHandle();
        handle->drawSimple(*context, handleRect, 1.0f);
    }
    ZQ_ControlDrawing::fill(*context, colours[slotBackground], bounds);
    ZQ_ControlDrawing::strokeBorder(*context, colours[slotBorder], bounds);
    const float range = valueRange.span();
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotSliderValue], bounds,
                                   range != 0.0f ? (value - valueRange.minValue) / range : 0.0f);
    if (colours[slotValue]) drawValueBar(*context);
    const ZQ_Rect t = track();
    const bool sliderInset =
        leftInset != 0.0f || topInset != 0.0f || rightInset != 0.0f || bottomInset != 0.0f;
    if ((editFlags & editMode) && sliderInset)
    {
        context->setColourRGBA(trackOutline);
        context->strokeRect({t.x + 0.5f, t.y + 0.5f, t.w - 1.0f, t.h - 1.0f}, 1.0f);
    }
    drawMatrixSpot(context);
}

void ZQ_View_Slider::drawModulationRing(ZQ_Context* context, float depth, bool halfLength, ZQ_Colour* colour,
                                        ZQ_Colour* lineColour)
{
    if (!context || depth == 0.0f) return;
    layoutHandle();
    const float handleHeight = handleRect.h;
    const ZQ_Point centre{handleRect.x + handleRect.w / 2.0f, handleRect.y + handleHeight / 2.0f};
    float rise = (bounds.h - handleHeight - topInset - bottomInset) * depth * 0.01f;
    if (halfLength) rise *= 0.5f;
    const float highest = bounds.y + handleHeight / 2.0f;
    const float endY = std::clamp(centre.y - rise, highest, highest + std::max(bounds.h - handleHeight, 0.0f));
    const ZQ_Point line[2] = {centre, {centre.x, endY}};
    context->setPaintColour(colour);
    context->strokePolyline(line, 2, 3.0f, false);
    context->setPaintColour(lineColour);
    context->strokePolyline(line, 2, 1.5f, false);
}

bool ZQ_View_Slider::openContextMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    buildMidiLearnMenu(0);
    buildAssignMenu(0);
    if (snapPoints.count > 0) addSeparator(*viewMan, 0);
    // From the lowest position up.
    for (int32_t i = int32_t(snapPoints.count) - 1; i >= 0; --i)
    {
        const std::string text = std::string("set to ") + snapPoints.entries[i].name;
        viewMan->addMenuItem(0, code(i + firstSnapIndex, commandControlSpecific), text.c_str(), nullptr,
                             ZQ_Menu::flagCopiedText, nullptr);
    }
    ZQ_Menu::Menu modulation(viewMan);
    if (buildModulationMenu(modulation, ports[portValue].parameter)) return viewMan->popupMenu(modulation, 0);
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Slider::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_View_ModClient::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    viewMan->addMenuItem(0, code(sliderIndexVertical, commandControlSpecific), "vertical", nullptr,
                         checkable(vertical), nullptr);
    viewMan->addMenuItem(0, code(indexUpsideDown, commandControlSpecific), "upsideDown", nullptr,
                         checkable(upsideDown), nullptr);
    addSeparator(*viewMan, 0);
    addValueToStringMenu(*viewMan, ports[portValue], sliderIndexFormatter);
    addSeparator(*viewMan, 0);
    const int32_t panes = viewMan->addSubMenu(0, "Attach Pane", nullptr, false);
    broadcast(int32_t(flagControl), ZQ_Message_ListLayeredContainers, panes, nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Slider::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType) return editMenuCommand(point, chosen, *entry);
    const int32_t index = indexOf(entry->value);
    if (menuType == 0 && commandOf(entry->value) == commandControlSpecific && index >= firstSnapIndex &&
        uint64_t(index - firstSnapIndex) < snapPoints.count)
        setValue(valueRange.minValue + valueRange.span() * snapPoints.entries[index - firstSnapIndex].position);
    return ZQ_View_ModClient::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_Slider::editMenuCommand(ZQ_Point point, int32_t chosen, const ZQ_MenuEntry& entry)
{
    const int32_t index = indexOf(entry.value);
    if (commandOf(entry.value) == commandControlSpecific &&
        (index == sliderIndexVertical || index == indexUpsideDown))
    {
        bool& flag = index == sliderIndexVertical ? vertical : upsideDown;
        flag = !flag;
        redraw();
        return true;
    }
    if (commandOf(entry.value) == commandAttach &&
        (index == sliderIndexFormatter || index == sliderIndexPane))
    {
        if (index == sliderIndexFormatter)
            ports[portValue].valueToString = static_cast<ZQ_ValueToStringObject*>(entry.userData);
        else
            layerSelection.togglePane(static_cast<ZQ_ViewControl*>(entry.userData), -1);
        redraw();
        return true;
    }
    return ZQ_View_ModClient::menuCommand(point, ZQ_ViewMan::editMenuType, chosen, &entry);
}

void ZQ_View_Slider::copyAttributesTo(ZQ_ViewControl* clone)
{
    ZQ_View_ModClient::copyAttributesTo(clone);
    if (auto* slider = dynamic_cast<ZQ_View_Slider*>(clone))
    {
        slider->vertical = vertical;
        slider->upsideDown = upsideDown;
    }
}

void ZQ_View_Slider::readClientPane(const ZQ_PropertyLine& line)
{
    if (!line.value || line.id < 0 || line.id >= LayerSelectionExtension::maxPanes) return;
    if (ZQ_ViewControl* pane = sliderFindInTree(viewMan, line.value))
        layerSelection.togglePane(pane, line.id);
    else
        ZQ_STD::logPrintf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), line.value);
}

void ZQ_View_Slider::writeClientPanes(ZQ_PropertyWriter& out) const
{
    for (int32_t slot = 0; slot < LayerSelectionExtension::maxPanes; ++slot)
        out.reference("clientpane", slot, layerSelection.getPane(slot));
}
