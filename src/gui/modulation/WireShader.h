#pragma once
// The per-pixel light of a "natural" wire: a round tube lit from one direction, with a highlight, by
// each pixel's offset from the wire's centre line.
#include "gui/graphics/PathShader.h"
#include "gui/modulation/WireSettings.h"

#include <cstdint>

class WireShader : public PathShader
{
  public:
    // The pixels' light comes from here (path coordinates).
    static constexpr float lightX = 500.0f;
    static constexpr float lightY = 1240.0f;

    WireShader(const ZQ_Point* path, int32_t count, float halfWidth, const WireSettings::Shading& shading)
        : path(path), count(count), halfWidth(halfWidth), shading(shading)
    {
    }

    void shadePixel(ZQ_Point position, ZQ_Colour& colour) override;
    // The lit colour of a pixel at the offset v and distance d from the centre line.
    void shade(ZQ_Point position, ZQ_Point offset, float distance, ZQ_Colour& colour) const;

  private:
    const ZQ_Point* path;
    int32_t count;
    float halfWidth;
    WireSettings::Shading shading;
};
