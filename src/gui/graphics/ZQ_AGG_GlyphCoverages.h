#pragma once
// Outline glyphs as AGG's rasteriser swept them, kept per font and text settings and replayed at later
// pens. Every step from the glyph's stored outline to the rasteriser's 24.8 coordinates (the pen added,
// curves halved, the contour offset, the upscale) rounds a double to its power of two's grid, which
// whole pixels move onto itself; so a glyph drawn at a pen of the same fraction, whose outline lies
// within the same powers of two as at its first drawing, gets the same coordinates moved by whole
// pixels, the same cells and the same scanlines moved by those pixels. Placements near 0 or across a
// power of two are not kept.
#include <agg_basics.h>
#include <agg_scanline_storage_aa.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ZQ_AGG_GlyphCoverages
{
  public:
    // Everything besides the glyph and the pen that the rasteriser's output depends on.
    struct Settings
    {
        std::string font; // the font engine's signature: face, rendering, size, hinting, transform
        double gamma = 0.0;
        double contourWidth = 0.0;
        double approximation = 0.0;
        bool contour = false;
        bool operator==(const Settings&) const = default;
    };
    // The scanlines of one glyph, swept with the pen at (x + fraction, y + fraction); no bytes for a
    // glyph without ink.
    struct Scanlines
    {
        std::vector<agg::int8u> bytes;
        int32_t x = 0, y = 0;
    };

    // The settings of the glyphs that follow.
    void use(const Settings& settings);
    // What is kept for the glyph at the pen, whose outline lies within bounds (pixels from the pen) and
    // margin; fresh tells a new entry the caller fills through keep. nullptr: the placement is not kept.
    Scanlines* find(unsigned code, double x, double y, const agg::rect_i& bounds, double margin, bool& fresh);
    // The storage, emptied, that a fresh entry's scanlines are swept into (a glyph without cells
    // leaves it as it is), then kept in the entry.
    agg::scanline_storage_aa8& emptyStorage()
    {
        sweep.prepare();
        return sweep;
    }
    void keep(Scanlines& entry);

  private:
    struct Key
    {
        unsigned code;
        double fractionX, fractionY;
        int32_t exponentX, exponentY;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    using Glyphs = std::unordered_map<Key, Scanlines, KeyHash>;

    // All that is kept is dropped beyond this many bytes.
    static constexpr size_t byteLimit = size_t(8) << 20;

    std::vector<std::pair<Settings, Glyphs>> kept;
    size_t current = 0;
    size_t keptBytes = 0;
    agg::scanline_storage_aa8 sweep;
};
