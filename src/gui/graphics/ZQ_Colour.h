#pragma once
// The editor's colour: a named GUI object holding RGBA in floating point (not premultiplied), an HSV
// working copy and its location on a gradient. A colour with children is a gradient: the colour itself is
// the first stop and its children are the further stops. GUI scripts write colours as 0xRRGGBBAA; the
// drawing context's pixels are premultiplied 0xAARRGGBB words (bytes B, G, R, A in memory).
#include "gui/base/ZQ_GuiObject.h"

#include <cstdint>
#include <cstdio>

class ZQ_Colour : public ZQ_GuiObject
{
  public:
    // A scratch colour: "plain colour", opaque black, no view manager.
    ZQ_Colour();
    // Named "GRADIENT" gives a unique "Gradient n", a null name a unique "Colour n"; opaque black.
    ZQ_Colour(ZQ_GuiOwner* owner, const char* name);
    // A null name gives a unique "Colour n"; the value is 0xRRGGBBAA.
    ZQ_Colour(ZQ_GuiOwner* owner, const char* name, uint32_t rgba);
    // "Copy of <name>" with copies of the source's stops as children.
    ZQ_Colour(const ZQ_Colour& source, ZQ_GuiOwner* owner);
    // A value copy: name, owner, id, flags and values, in the source's host; never its stops.
    ZQ_Colour(const ZQ_Colour& other);
    ZQ_Colour& operator=(const ZQ_Colour&) = delete;
    ~ZQ_Colour() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;

    virtual bool isGradient() const { return getFirstChild() != nullptr; }
    virtual int32_t getNumElements() const { return getNumChildren() + 1; }
    // Element 0 is this colour, element i its i-th stop; null past the end.
    virtual const ZQ_Colour* getElement(int32_t index) const;
    virtual void copyRGBA(const ZQ_Colour* source);
    // A premultiplied 0xAARRGGBB pixel.
    virtual void setFromPixel(uint32_t pixel);
    // This colour becomes source evaluated at the location (locations below 0 count as 0).
    virtual void setFromGradient(const ZQ_Colour* source, float location);
    virtual void setLocation(float newLocation) { location = newLocation; }
    virtual float getLocation() const { return location; }
    // Premultiplied bytes B, G, R, A of this gradient at the location, or of this colour.
    virtual uint8_t* getPixelAt(uint8_t* out, float at) const;
    virtual uint8_t* getPixel(uint8_t* out) const;
    virtual void updateHSV();
    virtual void updateRGB();
    // Moves the HSV copy only: call updateHSV before and updateRGB after.
    virtual void shiftHSV(float dHue, float dSaturation, float dValue);
    // Mixes the tint in by its alpha, at this colour's brightness.
    virtual void tint(const ZQ_Colour* tintColour);
    virtual void setRGBA8(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // 0xRRGGBBAA.
    virtual void setRGBA(uint32_t rgba);
    virtual void setRGBAFloat(float red, float green, float blue, float alpha);
    virtual float* getRGBA(float* out) const;
    virtual void unpremultiply();
    // Scales this colour's alpha and that of its stops.
    virtual void multiplyAlpha(float factor);
    // The COLOUR or COL_ELEMENT line of a GUI script.
    virtual void writeScript(FILE* out) const;
    virtual bool isTranslucent(bool includeNext) const;
    virtual float getRed() const { return r; }
    virtual float getGreen() const { return g; }
    virtual float getBlue() const { return b; }
    virtual float getAlpha() const { return a; }

    float getHue() const { return hue; }
    float getSaturation() const { return saturation; }
    float getValue() const { return value; }
    void setHSV(float newHue, float newSaturation, float newValue);
    bool isElement() const { return element; }
    void setElement(bool isStop) { element = isStop; }
    // The name is "<base> <counter>", or "<base> n" from 1 up while the owner knows that name.
    void makeUniqueName(ZQ_GuiOwner* viewMan, const char* base);

    // The process-wide count of colours made by the two named constructors.
    static int32_t getColourCounter();
    static void setColourCounter(int32_t count);

  private:
    void takeOwner(ZQ_GuiOwner* viewMan);

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    float location = 0.0f;
    bool element = false;
};

// The integer part of a byte value, held within 0..255 (not a number gives 0): colours outside 0..1
// and gradients read beyond their stops never wrap a byte.
inline uint8_t truncToByte(float byteValue)
{
    if (!(byteValue >= 0.0f)) return 0;
    return byteValue >= 255.0f ? uint8_t(255) : uint8_t(byteValue);
}

// One COLOUR or COL_ELEMENT line of a GUI script, its attributes parsed.
struct ZQ_ColourScriptLine
{
    const char* name = nullptr;
    const char* parent = nullptr; // COL_ELEMENT only
    uint32_t rgba = 0;
    bool hasLocation = false;
    float location = 0.0f;
};

// The GUI-script reader's rules. A line without a name or with rgba 0 (or, for an element, an unknown
// parent) changes nothing. Outside the main script new colours are marked included and are not saved.
// Each answers the colour the line set, or null.
ZQ_Colour* readColourLine(ZQ_GuiOwner* viewMan, const ZQ_ColourScriptLine& line, bool mainScript);
ZQ_Colour* readColourElementLine(ZQ_GuiOwner* viewMan, const ZQ_ColourScriptLine& line, bool mainScript);
