#pragma once
// The drawing interface through which controls, graphics, filters and views paint, and the framework's
// own software rasteriser on a 32-bit pixel buffer: 0xAARRGGBB words (bytes B, G, R, A in memory) with
// the colours premultiplied by alpha. Callers draw and clip in logical units; a point p maps to the
// device pixel scale * p + origin. The buffer is either owned (setSize, tracked as "ZQ_ViewGraphic") or
// a caller's (bindPixels), as a back end binds its pixel map.
//
// A context is used by one thread at a time. The rasteriser's scratch areas are per thread, so contexts
// on different threads fill at the same moment without a lock.
#include "foundation/ZQ_Point.h"
#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_Colour.h"

#include <cstdint>
#include <string>
#include <vector>

class BezierPath;
class PathShader;
class ZQ_Font;
class ZQ_ContextLight;
class ZQ_ContextPrimitive;

// The scaling filters of the graphics a back end draws, by number.
inline constexpr int32_t numResamplingFilters = 8;
extern const char resamplingFilterNames[numResamplingFilters][32];

// Turns a premultiplied colour byte k of a pixel with alpha a into a plain byte:
// values[rowOffsets[a] + k], for k from 0 to a.
struct ZQ_UnpremultiplyTable
{
    uint16_t rowOffsets[256];
    uint8_t values[32896];
};
const ZQ_UnpremultiplyTable& unpremultiplyTable();

class ZQ_Context
{
  public:
    static constexpr int32_t maxLights = 32;
    static constexpr int32_t maxPrimitives = 256;
    static constexpr int32_t clipStackSize = 8; // entry 0 is the base clip
    static constexpr size_t nameSize = 32;
    static constexpr int32_t scratchSize = 4096;

    ZQ_Context();
    virtual ~ZQ_Context();
    ZQ_Context(const ZQ_Context&) = delete;
    ZQ_Context& operator=(const ZQ_Context&) = delete;

    // Whether the context can draw at all; the back end answers.
    virtual bool isDrawable() = 0;
    virtual void beginDraw() {}
    virtual void endDraw() {}
    // The clip becomes the whole size; a buffer as large keeps its pixels, else a cleared one is made.
    virtual void setSize(int32_t width, int32_t height);
    virtual void setOrigin(float x, float y);
    // Width and height are for a back end that resizes to them.
    virtual void setScale(float newScale, float width, float height);
    virtual float getScale() const { return scale; }
    // Mode 0 stands for "the destination's mode" in blits and is ignored here.
    virtual void setBlendMode(int32_t mode);
    virtual int32_t getBlendMode() const { return blendMode; }

    // Colours. The paint colour is borrowed: it must outlive its use.
    virtual void setColour(float red, float green, float blue, float alpha);
    virtual void setColourRGBA(uint32_t rgba);
    virtual void setColourFromGradient(const ZQ_Colour* gradient, float at);
    // A gradient stays the paint colour, so fills run it from the top to the bottom of the polygon.
    virtual void setPaintColour(ZQ_Colour* colour);
    virtual void setTintColour(ZQ_Colour* colour) { tintColour = colour; }
    // The colour with the tint mixed in; valid until the next call.
    virtual ZQ_Colour* getTintedColour(const ZQ_Colour* colour);

    // Fills and strokes. Point lists separate sub-paths with (pathBreak, pathBreak); each sub-path of a
    // fill is closed. Every stroke and shape becomes a polygon for fillPolygon.
    virtual void fillPolygonWithColour(const ZQ_Point* points, int32_t count, ZQ_Colour* colour);
    virtual void strokePolylineWithColour(const ZQ_Point* points, int32_t count, float strokeWidth,
                                          bool closed, ZQ_Colour* colour);
    // Thinned, outlined with mitres (bevels at sharp outer corners) and flat ends, then filled.
    virtual void strokePolyline(const ZQ_Point* points, int32_t count, float strokeWidth, bool closed);
    // One closed ring in device pixels (plus the origin), tile by tile; no scale, clip or blend mode.
    virtual void fillPolygonAccumulated(const ZQ_Point* points, int32_t count);
    // Exact area coverage row by row under the clip and blend mode; tall plain polygons with many
    // edges go to fillPolygonColumns.
    virtual void fillPolygon(const ZQ_Point* points, int32_t count, PathShader* shader);
    // The same column by column, in the paint colour at location 0.
    virtual void fillPolygonColumns(const ZQ_Point* points, int32_t count);
    virtual void drawLine(ZQ_Point from, ZQ_Point to, float lineWidth);
    // A rectangle narrower or lower than the width is filled grown by half the width instead.
    virtual void strokeRect(const ZQ_Rect& rectangle, float lineWidth);
    // Nothing for a width up to 0.1 or a height below 0.01.
    virtual void fillRect(const ZQ_Rect& rectangle);
    // A ring sector; angles in degrees, 0 up and growing clockwise, one step per 2 degrees.
    virtual void fillArc(ZQ_Point centre, float innerRadius, float outerRadius, float startDegrees,
                         float endDegrees);
    // Circles of 4 points per unit of radius, 4 to 256.
    virtual void strokeCircle(ZQ_Point centre, float radius, float lineWidth);
    virtual void fillCircle(ZQ_Point centre, float radius);
    virtual void strokePath(const std::vector<ZQ_Point>& points, float lineWidth, bool closed);
    // Each sub-path on its own: they never cut holes into each other.
    virtual void fillPath(const std::vector<ZQ_Point>& points);
    virtual void strokeBezierPath(const BezierPath& path, float lineWidth, bool closed);
    virtual void fillBezierPath(const BezierPath& path);

    // Text state (the back end renders).
    virtual void setFont(ZQ_Font* newFont) { font = newFont; }
    virtual void setFontSize(float points) { fontSize = points; }
    virtual float getFontPixelSize();
    // Device pixels; the back end measures (0 without one, so every text fits).
    virtual float getTextWidth(const char*) { return 0.0f; }
    // Logical units.
    virtual float getStringWidth(const std::string& text);
    // Shortened in the middle with "..." to fit the width (device pixels); valid until the next call.
    // Texts longer than 255 characters are fitted from their first 255.
    virtual const char* fitText(const char* text, float fitWidth);
    // Shortened at the front with "...".
    virtual std::string fitTextString(const char* text, float fitWidth);
    virtual void setAuxOffset(float x, float y) { auxOffset = {x, y}; }
    virtual void setTextAntialiasing(bool on) { textAntialiasing = on; }
    // drawText, only while the context has no pixels of its own.
    virtual void drawTextDirect(const char* text, const ZQ_Rect& rectangle, int32_t alignment);
    // One line of text; the back end renders.
    virtual void drawText(const char*, const ZQ_Rect&, int32_t, int32_t) {}
    // Word-wrapped lines in the rectangle under its clip; answers the height of the lines laid out.
    virtual float drawTextBlock(const char* text, const ZQ_Rect& rectangle, int32_t alignment,
                                float lineHeight);

    // Clipping, in logical units where the drawing is: the origin moves a clip as it moves a fill.
    virtual void setClipRect(const ZQ_Rect& rectangle) { clipRect = inBufferFrame(rectangle); }
    virtual void clipTo(const ZQ_Rect& rectangle) { intersectRect(clipRect, inBufferFrame(rectangle)); }
    virtual ZQ_Rect getClipRect() const;
    // Seven clips can be saved; deeper pushes are counted but save nothing, and their pops keep the clip.
    virtual void pushClip();
    // With nothing saved the clip becomes the base clip (entry 0).
    virtual void popClip();
    virtual void setAuxValue(int32_t newValue) { auxValue = newValue; }
    // This context's whole buffer into the rectangle (device pixels from the destination's origin) under
    // the destination's clip: 1:1 in normal mode directly, else sampled, or bilinear where the sizes
    // differ. Mode 0 is the destination's mode.
    virtual void drawInto(ZQ_Context* destination, const ZQ_Rect& rectangle, int32_t mode);
    virtual void blitInto(ZQ_Context* destination, const ZQ_Rect& rectangle, int32_t mode);

    // The buffer: rows of stride pixels; none before setSize or bindPixels.
    virtual uint32_t* getPixels() const { return pixels; }
    virtual int32_t getWidth() const { return width; }
    virtual int32_t getStride() const { return stride; }
    virtual int32_t getHeight() const { return height; }
    virtual int32_t getDeviceWidth() const { return width; }
    virtual int32_t getDeviceStride() const { return stride; }
    virtual int32_t getDeviceHeight() const { return height; }
    virtual void setDeviceOffset(float x, float y) { deviceOffset = {x, y}; }
    virtual void clear();

    // Filters, in place on the whole buffer.
    virtual void fade(float alpha);
    // Multiplies by the mask's alpha (or its inverse) over the area both have.
    virtual void applyMask(ZQ_Context* mask, float opacity, bool invert);
    virtual void alphaToAllChannels(ZQ_Context* source);
    virtual void greyByMagnitude();
    virtual void blueToAlpha();
    // One-pole trails rightwards, leftwards, downwards and upwards.
    virtual void smear(float rightwards, float leftwards, float downwards, float upwards);
    virtual void smearRamped(float startRight, float startLeft, float startDown, float startUp,
                             float endRight, float endLeft, float endDown, float endUp);
    // Direction below 1/3 blurs both ways, up to 2/3 columns only, above rows only.
    virtual void blur(float amount, float direction);
    virtual void brightnessContrast(float brightness, float contrast);
    virtual void applyGamma(float gamma);
    // Radii above 15 blur as 15.
    virtual void gaussianBlur(float radius);
    virtual void highPass(float amount);
    // Grey noise, the same for the same seed.
    virtual void addNoiseSeeded(float amount, float seed);
    // Grey noise from one running generator of the process.
    virtual void addNoise(float amount);
    virtual void colorize(float hue, float saturation);
    virtual void shiftHSV(float dHue, float dSaturation, float dValue);

    // Lights and lit primitives of the lighting passes, borrowed; each is prepared when it registers.
    virtual int32_t getNumLights() const { return numLights; }
    virtual void addLight(ZQ_ContextLight* light);
    virtual ZQ_ContextLight* getLight(int32_t index) const;
    virtual void clearLights() { numLights = 0; }
    virtual int32_t getNumPrimitives() const { return numPrimitives; }
    virtual void addPrimitive(ZQ_ContextPrimitive* primitive);
    virtual ZQ_ContextPrimitive* getPrimitive(int32_t index) const;
    virtual void clearPrimitives() { numPrimitives = 0; }

    // Draws into the caller's buffer (width x height pixels, kept by the caller) as a back end binds its
    // pixel map: width = stride, and the base clip and the clip become the whole buffer.
    void bindPixels(uint32_t* buffer, int32_t bufferWidth, int32_t bufferHeight);

    const char* getName() const { return name; }
    // At most nameSize - 1 characters are kept.
    void setName(const char* text);
    ZQ_Font* getFont() const { return font; }
    float getFontSize() const { return fontSize; }
    bool getTextAntialiasing() const { return textAntialiasing; }
    ZQ_Point getOrigin() const { return origin; }
    ZQ_Point getDeviceOffset() const { return deviceOffset; }
    ZQ_Point getAuxOffset() const { return auxOffset; }
    int32_t getAuxValue() const { return auxValue; }
    ZQ_Colour* getPaintColour() const { return paintColour; }
    ZQ_Colour* getTintColour() const { return tintColour; }
    ZQ_Colour& getPlainColour() { return plainColour; }
    int32_t getClipDepth() const { return clipDepth; }

  protected:
    // The paint colour a fill uses; without one the plain colour is installed (with a log line).
    ZQ_Colour* fillColour();
    void releasePixels();
    // The circle's points in the scratch points; answers their number.
    int32_t makeCirclePoints(ZQ_Point centre, float radius);
    // A rectangle of logical units moved by the origin: the frame of clipRect, which is the device
    // pixels divided by the scale.
    ZQ_Rect inBufferFrame(const ZQ_Rect& rectangle) const;

    char name[nameSize] = "Context";
    ZQ_Font* font = nullptr;
    float fontSize = 9.0f;
    ZQ_Point origin;
    ZQ_Point deviceOffset;
    ZQ_Point scratchPoints[scratchSize]; // points of lines, circles and ring sectors
    char textBuffer[256] = {};           // fitText's result
    ZQ_Colour* paintColour = nullptr;
    ZQ_Colour* tintColour = nullptr;
    ZQ_Colour plainColour;
    ZQ_Colour tintedColour;
    int32_t auxValue = 0;
    int32_t blendMode = 1;
    uint32_t* pixels = nullptr;
    bool ownsPixels = false;
    int32_t width = 0;
    int32_t stride = 0;
    int32_t height = 0;
    ZQ_ContextLight* lights[maxLights] = {};
    int32_t numLights = 0;
    ZQ_ContextPrimitive* primitives[maxPrimitives] = {};
    int32_t numPrimitives = 0;
    int32_t clipDepth = 0;
    ZQ_Rect clipStack[clipStackSize]; // in the buffer's frame, as clipRect
    ZQ_Rect clipRect;
    float scale = 1.0f;
    ZQ_Point auxOffset;
    bool textAntialiasing = false;
};
