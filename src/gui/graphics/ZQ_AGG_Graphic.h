#pragma once
// The image-file graphic of the AGG back end. It decodes its PNG file on first need (or on the image
// loader's thread) into a pixel map shared through the process's cache with every graphic of the same
// file and display gamma, applies the display gamma of the preferences while decoding, and keeps up to
// 16 copies drawn at other widths, which the cache shares too.
//
// The pixel map is published with one atomic store after everything it implies (size, alpha flag) is
// set under the image-load lock, so a graphic is never seen half loaded. Releasing runs on the GUI
// thread only; the image loader only loads.
#include "gui/graphics/ZQ_PngGraphic.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>

class ZQ_AGG_PixelMap;

class ZQ_AGG_Graphic : public ZQ_PngGraphic
{
  public:
    static constexpr int32_t numScaledCopies = 16;
    static constexpr size_t longestName = 30;

    // Named after the file name without its extension, or its first 30 characters when longer.
    ZQ_AGG_Graphic(ZQ_GuiOwner* owner, const std::filesystem::path& fullPath, const char* fileName,
                   int32_t themeIndex);
    ~ZQ_AGG_Graphic() override;
    ZQ_AGG_Graphic(const ZQ_AGG_Graphic&) = delete;
    ZQ_AGG_Graphic& operator=(const ZQ_AGG_Graphic&) = delete;

    // 74 drops the scaled copies; then as an image file graphic.
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    bool hasAlpha() const override;
    bool isLoaded() const override { return pixelMap.load(std::memory_order_acquire) != nullptr; }
    // Tries again after a failure; load does not, nor do the size queries and draws that load.
    bool ensureLoaded() override;
    void load() override;
    // Loads when not loaded: the image's size, else the graphic's own (256 unless set).
    float getWidth() const override;
    float getHeight() const override;
    // Decodes the file again (for a new display gamma), tells the controls, then the children and,
    // with siblings, the following graphics; true when any failed. An unloaded graphic forgets a failure
    // and tries at its next need.
    bool reload(bool withSiblings) override;
    // Straight and at angle 0 through drawSimple, else turned and faded by the context.
    void draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, float angle, float opacity,
              const ZQ_Colour* first, const ZQ_Colour* second) override;
    // One to one at the image's width, else through a copy drawn once at the target width.
    void drawSimple(ZQ_Context& context, const ZQ_Rect& rectangle, float value) override;

    // Drops this graphic's share of the pixel map.
    virtual void releaseImage();
    // The graphics-gamma preference: 0 -> 2.6, 1 -> 2.4, 2 -> 2.2, 3 -> 2.05, 4 -> 1.9; else 2.2.
    virtual double getScreenGamma() const;
    // Decodes the file, or shares the cached pixel map; true when it failed. The label names the caller
    // in the warning of a load inside a load.
    virtual bool loadImage(const char* label, double screenGamma);

    // The decoded image, or null: rows top-down, bytes B, G, R, A, stride width * 4.
    const ZQ_AGG_PixelMap* getPixelMap() const { return pixelMap.load(std::memory_order_acquire); }
    const std::filesystem::path& getFullPath() const { return fullPath; }
    bool hasLoadFailed() const { return loadFailed.load(std::memory_order_relaxed); }

  private:
    // The effective adjustments applied to freshly decoded pixels.
    void applyAdjustments(ZQ_AGG_PixelMap& image);
    // The copy of that device width, made in the first free slot; null when none is free or the owner
    // cannot make one.
    ZQ_Context* scaledCopy(int32_t deviceWidth);

    std::atomic<const ZQ_AGG_PixelMap*> pixelMap{nullptr};
    std::filesystem::path fullPath;
    std::atomic<bool> loadFailed{false};
    // Shared with the cache, which hands them to the other graphics of the image.
    std::array<std::shared_ptr<ZQ_Context>, numScaledCopies> scaledCopies;
};
