#include "gui/graphics/ZQ_AGG_PixelMap.h"

#include <algorithm>

ZQ_AGG_PixelMap::ZQ_AGG_PixelMap(int32_t width, int32_t height)
    : mapWidth(std::max(width, 1)), mapHeight(std::max(height, 1)),
      pixels(size_t(mapWidth) * size_t(mapHeight), 0u)
{
}

void ZQ_AGG_PixelMap::clear()
{
    std::fill(pixels.begin(), pixels.end(), 0u);
}
