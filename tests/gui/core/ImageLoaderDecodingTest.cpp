// The editor's image loader decoding real PNG images: what the images ask of the view manager while they
// decode on the loader's thread (the graphics gamma, edit mode) is what the editor's thread set, and
// reading it shares nothing unguarded with that thread (run under ThreadSanitizer too).
#include "formats/common/WindowTestViewMan.h"
#include "foundation/TestFolder.h"
#include "gui/graphics/ImageTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr uint8_t grey = 128;

class ImageLoaderDecodingTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        makeDataFolder(lib);
        ProcessDescription description{};
        std::strcpy(description.makerWord, "q-vo");
        std::strcpy(description.folderName, "ZOF2");
        std::strcpy(description.productName, "ZOF2");
        viewMan = std::make_unique<TestPlatformViewMan>(&bridge);
        viewMan->setProcessDescription(description);
        // Edit mode is switched on the surface below the root.
        viewMan->makeRoot({0, 0, 100, 100})->addChildControl(new TestControl(viewMan.get(), {0, 0, 100, 100}));
        viewMan->setEditMode(false);
    }
    void TearDown() override
    {
        viewMan.reset();
        TestFolder::TearDown();
    }

    // An opaque mid-grey image, retained so that it waits for the loader.
    ZQ_AGG_Graphic* queuedImage(const char* stem)
    {
        std::vector<uint8_t> pixels(4 * 4 * 4, grey);
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
            pixels[alpha] = 255;
        const std::filesystem::path file = writeRgbaFixture(stem, 4, 4, pixels);
        auto* image = new ZQ_AGG_Graphic(viewMan.get(), file, file.filename().string().c_str(), 0);
        viewMan->addGraphic(image);
        image->retain(nullptr, 0);
        return image;
    }
    // Stored as a user would, without the reload that setGraphicsGamma does.
    void storeGamma(const char* name) { viewMan->storePreference("AllViews", "Graphics Gamma", name, 0, 1, false); }
    void startLoader()
    {
        viewMan->armImageLoader();
        viewMan->setPresetDatabaseReady(true);
        viewMan->timer();
        ASSERT_TRUE(viewMan->isImageLoaderRunning());
    }
    bool loaderEnded(std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto end = Clock::now() + limit;
        while (viewMan->isImageLoaderRunning() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !viewMan->isImageLoaderRunning();
    }
    // The red byte of an image's first pixel (stored B, G, R, A).
    static uint8_t red(const ZQ_AGG_Graphic& image) { return image.getPixelMap()->buf()[2]; }

    DetachedBridge bridge;
    std::unique_ptr<TestPlatformViewMan> viewMan;
};
} // namespace

TEST_F(ImageLoaderDecodingTest, TheLoaderDecodesWithTheGammaAndEditModeTheEditorSet)
{
    storeGamma("brighter"); // screen gamma 2.6
    viewMan->setEditMode(true);
    ZQ_AGG_Graphic* loaded = queuedImage("by-loader");
    startLoader();
    ASSERT_TRUE(loaderEnded());
    ASSERT_TRUE(loaded->isLoaded());
    EXPECT_TRUE(loaded->hasAlpha()) << "opaque, but decoded in edit mode";

    // The same image decoded on the editor's thread, with the same settings and with the neutral ones.
    ZQ_AGG_Graphic* twin = queuedImage("twin");
    ASSERT_FALSE(twin->ensureLoaded());
    EXPECT_EQ(red(*loaded), red(*twin));
    storeGamma("neutral");
    viewMan->setEditMode(false);
    ZQ_AGG_Graphic* neutral = queuedImage("neutral");
    ASSERT_FALSE(neutral->ensureLoaded());
    EXPECT_FALSE(neutral->hasAlpha());
    EXPECT_NE(red(*loaded), red(*neutral));
}

// The editor's thread only stores the preference and switches the mode here: drawing or reloading would
// take the image-load lock and order the two threads, hiding an unguarded read.
TEST_F(ImageLoaderDecodingTest, GammaAndEditModeChangeWhileTheLoaderDecodesFiftyImages)
{
    std::vector<ZQ_AGG_Graphic*> images;
    for (int32_t i = 0; i < 50; ++i)
        images.push_back(queuedImage("flipped"));
    startLoader();
    const char* const names[] = {"darker", "brighter", "3", "neutral"};
    for (int32_t tick = 0; viewMan->isImageLoaderRunning() && tick < 5000; ++tick)
    {
        storeGamma(names[tick % 4]);
        viewMan->setEditMode(tick % 3 == 0);
        viewMan->timer();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loaderEnded());
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(images[i]->isLoaded()) << i;
}
