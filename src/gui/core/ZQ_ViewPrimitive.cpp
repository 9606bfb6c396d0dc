#include "gui/core/ZQ_ViewPrimitive.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_ViewLight.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char primitiveTypeName[] = "ViewPrimitive";
constexpr char viewPrimitiveColours[4][32] = {"Diffuse", "Specular", "Ambient", "Reflection"};
constexpr char viewPrimitiveGraphics[2][32] = {"Shape", "ReflectionMap"};
constexpr int32_t valuePortTypes[] = {1};
constexpr ZQ_PortDefinition valuePort{0, "Value", 1, valuePortTypes};
constexpr int32_t cmdControlSpecific = 5;
constexpr int32_t firstOwnCommand = 50;
constexpr int32_t maxBallLights = 32;
const ZQ_Vector3 down{0.0f, 0.0f, -1.0f};

uint32_t scaled(uint32_t byte, uint32_t k)
{
    return (byte * k + 127u) >> 8;
}

// A channel of 0..1 as a byte, rounded; not-a-number gives 0.
uint32_t channelByte(float value)
{
    return truncToByte(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ZQ_Vector3 rgbOf(const ZQ_Colour& colour)
{
    return {colour.getRed(), colour.getGreen(), colour.getBlue()};
}

ZQ_Vector3 times(const ZQ_Vector3& a, const ZQ_Vector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

struct BallLight
{
    ZQ_Vector3 direction;
    ZQ_Vector3 colour;
    float intensity;
};
} // namespace

ZQ_ViewPrimitive::ZQ_ViewPrimitive(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, primitiveTypeName);
    factory = &create;
    setupControl(flagLight, 1, &valuePort, 0, nullptr, 4, viewPrimitiveColours, 2, viewPrimitiveGraphics, false);
}

ZQ_ViewPrimitive::~ZQ_ViewPrimitive() = default;

ZQ_ViewControl* ZQ_ViewPrimitive::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_ViewPrimitive(viewMan, bounds);
}

const char* ZQ_ViewPrimitive::getControlType() const
{
    return primitiveTypeName;
}

ZQ_Rect ZQ_ViewPrimitive::getDrawBounds() const
{
    return parentBoundsOrOwn(*this);
}

bool ZQ_ViewPrimitive::takesOwnMenuCommand(int32_t menuType, const ZQ_MenuEntry& entry)
{
    const int32_t command = entry.value & 0xFFFF;
    const int32_t index = entry.value >> 16;
    if (command != cmdControlSpecific) return false;
    return menuType == ZQ_ViewMan::editMenuType || (menuType == 0 && index >= firstOwnCommand);
}

bool ZQ_ViewPrimitive::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                   const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (takesOwnMenuCommand(menuType, *entry)) return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_ViewPrimitive::prepare()
{
    const float x = bounds.x;
    const float y = bounds.y;
    const float w = bounds.w;
    const float h = bounds.h;
    centreX = x + w / 2.0f;
    centreY = y + h / 2.0f;
    top = extrusion;
    left = centreX - w * extent1;
    right = centreX + w * extent1;
    topEdge = centreY - h * extent2;
    bottomEdge = centreY + h * extent2;
    band = w * 0.2f * bevel;
    specularExponent = specular * specular * 0.16000001f;

    const ZQ_Colour* white = viewMan ? viewMan->findColour("white") : nullptr;
    const ZQ_Colour* diffuseColour = colours[slotDiffuse] ? colours[slotDiffuse] : white;
    if (diffuseColour)
        working[slotDiffuse].copyRGBA(diffuseColour);
    else
        working[slotDiffuse].setRGBA(0xFFFFFFFFu);
    for (int32_t slot : {slotSpecular, slotAmbient, slotReflection})
        working[slot].copyRGBA(colours[slot] ? colours[slot] : &working[slotDiffuse]);
    prepared = true;
}

ZQ_Vector3& ZQ_ViewPrimitive::shade(ZQ_Vector3& rgb, ZQ_Context* context, const ZQ_Vector3& view,
                                    const ZQ_Vector3& hit, const ZQ_Vector3& normal) const
{
    const ZQ_Colour& diffuseColour = workingColour(slotDiffuse);
    const ZQ_Colour& specularColour = workingColour(slotSpecular);
    rgb = rgbOf(workingColour(slotAmbient)) * ambient;
    const ZQ_Vector3 inward = normal * -1.0f;
    for (int32_t i = 0; context && i < context->getNumLights(); ++i)
    {
        const auto* light = dynamic_cast<const ZQ_ViewLight*>(context->getLight(i));
        ZQ_Vector3 direction;
        float intensity = 0.0f;
        if (!light || !light->illuminate(context, this, hit, direction, intensity)) continue;
        const ZQ_Colour& lightColour = light->getLightColour();
        const float lit = intensity * lightColour.getAlpha();
        const ZQ_Vector3 lightRGB = rgbOf(lightColour);
        const float q = dot(inward, direction) * diffuseColour.getAlpha() * diffuse;
        if (q > 0.0f) rgb += times(lightRGB, rgbOf(diffuseColour)) * (q * diffuse * lit);
        const float c = dot(normalised(direction + view), inward);
        if (c > 0.0f)
        {
            const float t = std::pow(c, light->getSpecularFactor() * specularExponent);
            rgb += times(lightRGB, rgbOf(specularColour)) *
                   (light->getSpecularity() * t * lit * specularColour.getAlpha());
        }
    }
    return rgb;
}

void ZQ_ViewPrimitive::render(ZQ_Context* context)
{
    uint32_t* pixels = context ? context->getPixels() : nullptr;
    if (!pixels)
    {
        ZQ_STD::logPrintf("but not offscreen...");
        return;
    }
    if (!prepared) prepare();
    const int32_t width = context->getDeviceWidth();
    const int32_t height = context->getDeviceHeight();
    const int32_t stride = context->getDeviceStride();
    const ZQ_Point origin = context->getOrigin();
    const float originX = std::trunc(origin.x);
    const float originY = std::trunc(origin.y);
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j)
        {
            const ZQ_Vector3 rayOrigin{float(j) - originX, float(i) - originY, 1000.0f};
            ZQ_Vector3 normal;
            ZQ_Vector3 hit;
            float distance = 0.0f;
            if (!intersect(rayOrigin, down, &normal, hit, distance)) continue;
            ZQ_Vector3 rgb;
            shade(rgb, context, down, hit, normal);
            const uint32_t colour =
                0xFF000000u | (channelByte(rgb.x) << 16) | (channelByte(rgb.y) << 8) | channelByte(rgb.z);
            blendPixel(pixels[i * stride + j], colour, blendNormal);
        }
}

void ZQ_ViewPrimitive::renderBall(ZQ_Context* context, float ballX, float ballY, float ballRadius)
{
    uint32_t* pixels = context ? context->getPixels() : nullptr;
    if (!pixels)
    {
        ZQ_STD::logPrintf("but not offscreen...");
        return;
    }
    if (!prepared) prepare();
    BallLight lights[maxBallLights];
    int32_t numLights = 0;
    for (int32_t i = 0; i < context->getNumLights() && numLights < maxBallLights; ++i)
    {
        const auto* light = dynamic_cast<const ZQ_ViewLight*>(context->getLight(i));
        if (!light) continue;
        const ZQ_Vector3 p = light->getPlacement();
        const ZQ_Vector3 direction =
            normalised({p.x * p.x * p.x - ballX, p.y * p.y * p.y - ballY, p.z * p.z * p.z});
        const ZQ_Colour* colour = light->getSlotColour();
        const ZQ_Vector3 rgb = colour ? rgbOf(*colour) : ZQ_Vector3{1.0f, 1.0f, 1.0f};
        const float intensity = light->getBrightness() * (colour ? colour->getAlpha() : 1.0f);
        ZQ_STD::logPrintf("light %d %f %f %f x %f", int(numLights), double(direction.x), double(direction.y),
                          double(direction.z), double(intensity));
        lights[numLights++] = {direction, rgb, intensity};
    }
    const ZQ_Vector3 diffuseRGB = rgbOf(workingColour(slotDiffuse));
    const ZQ_Vector3 specularRGB = rgbOf(workingColour(slotSpecular));
    const ZQ_Vector3 ambientRGB = rgbOf(workingColour(slotAmbient));
    const int32_t width = context->getDeviceWidth();
    const int32_t height = context->getDeviceHeight();
    const int32_t stride = context->getDeviceStride();
    const float reach = ballRadius + 1.0f;
    const int32_t firstRow = std::max(0, int32_t(std::floor(ballY - reach)));
    const int32_t lastRow = std::min(height - 1, int32_t(std::ceil(ballY + reach)));
    const int32_t firstColumn = std::max(0, int32_t(std::floor(ballX - reach)));
    const int32_t lastColumn = std::min(width - 1, int32_t(std::ceil(ballX + reach)));
    for (int32_t py = firstRow; py <= lastRow; ++py)
        for (int32_t px = firstColumn; px <= lastColumn; ++px)
        {
            if (std::hypot(float(px) - ballX, float(py) - ballY) > reach) continue;
            ZQ_Vector3 diffuseSum;
            float specularSum = 0.0f;
            int32_t inside = 0;
            for (const float oy : {0.0f, 0.5f})
                for (const float ox : {0.0f, 0.5f})
                {
                    const float sx = float(px) + ox;
                    const float sy = float(py) + oy;
                    const float d2 = (sx - ballX) * (sx - ballX) + (sy - ballY) * (sy - ballY);
                    if (d2 > ballRadius * ballRadius) continue;
                    ++inside;
                    const ZQ_Vector3 normal =
                        normalised({ballX - sx, ballY - sy, -std::sqrt(ballRadius * ballRadius - d2)});
                    for (int32_t l = 0; l < numLights; ++l)
                    {
                        const BallLight& light = lights[l];
                        diffuseSum +=
                            light.colour * (std::max(0.0f, dot(normal, light.direction)) * light.intensity);
                        const ZQ_Vector3 halfway =
                            normalised({light.direction.x, light.direction.y, light.direction.z - 1.0f});
                        specularSum +=
                            light.intensity *
                            std::pow(std::clamp(dot(normal, halfway), 0.0f, 1.0f), specularExponent);
                    }
                }
            if (inside == 0) continue;
            const float coverage = std::min(float(inside) * 63.75f, 255.0f);
            const float specularShare = specularSum * specDepth / float(inside);
            const ZQ_Vector3 diffuseShare = diffuseSum * (1.0f / float(inside));
            const float channels[3] = {
                specularRGB.z * specularShare + diffuseRGB.z * diffuse * diffuseShare.z + ambient * ambientRGB.z,
                specularRGB.y * specularShare + diffuseRGB.y * diffuse * diffuseShare.y + ambient * ambientRGB.y,
                specularRGB.x * specularShare + diffuseRGB.x * diffuse * diffuseShare.x + ambient * ambientRGB.x};
            const auto k = uint32_t(coverage + 0.5f);
            uint32_t& pixel = pixels[py * stride + px];
            uint32_t result = (scaled(pixel >> 24, 255u - k) + k) << 24;
            for (int32_t c = 0; c < 3; ++c)
            {
                const float channel = std::clamp(channels[c], 0.0f, 1.0f);
                const uint32_t laid = truncToByte(channel * coverage + 0.5f);
                result |= std::min(255u, scaled((pixel >> (8 * c)) & 0xFFu, 255u - k) + laid) << (8 * c);
            }
            pixel = result;
        }
}

const ZQ_PropertyRow ZQ_ViewPrimitive::propertyRows[] = {
    ZQ_Property::record<&ZQ_ViewPrimitive::specular>("specular", 0, 100, 50, 1),
    ZQ_Property::record<&ZQ_ViewPrimitive::specDepth>("specDepth", 0, 1, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::ambient>("ambient", 0, 1, 0.8f, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::diffuse>("diffuse", 0, 1, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::reflection>("reflection", 0, 1, 0, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::baseShape>("baseShape", 0, 3, 0, 1),
    ZQ_Property::record<&ZQ_ViewPrimitive::capStyle>("capStyle", 0, 2, 0, 1),
    ZQ_Property::record<&ZQ_ViewPrimitive::radius>("radius", 0.2f, 10, 1, 0.1f),
    ZQ_Property::record<&ZQ_ViewPrimitive::bevel>("bevel", 0, 1, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::extrusion>("extrusion", 0, 100, 10, 1),
    ZQ_Property::record<&ZQ_ViewPrimitive::extent1>("extent1", 0.1f, 1, 0.5f, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::extent2>("extent2", 0.1f, 1, 0.4f, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::parentBounds>("parent bounds", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_ViewPrimitive::anisotropyDensity>("anisotropy_density", 0.1f, 4, 1, 0.01f),
    ZQ_Property::record<&ZQ_ViewPrimitive::anisotropyHeight>("anisotropy_height", 0, 2, 1, 0.01f),
};
const ZQ_PropertyTable ZQ_ViewPrimitive::properties{propertyRows};

