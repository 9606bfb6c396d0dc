#pragma once
// A graphic made of child frames in name order: the frame strips of the "Animations" and "Stickers"
// image folders. A name with "_rot<span>" turns the frames between steps (rotation interpolation); a
// name with "_LED" draws them by the value the view manager animates the graphics with.
#include "gui/graphics/ZQ_Graphic.h"

class ZQ_MultiFrameGraphic : public ZQ_Graphic
{
  public:
    ZQ_MultiFrameGraphic(ZQ_GuiOwner* owner, int32_t themeIndex);

    void setName(const char* text) override;
    using ZQ_GuiObject::setName;
    // Graphics only; each accepted frame counts.
    void add(ZQ_Tree* node) override;
    // Writes while retained.
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // Retains the frames, then takes the first frame's size.
    void retain(ZQ_ViewControl* user, int32_t slot) override;
    const char* getTypeName() const override { return "multi"; }
    // The first loaded frame's, else the own.
    float getWidth() const override;
    float getHeight() const override;
    // In LED mode the value is kept and the controls showing the strip redraw; then along the chain.
    void setValue(float value) override;
    void draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, float angle, float opacity,
              const ZQ_Colour* first, const ZQ_Colour* second) override;

    // Before the first frame whose name is greater; equal names go after.
    virtual void addFrameSorted(ZQ_Graphic* frame);
    virtual int32_t getFrameCount() const { return frameCount; }
    virtual ZQ_Graphic* findFrame(const char* frameName) const;
    // -1 when there is none of that name.
    virtual int32_t indexOfFrame(const char* frameName) const;
    // The frame's name into buffer (32 bytes); past the end the last frame's, none an empty name.
    virtual int32_t getFrameName(int32_t index, char* buffer) const;

    float getRotationSpan() const { return rotationSpan; }
    bool isLED() const { return led; }
    float getLEDValue() const { return ledValue; }

  private:
    // The frame k steps along the chain; when the chain is shorter, the last one with clamp, else null.
    ZQ_Graphic* frameAt(int32_t k, bool clamp) const;
    // The first frame that is loaded, else null.
    const ZQ_Graphic* firstLoadedFrame() const;

    int32_t frameCount = 0;
    float rotationSpan = 0.0f;
    float ledValue = 0.0f;
    bool led = false;
};
