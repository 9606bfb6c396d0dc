// Text of the AGG drawing context: fonts through AGG's FreeType engine and glyph cache, glyphs made at
// four times the size and scaled down when anti-aliased.
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Unicode.h"
#include "gui/base/ZQ_Font.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_Pipeline.h"
#include "platform/ZQ_SystemFonts.h"

#include <agg_conv_stroke.h>
#include <agg_gsv_text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// What every context shares: text is drawn on the one GUI thread.
struct SharedText
{
    std::filesystem::path fontFolder;
    float size = 9.0f;
    std::string wideCoverageFamily = "DejaVu Sans";
    // The file the last failed load tried; empty while fonts load.
    std::string missingFont;
};

SharedText& shared()
{
    static SharedText text;
    return text;
}


// The outline of a glyph at the pen into the rasteriser, its weight through the contour.
void addOutline(ZQ_AGG_TextEngine& t, const agg::glyph_cache& glyph, double x, double y, double weight)
{
    t.cache.init_embedded_adaptors(&glyph, x, y);
    t.rasterizer.reset();
    if (std::fabs(weight) <= 0.01)
        t.rasterizer.add_path(t.curves);
    else
        t.rasterizer.add_path(t.contour);
}

// An outline glyph from the scanlines kept for its placement, swept and kept at its first drawing;
// false where the placement is not kept.
bool replayOutline(ZQ_AGG_TextEngine& t, ZQ_AGG_Pipeline& pipeline, const agg::glyph_cache& glyph, double x,
                   double y, double weight)
{
    // Room for the contour's offset and mitres around the outline's bounds.
    const double margin = 2.0 + 8.0 * std::fabs(t.contour.width());
    bool fresh = false;
    ZQ_AGG_GlyphCoverages::Scanlines* kept = t.coverages.find(glyph.glyph_index, x, y, glyph.bounds, margin, fresh);
    if (!kept) return false;
    if (fresh)
    {
        addOutline(t, glyph, x, y, weight);
        agg::render_scanlines(t.rasterizer, pipeline.packed, t.coverages.emptyStorage());
        t.coverages.keep(*kept);
    }
    if (kept->bytes.empty()) return true;
    using Adaptor = agg::serialized_scanlines_adaptor_aa<agg::int8u>;
    Adaptor scanlines(kept->bytes.data(), unsigned(kept->bytes.size()), std::floor(x) - double(kept->x),
                      std::floor(y) - double(kept->y));
    Adaptor::embedded_scanline line;
    agg::render_scanlines(scanlines, line, pipeline.solid);
    return true;
}

// One glyph at the pen, by the kind of data its cache holds.
void renderGlyph(ZQ_AGG_TextEngine& t, ZQ_AGG_Pipeline& pipeline, const agg::glyph_cache& glyph, double x,
                 double y, double weight)
{
    // A glyph without ink (a space) has empty bounds, which AGG's stored scanlines cannot be swept by.
    if (glyph.bounds.x1 > glyph.bounds.x2 || glyph.bounds.y1 > glyph.bounds.y2) return;
    switch (glyph.data_type)
    {
    case agg::glyph_data_mono:
        t.cache.init_embedded_adaptors(&glyph, x, y);
        agg::render_scanlines(t.cache.mono_adaptor(), t.cache.mono_scanline(), pipeline.bin);
        break;
    case agg::glyph_data_gray8:
        t.cache.init_embedded_adaptors(&glyph, x, y);
        agg::render_scanlines(t.cache.gray8_adaptor(), t.cache.gray8_scanline(), pipeline.solid);
        break;
    case agg::glyph_data_outline:
        if (replayOutline(t, pipeline, glyph, x, y, weight)) break;
        addOutline(t, glyph, x, y, weight);
        agg::render_scanlines(t.rasterizer, pipeline.packed, pipeline.solid);
        break;
    default:
        break;
    }
}

constexpr double textGammaOfDrawing = 1.3;
constexpr double textWeightOfDrawing = 0.9;
constexpr double curveApproximation = 0.1;
} // namespace

namespace
{
// AGG's power gamma curve at the 256 coverages the rasterisers ask for, worked out once per gamma
// instead of 512 pow calls for every text drawn; the values are the curve's own. They live on the heap:
// the library's thread-local block must stay small, or a host's dlopen fails for want of static TLS.
class GammaTable
{
  public:
    void setGamma(double newGamma)
    {
        if (ready && newGamma == gamma) return;
        for (size_t i = 0; i < covers; ++i)
            values[i] = std::pow(double(i) / double(covers - 1), newGamma);
        gamma = newGamma;
        ready = true;
    }
    // x is a coverage i / 255.
    double operator()(double x) const { return values[size_t(x * double(covers - 1) + 0.5)]; }

  private:
    static constexpr size_t covers = 256;
    std::vector<double> values = std::vector<double>(covers);
    double gamma = 1.0;
    bool ready = false;
};

const GammaTable& gammaTable(float gamma)
{
    thread_local GammaTable table;
    table.setGamma(double(gamma));
    return table;
}
} // namespace

void ZQ_AGG_Context::setFontFolder(const std::filesystem::path& folder)
{
    shared().fontFolder = folder;
}

void ZQ_AGG_Context::setWideCoverageFamily(const char* family)
{
    shared().wideCoverageFamily = family ? family : "";
}

std::optional<std::string> ZQ_AGG_Context::wideCoverageFontFile()
{
    return ZQ_Platform::findFontFile(shared().wideCoverageFamily.c_str());
}

const std::string& ZQ_AGG_Context::missingFontFile()
{
    return shared().missingFont;
}

void ZQ_AGG_Context::drawBuiltInText(const char* line, ZQ_Point baseline, float height)
{
    if (!line) return;
    setClipBox(clipRect);
    agg::gsv_text letters;
    letters.flip(true);
    letters.size(double(height * scale));
    letters.start_point(double((baseline.x - boundsOrigin.x) * scale), double((baseline.y - boundsOrigin.y) * scale));
    letters.text(line);
    agg::conv_stroke<agg::gsv_text> strokes(letters);
    strokes.width(std::max(1.0, double(height * scale) / 8.0));
    agg->rasterizer.reset();
    agg->rasterizer.add_path(strokes);
    agg->solid.color(toAggColour(colourBytes()));
    agg::render_scanlines(agg->rasterizer, agg->packed, agg->solid);
}

ZQ_AGG_TextEngine& ZQ_AGG_Context::textEngine()
{
    if (!text) text = std::make_unique<ZQ_AGG_TextEngine>();
    return *text;
}

double ZQ_AGG_Context::getGlyphHeight() const
{
    return text ? text->engine.height() : 0.0;
}

void ZQ_AGG_Context::setFont(ZQ_Font* newFont)
{
    if (newFont == font) return;
    font = newFont;
    fontLoaded = false;
    if (!font || font->getNarrowPath()[0] != '\0') return;
    // The renderer opens fonts by narrow path; the copy is kept with the font for every context.
    const std::string narrow = std::filesystem::path(font->getPath()).string();
    const size_t length = std::min(narrow.size(), ZQ_Font::narrowPathSize - 1);
    std::memcpy(font->getNarrowPath(), narrow.data(), length);
    font->getNarrowPath()[length] = '\0';
}

void ZQ_AGG_Context::setFontSize(float points)
{
    fontSize = points;
    shared().size = points;
}

void ZQ_AGG_Context::setTextAntialiasing(bool on)
{
    textAntialiasing = on;
    if (on != loadedForAntialiasing) loadFont(on ? glyphsOutline : glyphsMono);
}

float ZQ_AGG_Context::setTextRenderParams(float gamma, float weight, float approximationScale, float fourth)
{
    textGamma = gamma;
    textWeight = weight;
    textApproximation = approximationScale;
    textFourth = fourth;
    return textFourth;
}

bool ZQ_AGG_Context::loadFont(int32_t glyphMode)
{
    loadedForAntialiasing = textAntialiasing;
    textEngine().forgetSettings();
    auto& engine = textEngine().engine;
    const auto rendering = glyphMode == glyphsOutline ? agg::glyph_ren_outline : agg::glyph_ren_native_mono;
    std::string candidate;
    const std::optional<std::string> wide = wideCoverageFontFile();
    if (wide && engine.load_font(wide->c_str(), 0, rendering))
        candidate = *wide;
    else
    {
        candidate = (shared().fontFolder / "Vera.ttf").string();
        ZQ_STD::logPrintf("using VERA!");
    }
    const char* path = font && font->getNarrowPath()[0] != '\0' ? font->getNarrowPath() : candidate.c_str();
    fontLoaded = engine.load_font(path, 0, rendering);
    // Said once, not at every text that cannot be drawn.
    static bool toldNoFont = false;
    if (!fontLoaded && !toldNoFont)
    {
        ZQ_STD::logPrintf("No font could be loaded (last tried '%s'): the editor shows no text", path);
        toldNoFont = true;
    }
    // No font at all: the system's face and the bundled one failed (a control's own face may fail alone).
    if (fontLoaded)
        shared().missingFont.clear();
    else if (path == candidate.c_str())
        shared().missingFont = candidate;
    return fontLoaded;
}

bool ZQ_AGG_Context::prepareText(bool forDrawing)
{
    ZQ_AGG_TextEngine& t = textEngine();
    double size = shared().size;
    glyphScale = textAntialiasing ? 0.25 : 1.0;
    if (textAntialiasing) size *= 4.0;
    t.curves.approximation_scale(textApproximation);
    t.contour.auto_detect_orientation(false);
    t.contour.width(size * textWeight * 0.01);
    if (!fontLoaded) loadFont(textAntialiasing ? glyphsOutline : glyphsMono);
    if (!fontLoaded) return false;
    const double pixels = size * double(scale);
    t.setGlyphs(glyphScale, forDrawing ? std::trunc(pixels) : pixels);
    return true;
}

double ZQ_AGG_Context::advanceText(const char* line, bool render, double x, double y)
{
    ZQ_AGG_TextEngine& t = *text;
    const double startX = x;
    t.cache.reset_last_glyph();
    for (const char* at = line; *at;)
    {
        int32_t length = 1;
        const uint32_t code = ZQ_STD::decodeUtf8Char(at, &length);
        at += std::max(length, 1);
        const agg::glyph_cache* glyph = t.cache.glyph(code);
        if (!glyph)
        {
            if (render) std::printf("no glyph...\n");
            continue;
        }
        t.cache.add_kerning(&x, &y);
        if (render) renderGlyph(t, *agg, *glyph, x, y, textWeight);
        x += glyph->advance_x;
        y += glyph->advance_y;
    }
    return x - startX;
}

float ZQ_AGG_Context::getTextWidth(const char* line)
{
    textApproximation = curveApproximation;
    if (!line || !prepareText(false)) return 0.0f;
    return float(advanceText(line, false, 0.0, 0.0));
}

ZQ_Point ZQ_AGG_Context::textPosition(const ZQ_Rect& moved, float advance, float deviceScale, float size,
                                      int32_t alignment, bool centred)
{
    const float y = centred ? moved.y + (moved.h + size) * 0.5f : moved.y + size;
    const auto shift = float(aggInt(advance / deviceScale));
    switch (alignment)
    {
    case 1:
        return {moved.x + (moved.w - shift) * 0.5f, y};
    case 2:
        return {moved.x + moved.w - shift, y};
    default:
        return {moved.x, y};
    }
}

void ZQ_AGG_Context::drawText(const char* line, const ZQ_Rect& rectangle, int32_t alignment, int32_t centred)
{
    if (!line || !inBufferFrame(rectangle).intersects(clipRect)) return;
    const ZQ_Rect shifted = inBufferFrame(rectangle);
    const ZQ_Rect moved{shifted.x - boundsOrigin.x, shifted.y - boundsOrigin.y, rectangle.w, rectangle.h};
    setClipBox(clipRect);
    textGamma = textGammaOfDrawing;
    textWeight = textWeightOfDrawing;
    textApproximation = curveApproximation;
    // Fitted first: measuring sets the glyph size of its own, drawing its integer part.
    const char* fitted = fitText(line, rectangle.w * scale);
    if (!prepareText(true))
    {
        std::printf("No load font, arrrgh!\n");
        return;
    }
    ZQ_AGG_TextEngine& t = *text;
    if (textGamma != t.rasterizerGamma)
    {
        const GammaTable& curve = gammaTable(textGamma);
        t.engine.gamma(curve);
        t.rasterizer.gamma(curve);
        t.rasterizerGamma = textGamma;
    }
    const agg::rgba8 ink = toAggColour(colourBytes());
    agg->solid.color(ink);
    agg->bin.color(ink);
    const char* signature = t.engine.font_signature();
    t.coverages.use({signature ? signature : "", textGamma, t.contour.width(), textApproximation,
                     std::fabs(textWeight) > 0.01});
    const double advance = advanceText(fitted, false, 0.0, 0.0);
    const ZQ_Point pen = textPosition(moved, float(advance), scale, shared().size, alignment, centred != 0);
    advanceText(fitted, true, double(aggInt(scale * pen.x)), double(aggInt(scale * pen.y)));
}
