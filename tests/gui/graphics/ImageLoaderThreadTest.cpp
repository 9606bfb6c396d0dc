// The image loader's thread decodes retained images while the GUI thread draws and measures them: run
// under ThreadSanitizer (the tsan preset) this shows that a graphic is published whole.
#include "ImageTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "gui/graphics/ZQ_AGG_PixelMapCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

TEST(ImageLoaderThreadTest, TheLoaderDecodesFiftyRetainedImagesWhileTheGuiDrawsThem)
{
    constexpr int32_t count = 50;
    ImageOwner owner;
    std::vector<std::unique_ptr<ZQ_AGG_Graphic>> graphics;
    for (int32_t i = 0; i < count; ++i)
    {
        std::vector<uint8_t> pixels;
        for (int32_t p = 0; p < 6 * 6; ++p)
            pixels.insert(pixels.end(), {uint8_t(i * 5), 0, 0, 255});
        const std::filesystem::path file = writeRgbaFixture("loader", 6, 6, pixels);
        graphics.push_back(std::make_unique<ZQ_AGG_Graphic>(&owner, file, file.filename().string().c_str(), 0));
        graphics.back()->retain(nullptr, 0);
    }

    // Retaining queued every image once on the owner's guarded list. The loader's passes send message
    // 127 to the listed graphics, which leave the list once loaded.
    ASSERT_EQ(owner.work.size(), size_t(count));
    int32_t mostInAPass = 0;
    std::thread loader(
        [&]
        {
            for (;;)
            {
                std::vector<ZQ_Graphic*> pass;
                {
                    std::lock_guard<std::mutex> hold(owner.workLock);
                    pass = owner.work;
                }
                if (pass.empty()) return;
                int32_t loads = 0;
                for (ZQ_Graphic* graphic : pass)
                    graphic->receiveMessage(nullptr, ZQ_Message_LoadImages, 0, &loads);
                mostInAPass = std::max(mostInAPass, loads);
                std::lock_guard<std::mutex> hold(owner.workLock);
                auto loaded = [](ZQ_Graphic* g) { return static_cast<ZQ_AGG_Graphic*>(g)->isLoaded(); };
                owner.work.erase(std::remove_if(owner.work.begin(), owner.work.end(), loaded), owner.work.end());
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    // The GUI thread draws the later images first, so both threads load some.
    ZQ_AGG_Context context(12, 12);
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t i = count - 1; i >= 0; --i)
        {
            ZQ_AGG_Graphic& graphic = *graphics[size_t(i)];
            if (graphic.isLoaded())
            {
                EXPECT_EQ(graphic.getPixelMap()->width(), 6);
            }
            graphic.drawSimple(context, {0, 0, 6, 6}, 0.0f);
            EXPECT_EQ(graphic.getWidth(), 6.0f);
            EXPECT_FALSE(graphic.hasAlpha());
        }
    loader.join();

    EXPECT_LE(mostInAPass, ZQ_PngGraphic::loadsPerPass);
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        ASSERT_TRUE(graphics[size_t(i)]->isLoaded()) << i;
        EXPECT_EQ(graphics[size_t(i)]->getPixelMap()->buf()[2], uint8_t(i * 5)) << i; // red
    }
    graphics.clear();
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0);
}

// Two editors on the same files: one's loader thread decodes while the other's thread draws copies at
// other widths, lets its images go (an editor closing) and takes them again from the cache.
TEST(ImageLoaderThreadTest, TheCacheServesAnotherEditorsDrawsWhileALoaderFillsIt)
{
    constexpr int32_t count = 20;
    ImageOwner loading;
    ImageOwner drawing;
    std::vector<std::unique_ptr<ZQ_AGG_Graphic>> loaded;
    std::vector<std::unique_ptr<ZQ_AGG_Graphic>> drawn;
    for (int32_t i = 0; i < count; ++i)
    {
        std::vector<uint8_t> pixels;
        for (int32_t p = 0; p < 4 * 4; ++p)
            pixels.insert(pixels.end(), {uint8_t(i * 7), 40, 0, 255});
        const std::filesystem::path file = writeRgbaFixture("two-editors", 4, 4, pixels);
        const std::string name = file.filename().string();
        loaded.push_back(std::make_unique<ZQ_AGG_Graphic>(&loading, file, name.c_str(), 0));
        drawn.push_back(std::make_unique<ZQ_AGG_Graphic>(&drawing, file, name.c_str(), 0));
        loaded.back()->retain(nullptr, 0);
    }
    // Passes of the loader's few loads each until every image is in.
    std::thread loader(
        [&]
        {
            for (int32_t loads = 0; !std::all_of(loaded.begin(), loaded.end(), [](auto& g) { return g->isLoaded(); });
                 loads = 0)
                for (auto& graphic : loaded)
                    graphic->receiveMessage(nullptr, ZQ_Message_LoadImages, 0, &loads);
        });
    ZQ_AGG_Context context(16, 16);
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t i = count - 1; i >= 0; --i)
        {
            ZQ_AGG_Graphic& graphic = *drawn[size_t(i)];
            graphic.drawSimple(context, {0, 0, float(5 + round), 5}, 0.0f);
            graphic.releaseImage();
        }
    loader.join();
    for (int32_t i = 0; i < count; ++i)
    {
        drawn[size_t(i)]->load();
        ASSERT_TRUE(loaded[size_t(i)]->isLoaded()) << i;
        EXPECT_EQ(drawn[size_t(i)]->getPixelMap(), loaded[size_t(i)]->getPixelMap()) << i;
    }
    // Three widths a graphic, each drawn once.
    EXPECT_EQ(drawing.contextsMade, 3 * count);
    EXPECT_EQ(loading.contextsMade, 0);
}
