#pragma once
// The AGG members behind ZQ_AGG_Context, kept out of its header. Only the context's sources include it.
#include "gui/graphics/ZQ_AGG_GlyphCoverages.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// AGG's rasteriser keeps coordinates as 24.8 fixed point in an int, so device coordinates beyond about
// eight million pixels overflow it. No editor draws a million pixels away; NaN draws at 0.
inline constexpr float aggCoordinateLimit = 1.0e6f;
inline float aggCoordinate(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, -aggCoordinateLimit, aggCoordinateLimit);
}
inline int32_t aggInt(float value)
{
    return int32_t(aggCoordinate(value));
}

// Straight (not premultiplied) blending on BGRA memory, exactly as the editor's pictures were always
// made: with coverage-weighted alpha a, each colour channel v becomes (a * (s - v) + v * 256) >> 8 and
// alpha becomes alpha + a - (alpha * a + 255) / 256. An opaque channel of 255 over 0 thus gives 254,
// where AGG's own blender rounds to 255.
struct ZQ_AGG_Blender : agg::conv_rgba_plain<agg::rgba8, agg::order_bgra>
{
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;

    static void blend_pix(value_type* p, unsigned red, unsigned green, unsigned blue, unsigned alpha,
                          unsigned cover)
    {
        blend_pix(p, red, green, blue, (alpha * (cover + 1)) >> 8);
    }

    static void blend_pix(value_type* p, unsigned red, unsigned green, unsigned blue, unsigned alpha)
    {
        const auto a = int32_t(alpha);
        auto mix = [a](value_type& v, unsigned source)
        { v = value_type((a * (int32_t(source) - v) + v * 256) >> 8); };
        mix(p[order_type::R], red);
        mix(p[order_type::G], green);
        mix(p[order_type::B], blue);
        const int32_t da = p[order_type::A];
        p[order_type::A] = value_type(da + a - (da * a + 255) / 256);
    }
};

// AGG's BGRA pixel format on that blender. AGG copies opaque colours at full coverage instead of
// blending them; every blend here goes through the blender, so all drawing follows its one rule.
class ZQ_AGG_PixelFormat : public agg::pixfmt_alpha_blend_rgba<ZQ_AGG_Blender, agg::rendering_buffer>
{
  public:
    using base_type = agg::pixfmt_alpha_blend_rgba<ZQ_AGG_Blender, agg::rendering_buffer>;
    using base_type::base_type;

    void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) { blend(at(x, y), c, cover); }
    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover)
    {
        for (agg::int8u* p = at(x, y); len--; p += 4)
            blend(p, c, cover);
    }
    void blend_vline(int x, int y, unsigned len, const color_type& c, agg::int8u cover)
    {
        while (len--)
            blend(at(x, y++), c, cover);
    }
    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers)
    {
        for (agg::int8u* p = at(x, y); len--; p += 4)
            blend(p, c, *covers++);
    }
    void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers)
    {
        while (len--)
            blend(at(x, y++), c, *covers++);
    }
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover)
    {
        for (agg::int8u* p = at(x, y); len--; p += 4)
            blend(p, *colors++, covers ? *covers++ : cover);
    }
    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover)
    {
        while (len--)
            blend(at(x, y++), *colors++, covers ? *covers++ : cover);
    }

  private:
    agg::int8u* at(int x, int y) { return pix_ptr(x, y); }
    static void blend(agg::int8u* p, const color_type& c, unsigned cover)
    {
        if (c.a != 0) ZQ_AGG_Blender::blend_pix(p, c.r, c.g, c.b, c.a, cover);
    }
};

// A colour of the context's colourBytes (B, G, R, A from the low byte up) for AGG.
inline agg::rgba8 toAggColour(uint32_t bytes)
{
    return agg::rgba8(bytes & 0xFF, (bytes >> 8) & 0xFF, (bytes >> 16) & 0xFF, bytes >> 24);
}

using ZQ_AGG_RendererBase = agg::renderer_base<ZQ_AGG_PixelFormat>;
// Graphics and pixel maps are read through AGG's plain BGRA format.
using ZQ_AGG_SourceFormat = agg::pixfmt_bgra32;

struct ZQ_AGG_Pipeline
{
    agg::rendering_buffer buffer;
    ZQ_AGG_PixelFormat format{buffer};
    ZQ_AGG_RendererBase base{format};
    agg::renderer_scanline_aa_solid<ZQ_AGG_RendererBase> solid{base};
    agg::renderer_scanline_bin_solid<ZQ_AGG_RendererBase> bin{base};
    agg::renderer_primitives<ZQ_AGG_RendererBase> primitives{base};
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_p8 packed;
    agg::scanline_u8 unpacked;
    agg::path_storage path;
    agg::conv_stroke<agg::path_storage> stroke{path};
    agg::span_allocator<agg::rgba8> spans;

    void attach(ZQ_AGG_PixelMap& map)
    {
        buffer.attach(map.buf(), unsigned(map.width()), unsigned(map.height()), map.stride());
        base.reset_clipping(true);
    }
};

// The text members: made at a context's first text call, so that contexts that never draw text (the
// caches of scaled graphics) never open FreeType.
struct ZQ_AGG_TextEngine
{
    using Engine = agg::font_engine_freetype_int32;
    using Cache = agg::font_cache_manager<Engine>;
    using Curves = agg::conv_curve<Cache::path_adaptor_type>;
    using Contour = agg::conv_contour<Curves>;

    Engine engine{32};
    Cache cache{engine};
    Curves curves{cache.path_adaptor()};
    Contour contour{curves};
    ZQ_AGG_GlyphCoverages coverages;
    // The outline glyphs' own rasteriser: its gamma curve is set when the text gamma changes, where the
    // shared one would take it and give it back at every text.
    agg::rasterizer_scanline_aa<> rasterizer;
    double rasterizerGamma = -1.0;

    // Gives the engine its glyph transform and size, setting only what differs from the last call
    // since a font was loaded: each setting makes AGG format the font's signature again and the glyph
    // cache look the font up again, the same font for the same settings.
    void setGlyphs(double glyphScale, double glyphSize)
    {
        if (!settingsKept)
        {
            engine.flip_y(true);
            engine.hinting(true);
        }
        if (!settingsKept || glyphScale != keptScale) engine.transform(agg::trans_affine_scaling(glyphScale));
        if (!settingsKept || glyphSize != keptSize)
        {
            engine.height(glyphSize);
            engine.width(glyphSize);
        }
        settingsKept = true;
        keptScale = glyphScale;
        keptSize = glyphSize;
    }
    // A font load starts the settings over.
    void forgetSettings() { settingsKept = false; }

  private:
    bool settingsKept = false;
    double keptScale = 0.0;
    double keptSize = 0.0;
};
