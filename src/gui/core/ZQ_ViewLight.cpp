#include "gui/core/ZQ_ViewLight.h"

#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/core/ZQ_ViewPrimitive.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char typeName[] = "ViewLight";
constexpr char viewLightColours[1][32] = {"Light"};

float squared(float value)
{
    return value * value;
}

// The other primitives of the context, each once.
template <typename Visit>
void forOtherPrimitives(ZQ_Context* context, const ZQ_ViewPrimitive* lit, Visit visit)
{
    for (int32_t i = 0; context && i < context->getNumPrimitives(); ++i)
    {
        const auto* other = dynamic_cast<const ZQ_ViewPrimitive*>(context->getPrimitive(i));
        if (other && other != lit) visit(*other);
    }
}
} // namespace

ZQ_ViewLight::ZQ_ViewLight(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, typeName);
    factory = &create;
    setupControl(flagLight, 0, nullptr, 0, nullptr, 1, viewLightColours, 0, nullptr, false);
    workingColour.setRGBA(0xFFFFFFFFu);
}

ZQ_ViewLight::~ZQ_ViewLight() = default;

ZQ_ViewControl* ZQ_ViewLight::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_ViewLight(viewMan, bounds);
}

const char* ZQ_ViewLight::getControlType() const
{
    return typeName;
}

ZQ_Rect ZQ_ViewLight::getDrawBounds() const
{
    return parentBoundsOrOwn(*this);
}

bool ZQ_ViewLight::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (ZQ_ViewPrimitive::takesOwnMenuCommand(menuType, *entry)) return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

const ZQ_Colour* ZQ_ViewLight::getSlotColour() const
{
    if (colours[slotLight]) return colours[slotLight];
    return viewMan ? viewMan->findColour("white") : nullptr;
}

void ZQ_ViewLight::prepare()
{
    if (const ZQ_Colour* colour = getSlotColour()) workingColour.copyRGBA(colour);
    specularFactor = std::pow(2.0f, -softness);
}

ZQ_Vector3 ZQ_ViewLight::getPosition() const
{
    return {bounds.x + bounds.w / 2.0f + x * std::fabs(x), bounds.y + bounds.h / 2.0f + y * std::fabs(y),
            z * std::fabs(z)};
}

bool ZQ_ViewLight::unshadowed(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& from,
                              const ZQ_Vector3& point, ZQ_Vector3& direction) const
{
    const ZQ_Vector3 d = point - from;
    const float reach = dot(d, d);
    direction = normalised(d);
    bool open = true;
    forOtherPrimitives(context, lit,
                       [&](const ZQ_ViewPrimitive& other)
                       {
                           ZQ_Vector3 hit;
                           float distance = 0.0f;
                           if (!open || !other.intersect(from, direction, nullptr, hit, distance)) return;
                           const ZQ_Vector3 toHit = hit - from;
                           if (dot(toHit, toHit) < reach) open = false;
                       });
    return open;
}

bool ZQ_ViewLight::illuminateHard(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& point,
                                  ZQ_Vector3& direction, float& intensity) const
{
    const bool open = unshadowed(context, lit, getPosition(), point, direction);
    intensity = open ? brightness : 0.0f;
    return open;
}

bool ZQ_ViewLight::illuminate(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& point,
                              ZQ_Vector3& direction, float& intensity) const
{
    if (size == 1.0f) return illuminateHard(context, lit, point, direction, intensity);
    const ZQ_Vector3 light = getPosition();
    const ZQ_Vector3 d = point - light;
    const float reach = dot(d, d);
    direction = normalised(d);
    // The nearest pass of a shadow ray by an occluder in front of the point softens the light.
    float nearest = 1000.0f;
    float occluderReach = reach;
    forOtherPrimitives(context, lit,
                       [&](const ZQ_ViewPrimitive& other)
                       {
                           ZQ_Vector3 hit;
                           float distance = 0.0f;
                           other.intersect(light, direction, nullptr, hit, distance);
                           const ZQ_Vector3 toHit = hit - light;
                           const float hitReach = dot(toHit, toHit);
                           if (hitReach < reach && distance < nearest)
                           {
                               nearest = distance;
                               occluderReach = hitReach;
                           }
                       });
    // A point at the light or an occluder at it is taken as unshadowed rather than dividing by zero.
    const float ratio = occluderReach > 0.0f ? reach / occluderReach : 1.0f;
    const float s = std::clamp(nearest / squared(size) * ratio, -1.0f, 1.0f);
    intensity = (s + 1.0f) * brightness * 0.5f;
    return intensity != 0.0f;
}

bool ZQ_ViewLight::illuminateArea(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& point,
                                  ZQ_Vector3& direction, float& intensity) const
{
    constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const ZQ_Vector3 light = getPosition();
    const float spread = squared(size);
    float total = 0.0f;
    ZQ_Vector3 sum;
    for (const auto& corner : corners)
    {
        const ZQ_Vector3 sample = light + ZQ_Vector3{corner[0], corner[1], 0.0f} * spread;
        ZQ_Vector3 sampleDirection;
        if (!unshadowed(context, lit, sample, point, sampleDirection)) continue;
        total += brightness;
        sum += sampleDirection;
    }
    intensity = total * 0.25f;
    direction = normalised(sum);
    return total != 0.0f;
}

const ZQ_PropertyRow ZQ_ViewLight::propertyRows[] = {
    ZQ_Property::record<&ZQ_ViewLight::x>("x", -100, 100, 0, 1),
    ZQ_Property::record<&ZQ_ViewLight::y>("y", -100, 100, 0, 1),
    ZQ_Property::record<&ZQ_ViewLight::z>("z", -100, 100, 0, 1),
    ZQ_Property::record<&ZQ_ViewLight::brightness>("brightness", 0, 100, 1, 0.01f),
    ZQ_Property::record<&ZQ_ViewLight::fallOff>("fallOff", 0, 1, 1, 0.01f),
    ZQ_Property::record<&ZQ_ViewLight::specularity>("specularity", 0, 1, 1, 0.01f),
    ZQ_Property::record<&ZQ_ViewLight::softness>("softness", 0, 10, 1, 0.01f),
    ZQ_Property::record<&ZQ_ViewLight::size>("size", 1, 100, 1, 0.01f),
};
const ZQ_PropertyTable ZQ_ViewLight::properties{propertyRows};

