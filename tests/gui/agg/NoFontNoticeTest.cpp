// Without any font the editor's texts cannot be drawn: the editor says so in its window, not only in
// the debug log, and stops saying so once a font loads again.
#include "support/BuildPaths.h"
#include "support/EditorFixture.h"

#include "gui/graphics/ZQ_AGG_Context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace
{
class NoFontNoticeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript("CONTROL type='Pane' name='Main' bounds='0.00 0.00 400.00 300.00' parent='root' "
                           "layerMask='ffffffff'\n");
        editor.open();
    }
    void TearDown() override { useFonts(std::filesystem::path(zqBuildDataDir()) / "Fonts", "DejaVu Sans"); }
    void useFonts(const std::filesystem::path& folder, const char* family)
    {
        ZQ_AGG_Context::setFontFolder(folder);
        ZQ_AGG_Context::setWideCoverageFamily(family);
        ZQ_AGG_Context* screen = editor.getViewMan().getScreenContext();
        screen->loadFont(ZQ_AGG_Context::glyphsOutline);
        // The bare pane paints no background of its own: black shows what the repaint drew.
        screen->setColour(0.0f, 0.0f, 0.0f, 1.0f);
        screen->fillRect({0, 0, 400, 300});
        editor.getViewMan().repaintAll();
    }
    // The window's top strip: pixels of the notice's deep red, and light ones (its letters) among them.
    std::pair<int32_t, int32_t> noticeAtTheTop()
    {
        ZQ_AGG_Context* screen = editor.getViewMan().getScreenContext();
        int32_t red = 0, light = 0;
        for (int32_t y = 4; y < 44; ++y)
            for (int32_t x = 4; x < 396; ++x)
            {
                const uint32_t pixel = screen->getPixels()[size_t(y) * size_t(screen->getStride()) + size_t(x)];
                const uint32_t r = (pixel >> 16) & 0xFFu, g = (pixel >> 8) & 0xFFu;
                red += r > 0x70u && g < 0x10u;
                light += r > 0xC0u && g > 0xC0u;
            }
        return {red, light};
    }

    EditorFixture editor;
};
} // namespace

TEST_F(NoFontNoticeTest, TheEditorSaysInItsWindowThatNoFontLoads)
{
    editor.getViewMan().repaintAll();
    EXPECT_EQ(noticeAtTheTop().first, 0);
    useFonts(ZQ_TEST_DATA_DIR, "ZQ No Such Family"); // neither the system's face nor a bundled one
    EXPECT_FALSE(ZQ_AGG_Context::missingFontFile().empty());
    const auto [red, light] = noticeAtTheTop();
    EXPECT_GT(red, 5000);
    EXPECT_GT(light, 100) << "its letters";
    useFonts(std::filesystem::path(zqBuildDataDir()) / "Fonts", "DejaVu Sans");
    EXPECT_TRUE(ZQ_AGG_Context::missingFontFile().empty());
    EXPECT_EQ(noticeAtTheTop().first, 0);
}
