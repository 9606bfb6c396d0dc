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
