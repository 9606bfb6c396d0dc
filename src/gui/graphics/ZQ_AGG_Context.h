#pragma once
// The one concrete drawing context: a 32-bit top-down BGRA pixel map of its own under the AGG pipeline,
// its colours straight (not premultiplied). Lines, ring sectors, outlines, text and image blits go
// through AGG; polygons and rectangles through the base rasteriser on the same pixels. Two kinds: the
// screen context, presented into the editor window, and off-screen contexts of a fixed size.
//
// Its operations map a GUI point p to the device pixel (p - origin) * scale + offset, the origin being
// that of setBounds and the offset the base's setOrigin, which the fills and the clip follow too: an
// off-screen image of a part of the window takes that part's drawing at its own top left. GUI thread only;
// the text size and the font folder are shared by all contexts.
#include "gui/graphics/ZQ_Context.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ZQ_AGG_Graphic;
class ZQ_AGG_PixelMap;
class ZQ_NativeWindow;
struct ZQ_AGG_Pipeline;
struct ZQ_AGG_TextEngine;

class ZQ_AGG_Context : public ZQ_Context
{
  public:
    // Glyph rendering modes of loadFont.
    static constexpr int32_t glyphsMono = 0;
    static constexpr int32_t glyphsOutline = 2;

    // The screen context: no pixels before setBounds, no window before setWindow.
    ZQ_AGG_Context();
    // An off-screen context of that size.
    ZQ_AGG_Context(int32_t width, int32_t height);
    ~ZQ_AGG_Context() override;

    bool isDrawable() override { return true; }
    // Takes the window to present into, when there is one, and resets the clip.
    void beginDraw() override;
    void setSize(int32_t newWidth, int32_t newHeight) override;
    // The rectangle (GUI units) of the pixel map into the window, cut to the map with a log line for
    // each cut; quiet leaves out the warning of a rectangle taller than the map.
    void present(const ZQ_Rect& rectangle, bool quiet);
    // Both width and height non-zero make a new pixel map of that size (rounded up).
    void setScale(float newScale, float newWidth, float newHeight) override;
    void setColour(float red, float green, float blue, float alpha) override;
    void drawLine(ZQ_Point from, ZQ_Point to, float lineWidth) override;
    // A whole disc of inner radius 0 is an aliased disc; anything else an anti-aliased polygon.
    void fillArc(ZQ_Point centre, float innerRadius, float outerRadius, float startDegrees,
                 float endDegrees) override;
    void drawInto(ZQ_Context* destination, const ZQ_Rect& rectangle, int32_t mode) override;

    // Text through FreeType. The font is loaded at the first use after a change, and again at every use
    // after a failed load; without a font nothing is drawn and every width is 0.
    void setFont(ZQ_Font* newFont) override;
    void setFontSize(float points) override;
    float getTextWidth(const char* text) override;
    // A change of the flag reloads the font at once, as outlines or as monochrome bitmaps.
    void setTextAntialiasing(bool on) override;
    // Horizontal alignment 0 left, 1 centre, 2 right; centred vertically or on the baseline y + size.
    void drawText(const char* text, const ZQ_Rect& rectangle, int32_t alignment, int32_t centred) override;
    // The wide-coverage face of the system when it loads, else the font folder's "Vera.ttf"; the font
    // set with setFont before either. Answers whether a font is loaded.
    bool loadFont(int32_t glyphMode);
    // Gamma, weight and curve approximation of the glyph outlines; drawText sets its own before use.
    float setTextRenderParams(float gamma, float weight, float approximationScale, float fourth);
    static void setFontFolder(const std::filesystem::path& folder);
    // The family whose regular face serves as the system's wide-coverage face ("DejaVu Sans").
    static void setWideCoverageFamily(const char* family);
    // That face's file, found through fontconfig; none when the system lacks the family.
    static std::optional<std::string> wideCoverageFontFile();
    // The bundled face when the last load found neither it nor the system's face; empty once a font loads.
    static const std::string& missingFontFile();
    // Printable ASCII in AGG's built-in stroke letters of that cap height, which need no font file: what
    // is said without any font. The baseline starts at the point; in the current colour.
    void drawBuiltInText(const char* line, ZQ_Point baseline, float height);

    // A new pixel map when the size (fractions cut) changed; always cleared. The rectangle's corner
    // becomes the origin.
    void setBounds(const ZQ_Rect& bounds);
    const ZQ_Point& getOrigin() const { return boundsOrigin; }
    // A one-pixel aliased outline; the inside is left alone.
    void strokeRectFast(const ZQ_Rect& rectangle);
    // The clip box of AGG's renderers from a GUI rectangle, both ends included, inside the map.
    void setClipBox(const ZQ_Rect& rectangle);
    void setWindow(ZQ_NativeWindow* newWindow);
    ZQ_NativeWindow* getWindow() const { return window; }
    // The rectangle in device pixels, rounded, when the scale is not 1.
    void toDeviceRect(const ZQ_Rect& rectangle, ZQ_Rect& out) const;

    // Images. One to one where the device size is within a pixel of the image's, else resampled.
    void drawGraphic(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle);
    // Resampled onto the rectangle, turned by the angle (degrees, clockwise) about its centre; the
    // opacity is the grey of the transparent colour sampled beyond the image's edges.
    void drawGraphicScaled(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle, float angle,
                           float opacity);
    // One to one under the clip: blended with the source's straight alpha, or copied.
    void blendGraphic(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle);
    void copyGraphic(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle);
    // Every source pixel into a 2 x 2 block; every 2 x 2 source block into a 5 x 5 block.
    void copyGraphicDoubled(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle);
    void copyGraphicTwoAndHalf(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle);
    void drawPixmapTransformed(const ZQ_AGG_PixelMap* pixelMap, const ZQ_Rect& rectangle);

    // What the renderers and the glyph engine were last set to.
    struct ClipBox
    {
        int32_t x1, y1, x2, y2;
    };
    ClipBox getClipBox() const;
    double getGlyphHeight() const;
    double getGlyphScale() const { return glyphScale; }

    // The closed ring sector of fillArc in device pixels into out (room for capacity points); answers
    // the number of points.
    static int32_t makeArcPolygon(ZQ_Point centre, float innerRadius, float outerRadius, float startDegrees,
                                  float endDegrees, ZQ_Point* out, int32_t capacity);
    // Where drawText starts its pen (GUI units before the scale): a text of that advance in device
    // pixels, in a rectangle already moved by the origin.
    static ZQ_Point textPosition(const ZQ_Rect& moved, float advance, float deviceScale, float size,
                                 int32_t alignment, bool centred);

  private:
    void setUp();
    // A GUI point in device pixels.
    ZQ_Point toDevice(ZQ_Point point) const
    {
        return {(point.x - boundsOrigin.x) * scale + origin.x, (point.y - boundsOrigin.y) * scale + origin.y};
    }
    // The AGG colour of the current colour.
    uint32_t colourBytes() const;
    ZQ_AGG_TextEngine& textEngine();
    // The steps shared by measuring and drawing; true with a loaded font.
    bool prepareText(bool forDrawing);
    // The advance of the text in device pixels; drawing renders each glyph at the pen from (x, y).
    double advanceText(const char* text, bool render, double x, double y);
    // The source rectangle into the device rectangle of the polygon, through the image transform.
    void resample(const ZQ_AGG_PixelMap& source, const double* toImage, const ZQ_Rect& polygon,
                  uint32_t outsideColour);
    // The polygon of a resampled rectangle: grown to one pixel beyond the clip where it reaches past it.
    ZQ_Rect resamplePolygon(float x, float y, float w, float h) const;

    std::unique_ptr<ZQ_AGG_Pipeline> agg;
    std::unique_ptr<ZQ_AGG_PixelMap> pixelMap;
    std::unique_ptr<ZQ_AGG_TextEngine> text;
    ZQ_NativeWindow* window = nullptr;
    // The window taken at beginDraw; presents go there.
    ZQ_NativeWindow* target = nullptr;
    ZQ_Point boundsOrigin;
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    double colour[4] = {0.0, 0.0, 0.0, 1.0};
    bool fontLoaded = false;
    bool loadedForAntialiasing = false;
    double textGamma = 1.3;
    double textWeight = 0.9;
    double textApproximation = 0.1;
    float textFourth = 0.0f;
    double glyphScale = 1.0;
};
