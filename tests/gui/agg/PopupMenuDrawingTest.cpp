#include "PopupMenuTestSupport.h"

#include "gui/graphics/ImageTestSupport.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "platform/ZQ_PngFile.h"
#include "support/PictureCheck.h"

#include <algorithm>
#include <cmath>

namespace
{
// A PNG of the test run's own (the pixel-map cache keeps images by path), not yet decoded.
std::unique_ptr<ZQ_AGG_Graphic> unloadedGraphic(int32_t width, int32_t height,
                                                const std::function<uint32_t(int32_t, int32_t)>& pixel)
{
    const std::string name = uniqueFixtureName("icon");
    const std::filesystem::path& folder = fixtureFolder();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = pixel(x, y);
    writePng((folder / name).string(), pixels.data(), width, height, width);
    return std::make_unique<ZQ_AGG_Graphic>(nullptr, folder / name, name.c_str(), 0);
}

uint32_t channel(uint32_t pixel, int32_t shift)
{
    return (pixel >> shift) & 0xFFu;
}
} // namespace

TEST(PopupMenuIconTest, TheIconIsLoadedWhenNeededAndPremultiplied)
{
    // Columns 0..3 clear (with colour), 4..7 opaque, 8..15 half covered.
    auto graphic = unloadedGraphic(16, 16,
                                   [](int32_t x, int32_t y)
                                   {
                                       const uint32_t alpha = x < 4 ? 0u : x < 8 ? 255u : 128u;
                                       return alpha << 24 | uint32_t(200 - 8 * y) << 16 | uint32_t(x * 15) << 8 | 0x50u;
                                   });
    ASSERT_FALSE(graphic->isLoaded());
    const std::optional<ZQ_AGG_PopupMenu::IconBitmap> icon = ZQ_AGG_PopupMenu::makeIconBitmap(*graphic);
    ASSERT_TRUE(icon);
    ASSERT_TRUE(graphic->isLoaded());
    const uint32_t* decoded = graphic->getPixelMap()->words();
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            const uint32_t made = (*icon)[size_t(y * 16 + x)], source = decoded[y * 16 + x];
            const uint32_t alpha = source >> 24;
            ASSERT_EQ(made >> 24, alpha) << x << ", " << y;
            if (alpha == 0)
            {
                ASSERT_EQ(made, 0u) << "a clear pixel is all 0 at " << x << ", " << y;
            }
            for (int32_t shift = 0; shift < 24 && alpha != 0; shift += 8)
                ASSERT_EQ(channel(made, shift), channel(source, shift) * alpha >> 8) << x << ", " << y;
        }
}

TEST(PopupMenuIconTest, ALargerImageIsScaledToSixteenPixelsAndAMissingOneGivesNoIcon)
{
    // Opaque on the left half, clear on the right: the icon keeps the split.
    auto large = unloadedGraphic(48, 32, [](int32_t x, int32_t) { return x < 24 ? 0xFF20C040u : 0x0020C040u; });
    const std::optional<ZQ_AGG_PopupMenu::IconBitmap> icon = ZQ_AGG_PopupMenu::makeIconBitmap(*large);
    ASSERT_TRUE(icon);
    const uint32_t opaque = large->getPixelMap()->words()[0];
    uint32_t expected = 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8)
        expected |= (channel(opaque, shift) * 255u >> 8) << shift;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ((*icon)[size_t(y * 16 + x)], x < 8 ? expected : 0u) << x << ", " << y;

    ZQ_AGG_Graphic missing(nullptr, "/nonexistent/none.png", "none.png", 0);
    EXPECT_FALSE(ZQ_AGG_PopupMenu::makeIconBitmap(missing));
}

TEST_F(PopupMenuTest, AMenuWithATickAnIconAndAnOpenSubmenuMatchesItsPicture)
{
    auto icon = unloadedGraphic(16, 16,
                                [](int32_t x, int32_t y)
                                {
                                    const float distance = std::hypot(float(x) - 7.5f, float(y) - 7.5f);
                                    const uint32_t alpha = uint32_t(std::clamp((8.0f - distance) * 128.0f, 0.0f, 255.0f));
                                    return alpha << 24 | 0xD04020u;
                                });
    auto missing = std::make_unique<ZQ_AGG_Graphic>(nullptr, "/nonexistent/none.png", "none.png", 0);
    add("Cut", 0, 0, icon.get());
    add("Copy", ZQ_Menu::flagChecked);
    add("Paste", 0, 0, missing.get()); // shown without an image
    add("-", ZQ_Menu::flagSeparator);
    add("Greyed", ZQ_Menu::flagDisabled);
    add("Save & Load");
    const int32_t more = addSubMenu("More");
    add("Inner", ZQ_Menu::flagChecked, more);
    add("Other", 0, more);
    windows->setPointerPosition(20, 10);

    std::vector<std::pair<ZQ_Rect, std::vector<uint32_t>>> shown;
    run({[&](ZQ_AGG_PopupMenu& menu)
         {
             hover(menu, "More");
             for (int32_t level = 0; level < menu.getLevelCount(); ++level)
                 shown.emplace_back(menu.getLevelBounds(level),
                                    windows->getPixels(menu.getLevelWindow(level)->getHandle()));
             send(menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
         }});
    ASSERT_EQ(shown.size(), 2u);

    // The screen around the two pop-ups.
    ZQ_AGG_Context screenshot(260, 180);
    std::fill_n(screenshot.getPixels(), size_t(260 * 180), 0xFF404850u);
    for (const auto& [bounds, pixels] : shown)
        for (int32_t y = 0; y < int32_t(bounds.h); ++y)
            for (int32_t x = 0; x < int32_t(bounds.w); ++x)
            {
                const int32_t atX = int32_t(bounds.x) + x, atY = int32_t(bounds.y) + y;
                if (atX < 260 && atY < 180)
                    screenshot.getPixels()[size_t(atY * 260 + atX)] = pixels[size_t(y * int32_t(bounds.w) + x)];
            }
    EXPECT_TRUE(matchesPicture(screenshot, "popup-menu", 1));
}
