#pragma once
// A filter control that repaints its parent's off-screen image with two-dimensional gradient noise
// summed over octaves, in grey or through a gradient colour, keeping every pixel's alpha.
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>

class ZQ_View_PNoise : public ZQ_ViewControl
{
  public:
    static constexpr int32_t slotNoiseGradient = 0;

    ZQ_View_PNoise(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PNoise() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    ZQ_Rect getDrawBounds() const override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    int32_t octaves = 8;
    float alpha = 2.0f;
    float beta = 2.0f;
    float zoomX = 1.0f;
    float zoomY = 1.0f;
    bool parentBounds = true;
};

// The noise of one point, periodic with 256 in both axes; 0 at whole coordinates.
double perlinNoise2(const double point[2]);
// `octaves` layers, each `beta` times the frequency and 1 / `alpha` times the amplitude of the last.
double perlinNoise2D(double x, double y, double alpha, double beta, int32_t octaves);
// The context's colours become the noise scaled to 0..1 over its pixels, times each pixel's alpha.
void fillPerlinGrey(ZQ_Context* context, float zoomX, float zoomY, float alpha, float beta, int32_t octaves);
// The same with the noise as the place on a gradient; the pixel's alpha scales all four bytes.
void fillPerlinGradient(ZQ_Context* context, float zoomX, float zoomY, float alpha, float beta,
                        int32_t octaves, const ZQ_Colour* gradient);
