#pragma once
// A bitmap graphic from an image folder: its file name, frame count and six colour adjustments
// (exposure, offset, gamma, hue, saturation, brightness) that apply when its pixels are prepared.
#include "gui/graphics/ZQ_Graphic.h"

#include <array>

class ZQ_PngGraphic : public ZQ_Graphic
{
  public:
    static constexpr int32_t fileNameSize = 256;
    static constexpr int32_t numAdjustments = 6;

    ZQ_PngGraphic(ZQ_GuiOwner* owner, int32_t pathIndex, const char* fileName);

    const char* getTypeName() const override { return "png"; }
    virtual int32_t getFrameCount() const { return frameCount; }
    void setFrameCount(int32_t count) { frameCount = count; }
    const char* getFileName() const { return fileName; }
    float getAdjustment(int32_t index) const;
    void setAdjustment(int32_t index, float value);

  protected:
    int32_t frameCount = 1;

  private:
    char fileName[fileNameSize] = {};
    std::array<float, numAdjustments> adjustments{};
};

// Frames are the child bitmap graphics in order; a value change shows when the flag is set.
class ZQ_MultiFrameGraphic : public ZQ_PngGraphic
{
  public:
    static constexpr int32_t messageGraphicChanged = 54;

    ZQ_MultiFrameGraphic(ZQ_GuiOwner* owner, int32_t pathIndex, const char* fileName);

    const char* getTypeName() const override { return "multi"; }
    int32_t getFrameCount() const override { return frameCount; }
    // With the flag set, the controls that use this graphic redraw; the value goes on along the chain.
    void setValue(float value) override;
    void setShowsValue(bool on) { showsValue = on; }
    float getLastValue() const { return lastValue; }

  private:
    bool showsValue = false;
    float lastValue = 0.0f;
};
