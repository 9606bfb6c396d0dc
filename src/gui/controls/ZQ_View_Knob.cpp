#include "gui/controls/ZQ_View_Knob.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_BlendMode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ZQ_KnobCommon;

int ZQ_View_Knob::radialDragActive = 0;

namespace
{
constexpr char knobGraphics[3][32] = {"KnobBackground", "KnobForeGround", "KnobForePointer"};
constexpr int32_t knobFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr int32_t knobSelectorTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition knobPorts[] = {
    {ZQ_View_Knob::portValue, "Knob Value", 2, knobFloatTypes},
    {ZQ_View_Knob::portMenu, "Menu", 1, knobSelectorTypes},
};
constexpr float degreesPerRadian = 57.295776f;
// A value this many degrees past the sweep holds; past the next mark it is the minimum.
constexpr float deadZoneStart = 310.0f;
constexpr float wrapToMinimum = 350.0f;
// The custom scale that makes every drag fine, at that rate per pixel.
constexpr float fineScale = 0.01f;

bool isWhole(float quotient)
{
    return std::floor(quotient) == quotient;
}

float roundedToHundredths(float value)
{
    return std::copysign(std::round(std::fabs(value) * 100.0f) * 0.01f, value);
}
} // namespace

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_Knob::propertyRows[] = {
    ZQ_Property::include(ZQ_View_ModClient::matrixSpotProperties),
    ZQ_Property::record<&ZQ_View_Knob::foreGroundBlend>("foreGroundBlend", 0, 12, 0, 1, blendModeNames),
    ZQ_Property::record<&ZQ_View_Knob::pointerBlend>("pointerBlend", 0, 12, 0, 0.01f, blendModeNames),
    ZQ_Property::record<&ZQ_View_Knob::pointerNeedsRotation>("pointerNeedsRotation", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Knob::backgroundNeedsValue>("backgroundNeedsValue", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Knob::customScale>("customScale", 0, 10, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_Knob::customSnap>("customSnap", 0, 10, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_Knob::radialExtent>("radialExtent", -0.5f, 3, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_Knob::quantizeStep>("quantize step", 0, 20, 0, 0.1f),
    ZQ_Property::record<&ZQ_View_Knob::useModulo>("use modulo", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Knob::normedMouseTravel>("normedMouseTravel", 0, 100, 0, 1),
    ZQ_Property::record<&ZQ_View_Knob::MatrixRingRadius>("MatrixRingRadius", 1, 99, 95, 1),
    ZQ_Property::record<&ZQ_View_Knob::MatrixRingWidth>("MatrixRingWidth", 1, 99, 4, 0.2f),
    ZQ_Property::flag<&ZQ_View_Knob::touchSelect>("touchSelect", Place::withControl, nullptr, "NO",
                                                  ZQ_Property::Match::offText),
    ZQ_Property::number<&ZQ_View_Knob::pointerSize>("pointerSize", Place::withControl, "%.2f")
        .unless(10.0f)
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_Knob::pointerRadius>("pointerRadius", Place::withControl, "%.2f")
        .unless(50.0f)
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_Knob::normedMouseTravel>("mouseTravelInPercentageOfUISize", Place::withControl, "%d")
        .unless(0)
        .zeroUnlessScanned(),
    ZQ_Property::line<&ZQ_View_Knob::readQuantize>("quantize"),
    ZQ_Property::line<&ZQ_View_Knob::readModulo>("modulo"),
};

const ZQ_ControlDescription ZQ_View_Knob::description =
    ZQ_ControlDescription("Knob", 48, 48, 0x1700)
        .withPorts(knobPorts)
        .withGraphics(knobGraphics)
        .withProperties(propertyRows)
        .withWheel();

void ZQ_View_Knob::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ListLinkCandidates)
        offerToControlLink(*this, param, data);
    else
        ZQ_View_ModClient::receiveMessage(sender, message, param, data);
}

void ZQ_View_Knob::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portValue)
    {
        takeRange(*parameter);
        const float range = span();
        dragSensitivity = range > 4000.0f ? 40.0f : range > 1000.0f ? 10.0f : sensitivityForRange(range, 4.0f);
    }
    else if (parameter && port == portMenu)
    {
        sourceMin = parameter->minValue;
        sourceMax = parameter->maxValue;
        sourceDefault = parameter->defaultValue;
        sourceNames.build(*this, *parameter);
    }
    ZQ_View_ModClient::connectParameterPort(port, parameter);
}

void ZQ_View_Knob::setParameterValue(int32_t port, const void* newValue)
{
    if (port == portValue)
    {
        ZQ_View_ModClient::setParameterValue(port, newValue);
        if (const void* current = getParamInfo(portValue) ? getParameterValuePtr(portValue) : nullptr)
            value = applySkew(portValue, 1, *static_cast<const float*>(current));
        return;
    }
    if (port == portMenu && newValue)
    {
        sourceValue = *static_cast<const float*>(newValue);
        ZQ_View_ModClient::setParameterValue(port, newValue);
        const char* name = selectedSourceName();
        sourceActive = !name || std::strcmp(name, "none") != 0;
        updateChildLabel(*this, name, sourceActive);
        return;
    }
    ZQ_View_ModClient::setParameterValue(port, newValue);
}

const char* ZQ_View_Knob::selectedSourceName() const
{
    return sourceNames.at(int32_t(sourceValue - sourceMin));
}

int32_t ZQ_View_Knob::centreX() const
{
    return int32_t(bounds.x + bounds.w * 0.5f);
}

int32_t ZQ_View_Knob::centreY() const
{
    return int32_t(bounds.y + bounds.h * 0.5f);
}

float ZQ_View_Knob::mouseAngle(ZQ_Point point) const
{
    const float dx = float(int32_t(point.x) - centreX());
    const float dy = float(int32_t(point.y) - centreY());
    const float a = std::atan2(dx, dy) * degreesPerRadian;
    float g = -30.0f - a;
    if (a > -30.0f) g += 360.0f;
    if (g > 360.0f) g -= 360.0f;
    return g;
}

bool ZQ_View_Knob::outsideInscribedCircle(ZQ_Point point) const
{
    const int32_t dx = int32_t(point.x) - centreX();
    const int32_t dy = int32_t(point.y) - centreY();
    return dx * dx + dy * dy > int32_t(bounds.w * bounds.w * 0.25f);
}

float ZQ_View_Knob::angleToValue(ZQ_Point point)
{
    float g = mouseAngle(point);
    if (g > wrapToMinimum)
        g = 0.0f;
    else if (g > sweepDegrees)
    {
        if (g >= deadZoneStart) return value;
        g = sweepDegrees;
    }
    const float r = span();
    const float raster = r >= 50.0f ? 1.0f : r >= 25.0f ? 0.5f : 0.25f;
    return std::trunc((r * g / sweepDegrees + minValue) / raster) * raster;
}

ZQ_ViewControl* ZQ_View_Knob::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    ZQ_ViewControl* found = ZQ_View_ModClient::getControlInPoint(point, relative, best);
    if ((getEditFlags() & editMode) || !isVisible(true) || radialExtent == 0.0f) return found;
    const int32_t dx = int32_t(point.x) - centreX();
    const int32_t dy = int32_t(point.y) - centreY();
    const float grown = 1.0f + radialExtent;
    if (dx * dx + dy * dy < int32_t(bounds.w * 0.25f * bounds.w * grown * grown)) return this;
    return found == this ? nullptr : found;
}

void ZQ_View_Knob::sendValue(float position)
{
    ParameterValueSet(portValue, &position);
}

bool ZQ_View_Knob::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (matrixSpotMouseDown(point, modifiers)) return true;
    clickPoint = lastPoint = point;
    const ZQ_ParameterInfo* selector = getParamInfo(portMenu);
    radialDragActive = 0;
    if (!selector && (modifiers & modifierSecondary)) return openContextMenu(point, modifiers);
    if (selector && ((modifiers & modifierSecondary) || !sourceActive)) return openSourceMenu(point, *selector);
    if (touchSelect && selector && viewMan)
        if (const char* name = selectedSourceName()) viewMan->setSelectedName(name);
    announceMatrixSource();
    if (modifiers & modifierControl)
    {
        sendValue(applySkew(portValue, 1, defaultValue));
        return false;
    }
    // The rim's gap below the knob starts a fine drag without a value change.
    bool inGap = false;
    if (radialExtent != 0.0f && outsideInscribedCircle(point))
    {
        const float g = mouseAngle(point);
        inGap = g >= deadZoneStart && g <= wrapToMinimum;
        if (!inGap)
        {
            value = angleToValue(point);
            sendValue(value);
            radialDragActive = 1;
        }
    }
    fineByPress = inGap || customScale == fineScale;
    beginDrag(*this, portValue, value, applySkew(portValue, 0, value),
              fineByPress || (modifiers & modifierShift) != 0);
    return true;
}

bool ZQ_View_Knob::openContextMenu(ZQ_Point point, int32_t modifiers)
{
    const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
    if (!parameter || !viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    buildMidiLearnMenu(0);
    buildAssignMenu(0);
    ZQ_Menu::Menu modulation(viewMan);
    if (buildModulationMenu(modulation, parameter) && modulation.getNumEntries() > 0)
    {
        modulation.addSeparator();
        return viewMan->popupMenu(modulation, modifiers);
    }
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Knob::openSourceMenu(ZQ_Point point, const ZQ_ParameterInfo& selector)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    int32_t checkedEntry = 0;
    const auto first = int32_t(selector.minValue);
    const auto last = int32_t(selector.maxValue);
    for (int32_t k = first, i = 0; k <= last; ++k, ++i)
    {
        const char* name = sourceNames.at(i);
        const bool checked = k == int32_t(sourceValue);
        const int32_t entry = viewMan->addMenuItem(0, code(i, commandControlSpecific), name ? name : "", nullptr,
                                                   checked ? flagChecked : flagCheckable, nullptr);
        if (checked) checkedEntry = entry;
    }
    viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    buildMidiLearnMenu(0);
    buildAssignMenu(0);
    return viewMan->showMenu(checkedEntry, 0);
}

float ZQ_View_Knob::normedTravelRate() const
{
    const ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    const float height = root ? root->getBounds().h : 0.0f;
    return normedMouseTravel != 0 && height > 0.0f ? span() / (float(normedMouseTravel) * 0.01f * height) : 0.0f;
}

float ZQ_View_Knob::plainRate() const
{
    if (customScale != 0.0f) return customScale;
    if (const float normed = normedTravelRate(); normed != 0.0f) return normed;
    return dragSensitivity * 0.5f;
}

float ZQ_View_Knob::dragTarget(float dy) const
{
    const float r = span();
    // The fine scale is a fine drag's own rate; any other rate shrinks by the fine fraction.
    if (fineDrag) return dragStartValue + dy * plainRate() * (customScale == fineScale ? 1.0f : fineFraction);
    if (customScale != 0.0f)
    {
        const float raster = r < 11.0f ? 0.1f : r < 25.0f ? 0.2f : r < 50.0f ? 0.5f : 1.0f;
        return dragStartValue + std::trunc(customScale * dy / raster) * raster;
    }
    if (const float normed = normedTravelRate(); normed != 0.0f) return dragStartValue + normed * dy;
    return dragStartValue + dragTravel(dy);
}

void ZQ_View_Knob::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (isDepthDragging())
    {
        continueDepthDrag(point);
        return;
    }
    // Shift pressed or released: the drag goes on vertically from here, without a jump.
    if (followShift(modifiers, value))
    {
        clickPoint = lastPoint;
        radialDragActive = 0;
        snapHold = 0;
    }
    const float q = dragStep();
    lastPoint = point;
    const float dy = clickPoint.y - point.y;
    if (radialDragActive == 1 && !fineDrag)
    {
        float a = angleToValue(point);
        if (q != 0.0f) a = value + q * float(int32_t(std::floor(a / q)) - int32_t(std::floor(value / q)));
        if (a != value) sendValue(a);
        return;
    }
    float target = dragTarget(dy);
    const bool snapping = customSnap != 0.0f && isWhole(value / customSnap);
    if (!fineDrag && snapping && snapHold-- != 0) return;
    bool clamped = false;
    if (q < 6.0f || fineDrag)
    {
        const float limited = clampToRange(target);
        clamped = limited != target;
        target = limited;
    }
    if (target != value) applyDraggedValue(target, q, clamped);
    if (customSnap != 0.0f && isWhole(value / customSnap)) snapHold = 3;
}

void ZQ_View_Knob::applyDraggedValue(float target, float q, bool clamped)
{
    const float t = roundedToHundredths(target);
    if (q == 0.0f || fineDrag)
    {
        sendValue(t);
        return;
    }
    if (clamped)
    {
        value = t;
        sendValue(t);
        return;
    }
    float v = value;
    while (v - q >= t) v -= q;
    while (v + q <= t) v += q;
    if (q >= 6.0f)
    {
        while (v < minValue) v += q;
        while (v > maxValue) v -= q;
    }
    value = v;
    sendValue(v);
}

void ZQ_View_Knob::mouseUp(ZQ_Point)
{
    endDepthDrag();
}

void ZQ_View_Knob::mouseWheel(int32_t amount, int32_t modifiers)
{
    if (matrixSpotWheel(amount, modifiers) || !sourceActive) return;
    recordWheelStep(*this);
    if (mouseIsDown)
    {
        clickPoint.y += float(amount) * 0.2f;
        mouseDrag(lastPoint, modifiers);
        return;
    }
    const float direction = amount > 0 ? 1.0f : -1.0f;
    if (modifiers & modifierShift)
    {
        const float v = clampToRange(value + 0.01f * direction);
        if (v != value) sendValue(v);
        return;
    }
    if (const float q = dragStep(); q != 0.0f)
    {
        const float v = value + q * direction;
        if (v >= minValue && v <= maxValue) sendValue(v);
        return;
    }
    const float kept = customScale;
    customScale = 0.0f;
    const ZQ_Point centre{float(centreX()), float(centreY())};
    mouseDown(centre, 0);
    mouseDrag({centre.x, centre.y - 2.0f * float(amount)}, 0);
    customScale = kept;
}

void ZQ_View_Knob::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    if (matrixSpotDoubleClick(point, modifiers)) return;
    if (const ZQ_ParameterInfo* parameter = getParamInfo(portValue); parameter && viewMan)
        viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
    float b = defaultValue;
    if (moduloOn())
    {
        const float q = quantizeStep;
        while (value + q / 2.0f <= b) b -= q;
        while (value - q / 2.0f >= b) b += q;
        while (b < minValue) b += q;
        while (b > maxValue) b -= q;
    }
    sendValue(applySkew(portValue, 1, b));
}

bool ZQ_View_Knob::mouseEnter(ZQ_Point, ZQ_Point)
{
    if (const ZQ_ParameterInfo* parameter = getParamInfo(portValue); parameter && (parameter->flags & hiddenParameter))
        return false;
    const float shown = applySkew(portValue, 0, value);
    showValueStatus(portValue, &shown);
    beginValueCaption();
    return true;
}

ZQ_View_Label* ZQ_View_Knob::valueCaption() const
{
    // A knob with a source selector names the source in its label.
    return sourceNames.exists() ? nullptr : ZQ_View_ModClient::valueCaption();
}

bool ZQ_View_Knob::acceptsKeyControl()
{
    return sourceActive && ZQ_View_ModClient::acceptsKeyControl();
}

void ZQ_View_Knob::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool)
{
    ZQ_View_ModClient::addChildControl(child, childLayerMask, true);
    if (sourceNames.exists()) showInLabel(child, sourceActive ? selectedSourceName() : "...");
}

void ZQ_View_Knob::collectMidiLearnableParameters(std::vector<const ZQ_ParameterInfo*>& list)
{
    if (const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
        parameter && ZQ_ParameterInfo::isMidiLearnable(parameter))
        list.push_back(parameter);
}

void ZQ_View_Knob::announceMatrixSource()
{
    const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge) return;
    const ZQ_ModuleInfo* module = bridge->getModuleInfo(parameter->moduleID);
    if (!module || std::strncmp(module->shortID, "MM", 2) != 0) return;
    const ZQ_ParameterInfo* source = bridge->findParameter(module->shortID, "Source");
    if (!source) return;
    const auto index = int32_t(bridge->getParameterValue(source->ParamID, false));
    if (index >= 1) broadcast(int32_t(flagControl), ZQ_Message_ModulationLink, index, nullptr);
}
