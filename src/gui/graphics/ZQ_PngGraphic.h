#pragma once
// An image-file graphic: its file name and frame count, loaded on demand (by the image loader's
// message 127 while retained, or at first use), and the routine that prepares decoded pixels with the
// graphic's effective adjustments. The back end supplies the decoding.
#include "gui/graphics/ZQ_Graphic.h"

#include <cstddef>

class ZQ_PngGraphic : public ZQ_Graphic
{
  public:
    static constexpr size_t fileNameSize = 256;
    // The image loader's loads in one pass.
    static constexpr int32_t loadsPerPass = 10;

    ZQ_PngGraphic(ZQ_GuiOwner* owner, int32_t themeIndex, const char* fileName);

    // Writes while retained; loads for the image loader.
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // The first user leaves an image not yet loaded to the owner's image loader.
    void retain(ZQ_ViewControl* user, int32_t slot) override;
    // A used image writes its line and properties like any graphic (its file comes from the image
    // folders): the adjustments made to it in the editor are kept with the script.
    const char* getTypeName() const override { return "png"; }

    virtual int32_t getFrameCount() const { return frameCount; }
    virtual const char* getFileName() const { return fileName; }
    // This graphic or a following one with exactly that file name.
    virtual ZQ_PngGraphic* findByFileName(const char* wanted);
    // Safe on any thread.
    virtual bool isLoaded() const = 0;
    // Loads when not loaded or when the last attempt failed; true when it failed.
    virtual bool ensureLoaded() = 0;
    virtual void load() = 0;
    // Pixels B, G, R, A, premultiplied where the image has alpha: the display gamma and the effective
    // adjustments applied; sets has-alpha.
    virtual void preparePixels(uint8_t* pixels, int32_t count, float gamma);

  protected:
    int32_t frameCount = 1;

  private:
    void adjustHSV(uint8_t* pixels, int32_t count, float hueShift, float saturationShift, float valueShift) const;

    char fileName[fileNameSize] = {};
};
