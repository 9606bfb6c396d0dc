#include "ArtCanvas.h"

#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_Shape.h"

#include <algorithm>
#include <cstring>
#include <string>

ArtOwner::ArtOwner()
{
    ZQ_Shape::forgetParamRecords();
}

void ArtOwner::addGraphic(ZQ_Graphic* graphic)
{
    graphic->ZQ_Object::setHost(&host);
}

void ArtOwner::addColour(ZQ_Colour* colour)
{
    colour->ZQ_Object::setHost(&host);
}

ZQ_Colour* ArtOwner::findColour(const char* name)
{
    for (const auto& colour : colours)
        if (name && std::strcmp(colour->getName(), name) == 0) return colour.get();
    return nullptr;
}

ZQ_Colour* ArtOwner::colour(const char* name, uint32_t rgba)
{
    colours.push_back(std::make_unique<ZQ_Colour>(this, name, rgba));
    addColour(colours.back().get());
    return colours.back().get();
}

ZQ_Colour* ArtOwner::gradient(const char* name, uint32_t top, uint32_t bottom)
{
    ZQ_Colour* start = colour(name, top);
    // The stop is the start's child and goes with it.
    auto* stop = new ZQ_Colour(this, (std::string(name) + " end").c_str(), bottom);
    stop->setLocation(1.0f);
    stop->setElement(true);
    start->add(stop);
    return start;
}

ArtCanvas::ArtCanvas(int32_t width, int32_t height, float units)
    : pictureWidth(width), pictureHeight(height), designUnits(units),
      drawing(width * int32_t(scale), height * int32_t(scale))
{
    drawing.setScale(scale * units, 0.0f, 0.0f);
    drawing.beginDraw();
}

std::vector<uint32_t> ArtCanvas::straightPixels() const
{
    const ZQ_UnpremultiplyTable& table = unpremultiplyTable();
    const int32_t w = drawing.getWidth(), h = drawing.getHeight(), stride = drawing.getStride();
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const uint32_t pixel = drawing.getPixels()[size_t(y) * size_t(stride) + size_t(x)];
            const uint32_t alpha = pixel >> 24;
            uint32_t straight = 0;
            if (alpha != 0)
            {
                straight = alpha << 24;
                for (int shift = 0; shift < 24; shift += 8)
                {
                    const uint32_t k = std::min((pixel >> shift) & 0xFFu, alpha);
                    straight |= uint32_t(table.values[table.rowOffsets[alpha] + k]) << shift;
                }
            }
            out[size_t(y) * size_t(w) + size_t(x)] = straight;
        }
    return out;
}
