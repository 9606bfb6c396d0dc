#include "gui/graphics/ZQ_Colour.h"

#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_GuiOwner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr float byteScale = 0.003921569f; // 1 / 255 as the colours have always been scaled
int32_t colourCounter = 0;

int32_t scriptByte(float channel)
{
    return truncToByte(channel * 255.0f);
}
} // namespace

int32_t ZQ_Colour::getColourCounter()
{
    return colourCounter;
}

void ZQ_Colour::setColourCounter(int32_t count)
{
    colourCounter = count;
}

ZQ_Colour::ZQ_Colour() : ZQ_GuiObject(nullptr)
{
    setName("plain colour");
}

ZQ_Colour::ZQ_Colour(ZQ_GuiOwner* owner, const char* name) : ZQ_GuiObject(owner)
{
    takeOwner(owner);
    if (name && std::strcmp(name, "GRADIENT") == 0)
        makeUniqueName(owner, "Gradient");
    else if (!name)
        makeUniqueName(owner, "Colour");
    else
        setName(name);
    ++colourCounter;
}

ZQ_Colour::ZQ_Colour(ZQ_GuiOwner* owner, const char* name, uint32_t rgba) : ZQ_GuiObject(owner)
{
    takeOwner(owner);
    if (name)
        setName(name);
    else
        makeUniqueName(owner, "Colour");
    ++colourCounter;
    setRGBA(rgba);
}

ZQ_Colour::ZQ_Colour(const ZQ_Colour& source, ZQ_GuiOwner* owner) : ZQ_GuiObject(owner)
{
    takeOwner(owner);
    copyRGBA(&source);
    location = source.location;
    element = source.element;
    setName(std::string("Copy of ") + source.getName());
    ZQ_STD::logPrintf("created %s", getName());
    for (const ZQ_Tree* stop = source.getFirstChild(); stop; stop = stop->getNext())
        if (auto* colour = dynamic_cast<const ZQ_Colour*>(stop)) add(new ZQ_Colour(*colour, owner));
}

ZQ_Colour::ZQ_Colour(const ZQ_Colour& other)
    : ZQ_GuiObject(other), r(other.r), g(other.g), b(other.b), a(other.a), hue(other.hue),
      saturation(other.saturation), value(other.value), location(other.location), element(other.element)
{
    if (other.getHost()) setHost(other.getHost());
}

ZQ_Colour::~ZQ_Colour() = default;

void ZQ_Colour::takeOwner(ZQ_GuiOwner* viewMan)
{
    changeObjectFlags(flagColour, 0);
    id = viewMan ? viewMan->nextControlID() : 0;
}

void ZQ_Colour::makeUniqueName(ZQ_GuiOwner* viewMan, const char* base)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", base, colourCounter);
    for (int32_t number = 1; viewMan && viewMan->findColour(text); ++number)
    {
        ZQ_STD::logPrintf("Colour '%s' already exists!", text);
        std::snprintf(text, sizeof text, "%s %d", base, number);
    }
    setName(text);
}

void ZQ_Colour::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_WriteScript)
    {
        if (isPersistent()) writeScript(static_cast<FILE*>(data));
        return;
    }
    ZQ_GuiObject::receiveMessage(sender, message, param, data);
}

const ZQ_Colour* ZQ_Colour::getElement(int32_t index) const
{
    if (index < 0) return nullptr;
    const ZQ_Tree* node = index == 0 ? this : getFirstChild();
    for (int32_t i = 1; node && i < index; ++i)
        node = node->getNext();
    return dynamic_cast<const ZQ_Colour*>(node);
}

void ZQ_Colour::copyRGBA(const ZQ_Colour* source)
{
    if (!source) return;
    setRGBAFloat(source->r, source->g, source->b, source->a);
}

void ZQ_Colour::setFromPixel(uint32_t pixel)
{
    setRGBA8(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), uint8_t(pixel >> 24));
    unpremultiply();
}

void ZQ_Colour::setFromGradient(const ZQ_Colour* source, float at)
{
    if (!source) return;
    const float l = std::max(at, 0.0f);
    if (!source->isGradient())
    {
        copyRGBA(source);
        return;
    }
    const ZQ_Colour* lower = source;
    const ZQ_Colour* upper = source;
    float lowerLocation = 0.0f;
    float upperLocation = 1.0f;
    // Among stops at one location the first is taken as lower and the last as upper.
    for (int32_t i = 0; const ZQ_Colour* stop = source->getElement(i); ++i)
    {
        const float stopLocation = stop->location;
        if (stopLocation <= l && stopLocation > lowerLocation)
        {
            lower = stop;
            lowerLocation = stopLocation;
        }
        if (stopLocation >= l && stopLocation <= upperLocation)
        {
            upper = stop;
            upperLocation = stopLocation;
        }
    }
    // Beyond the last stop (or before the first) the nearest stop holds.
    if (upper->location != upperLocation) upper = lower;
    if (lower->location != lowerLocation) lower = upper;
    float t = 1.0f;
    if (upperLocation - lowerLocation != 0.0f) t = (l - lowerLocation) / (upperLocation - lowerLocation);
    setRGBAFloat(lower->r + t * (upper->r - lower->r), lower->g + t * (upper->g - lower->g),
                 lower->b + t * (upper->b - lower->b), lower->a + t * (upper->a - lower->a));
}

uint8_t* ZQ_Colour::getPixelAt(uint8_t* out, float at) const
{
    ZQ_Colour evaluated;
    evaluated.setFromGradient(this, at);
    const float alpha = evaluated.a * 255.0f;
    out[0] = truncToByte(evaluated.b * alpha);
    out[1] = truncToByte(evaluated.g * alpha);
    out[2] = truncToByte(evaluated.r * alpha);
    out[3] = truncToByte(alpha);
    return out;
}

uint8_t* ZQ_Colour::getPixel(uint8_t* out) const
{
    const uint8_t alphaByte = truncToByte(a * 255.0f);
    const float alpha = float(alphaByte);
    out[0] = truncToByte(b * alpha);
    out[1] = truncToByte(g * alpha);
    out[2] = truncToByte(r * alpha);
    out[3] = alphaByte;
    return out;
}

void ZQ_Colour::updateHSV()
{
    const float maximum = std::max({r, g, b});
    const float minimum = std::min({r, g, b});
    value = maximum;
    saturation = maximum > 0.0f ? (maximum - minimum) / maximum : 0.0f;
    if (maximum == minimum)
    {
        hue = 0.0f;
        return;
    }
    const float d = maximum - minimum;
    float h;
    if (r >= maximum)
        h = (g - b) / d;
    else if (g >= maximum)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    hue = 60.0f * h;
    if (hue < 0.0f) hue += 360.0f;
}

void ZQ_Colour::updateRGB()
{
    if (saturation < 0.0f) saturation = 0.0f;
    const float h = (hue >= 360.0f ? 0.0f : hue) * 0.016666668f;
    const auto i = int32_t(h);
    const float f = h - float(i);
    const float s = saturation;
    const float v = value;
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (i)
    {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
}

void ZQ_Colour::shiftHSV(float dHue, float dSaturation, float dValue)
{
    hue += dHue;
    if (!(hue >= 0.0f)) hue += 360.0f;
    if (hue >= 360.0f) hue -= 360.0f;
    saturation = std::clamp(saturation + dSaturation, 0.0f, 1.0f);
    value = std::clamp(value + dValue, 0.0f, 1.0f);
}

void ZQ_Colour::setHSV(float newHue, float newSaturation, float newValue)
{
    hue = newHue;
    saturation = newSaturation;
    value = newValue;
}

void ZQ_Colour::tint(const ZQ_Colour* tintColour)
{
    if (!tintColour) return;
    const ZQ_Colour& t = *tintColour;
    const float tintMagnitude = std::sqrt(t.r * t.r + t.g * t.g + t.b * t.b);
    const float k = tintMagnitude == 0.0f ? 1.0f : std::sqrt(r * r + g * g + b * b) / tintMagnitude;
    const float w = t.a;
    auto mix = [&](float tintChannel, float channel)
    { return std::min(tintChannel * k * w + channel * (1.0f - w), 1.0f); };
    r = mix(t.r, r);
    g = mix(t.g, g);
    b = mix(t.b, b);
}

void ZQ_Colour::setRGBA8(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    setRGBAFloat(float(red) * byteScale, float(green) * byteScale, float(blue) * byteScale,
                 float(alpha) * byteScale);
}

void ZQ_Colour::setRGBA(uint32_t rgba)
{
    setRGBA8(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
}

void ZQ_Colour::setRGBAFloat(float red, float green, float blue, float alpha)
{
    r = red;
    g = green;
    b = blue;
    a = alpha;
}

float* ZQ_Colour::getRGBA(float* out) const
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
    return out;
}

void ZQ_Colour::unpremultiply()
{
    // A clear colour keeps its (zero) channels instead of turning them into not-a-number.
    if (a == 0.0f) return;
    const float inverse = 1.0f / a;
    r *= inverse;
    g *= inverse;
    b *= inverse;
}

void ZQ_Colour::multiplyAlpha(float factor)
{
    a *= factor;
    if (auto* stop = dynamic_cast<ZQ_Colour*>(getFirstChild())) stop->multiplyAlpha(factor);
    if (element)
        if (auto* next = dynamic_cast<ZQ_Colour*>(getNext())) next->multiplyAlpha(factor);
}

void ZQ_Colour::writeScript(FILE* out) const
{
    if (!out) return;
    const auto word = uint32_t(scriptByte(r)) << 24 | uint32_t(scriptByte(g)) << 16 |
                      uint32_t(scriptByte(b)) << 8 | uint32_t(scriptByte(a));
    const ZQ_Tree* gradient = getParent();
    // Eight digits, as scripts spell RRGGBBAA: a saved script reads like the one it was loaded from.
    if (element)
        std::fprintf(out, "\n\nCOL_ELEMENT name='%s' parent='%s' rgba='%08x' location='%f'", getName(),
                     gradient ? gradient->getName() : "", word, double(location));
    else if (location != 0.0f)
        std::fprintf(out, "\n\nCOLOUR name='%s' rgba='%08x' location='%f'", getName(), word, double(location));
    else
        std::fprintf(out, "\n\nCOLOUR name='%s' rgba='%08x'", getName(), word);
}

bool ZQ_Colour::isTranslucent(bool includeNext) const
{
    if (a < 1.0f) return true;
    if (includeNext)
        if (auto* next = dynamic_cast<const ZQ_Colour*>(getNext()); next && next->isTranslucent(false))
            return true;
    auto* stop = dynamic_cast<const ZQ_Colour*>(getFirstChild());
    return stop && stop->isTranslucent(false);
}

namespace
{
bool hasValue(const ZQ_ColourScriptLine& line)
{
    return line.name && line.name[0] && line.rgba != 0;
}

// Outside the main script a new colour is marked as included, so it is not saved.
void markIncluded(ZQ_Colour* colour, bool mainScript)
{
    if (!mainScript) colour->setOrigin(true, true, false);
}
} // namespace

ZQ_Colour* readColourLine(ZQ_GuiOwner* viewMan, const ZQ_ColourScriptLine& line, bool mainScript)
{
    if (!viewMan || !hasValue(line)) return nullptr;
    ZQ_Colour* colour = viewMan->findColour(line.name);
    if (colour)
        colour->setRGBA(line.rgba);
    else
    {
        colour = new ZQ_Colour(viewMan, line.name, line.rgba);
        viewMan->addColour(colour);
        markIncluded(colour, mainScript);
    }
    if (line.hasLocation) colour->setLocation(line.location);
    return colour;
}

ZQ_Colour* readColourElementLine(ZQ_GuiOwner* viewMan, const ZQ_ColourScriptLine& line, bool mainScript)
{
    if (!viewMan || !line.parent) return nullptr;
    ZQ_Colour* gradient = viewMan->findColour(line.parent);
    if (!gradient || !hasValue(line)) return nullptr;
    ZQ_Colour* stop = viewMan->findColour(line.name);
    if (stop)
        stop->setRGBA(line.rgba);
    else
    {
        stop = new ZQ_Colour(viewMan, line.name, line.rgba);
        gradient->add(stop);
        markIncluded(stop, mainScript);
    }
    stop->setElement(true);
    if (line.hasLocation) stop->setLocation(line.location);
    return stop;
}
