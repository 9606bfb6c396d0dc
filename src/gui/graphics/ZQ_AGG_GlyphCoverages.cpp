#include "gui/graphics/ZQ_AGG_GlyphCoverages.h"

#include <cmath>
#include <functional>

namespace
{
// The power of two (frexp's exponent) that every value from low to high shares, 0 when they do not
// share one or reach below 1 (where a pixel is no longer a whole number of grid steps).
int32_t sharedExponent(double low, double high)
{
    if (!(low >= 1.0) || !(high < 1.0e9)) return 0;
    int lowExponent = 0, highExponent = 0;
    std::frexp(low, &lowExponent);
    std::frexp(high, &highExponent);
    return lowExponent == highExponent ? int32_t(lowExponent) : 0;
}
} // namespace

size_t ZQ_AGG_GlyphCoverages::KeyHash::operator()(const Key& key) const
{
    size_t hash = std::hash<unsigned>()(key.code);
    for (const size_t part : {std::hash<double>()(key.fractionX), std::hash<double>()(key.fractionY),
                              std::hash<int32_t>()(key.exponentX * 64 + key.exponentY)})
        hash = hash * 1000003u ^ part;
    return hash;
}

void ZQ_AGG_GlyphCoverages::use(const Settings& settings)
{
    if (current < kept.size() && kept[current].first == settings) return;
    for (current = 0; current < kept.size(); ++current)
        if (kept[current].first == settings) return;
    kept.emplace_back(settings, Glyphs());
}

ZQ_AGG_GlyphCoverages::Scanlines* ZQ_AGG_GlyphCoverages::find(unsigned code, double x, double y,
                                                              const agg::rect_i& bounds, double margin,
                                                              bool& fresh)
{
    fresh = false;
    if (current >= kept.size()) return nullptr;
    const double wholeX = std::floor(x), wholeY = std::floor(y);
    const Key key{code, x - wholeX, y - wholeY,
                  sharedExponent(x + bounds.x1 - margin, x + bounds.x2 + margin),
                  sharedExponent(y + bounds.y1 - margin, y + bounds.y2 + margin)};
    if (key.exponentX == 0 || key.exponentY == 0) return nullptr;
    Glyphs& glyphs = kept[current].second;
    if (const auto found = glyphs.find(key); found != glyphs.end()) return &found->second;
    if (keptBytes > byteLimit)
    {
        for (auto& [settings, others] : kept)
            others.clear();
        keptBytes = 0;
    }
    fresh = true;
    Scanlines& entry = glyphs[key];
    entry.x = int32_t(wholeX);
    entry.y = int32_t(wholeY);
    return &entry;
}

void ZQ_AGG_GlyphCoverages::keep(Scanlines& entry)
{
    // A glyph without cells (a space) keeps no bytes: its stored bounds would be the int limits.
    if (sweep.min_x() > sweep.max_x()) return;
    entry.bytes.resize(sweep.byte_size());
    sweep.serialize(entry.bytes.data());
    keptBytes += entry.bytes.size();
}
