// The product's editor as a user first sees it, page by page at GUI scales 1 and 2, against the
// committed pictures tests/data/gui/zof2-<page>-x1.png and -x2.png; and the same editor in an X server's
// child window, which must show what the offscreen window shows. The clock stands still, so nothing
// blinks or moves between two pictures.
#include "ProductEditor.h"
#include "ProductLibrary.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_X11Windows.h"
#include "support/EditorPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The pages in the order of the layer selector's tabs.
const char* const pageNames[] = {"lines", "effects", "modulation", "midi"};
constexpr int32_t pageCount = int32_t(std::size(pageNames));
// The virtual X server's screen (see CMakeLists.txt): room for the editor at scale 2.
constexpr int32_t screenWidth = 2100, screenHeight = 1500;
constexpr uint32_t escapeKey = 0x1B;

std::string pictureName(int32_t page, float scale)
{
    return std::string("zof2-") + pageNames[page] + (scale == 1.0f ? "-x1" : "-x2");
}

// Chooses the page as its tab would, without a pointer left over a control.
void selectPage(
    EditorFixture& editor, int32_t page, const std::function<void()>& betweenTicks = [] {})
{
    ProductEditor::pagesOf(editor)->selectLayer(page);
    for (int32_t i = 0; i < 12; ++i)
    {
        editor.tick();
        betweenTicks();
    }
}

EditorPicture offscreenPicture(EditorFixture& editor)
{
    EditorPicture picture;
    EXPECT_TRUE(editor.getWindows().getSize(editor.getWindowHandle(), picture.width, picture.height));
    picture.pixels = editor.getWindows().getPixels(editor.getWindowHandle());
    return picture;
}
} // namespace

TEST(ScreenshotsTest, EveryPageAtBothScalesMatchesItsReference)
{
    if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder";
    for (const float scale : {1.0f, 2.0f})
    {
        EditorFixture editor;
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, scale);
        ASSERT_EQ(ProductEditor::pagesOf(editor)->getNumLayers(), pageCount);
        int32_t width = 0, height = 0;
        ASSERT_TRUE(editor.getWindows().getSize(editor.getWindowHandle(), width, height));
        EXPECT_EQ(width, int32_t(float(ProductEditor::width) * scale));
        EXPECT_EQ(height, int32_t(float(ProductEditor::height) * scale));
        for (int32_t page = 0; page < pageCount; ++page)
        {
            // A user's click on the tab, then the pointer off the editor's controls.
            ProductEditor::showPage(editor, page);
            editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
            editor.tick(12);
            EXPECT_TRUE(editor.matchesPicture(pictureName(page, scale), 1));
        }
    }
}

// The panes over the pages, each alone over the first page: the preset browser on the factory library
// (a click on the name field), the tags of the current preset (the Tags button), the save dialog (Save)
// and the preferences (the gear).
TEST(ScreenshotsTest, TheOverlaysAtBothScalesMatchTheirReferences)
{
    if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder";
    for (const float scale : {1.0f, 2.0f})
    {
        const std::string suffix = scale == 1.0f ? "-x1" : "-x2";
        EditorFixture editor;
        ProductLibrary library(editor);
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, scale);
        library.waitForDatabase();
        auto away = [&]
        {
            editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
            editor.tick(12);
        };
        auto clickOn = [&](const char* name)
        {
            const ZQ_Rect b = editor.findControl(name)->getBounds();
            editor.advanceClock(1000);
            editor.click(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
            away();
        };
        clickOn("Info");
        EXPECT_TRUE(editor.matchesPicture("zof2-browser" + suffix, 1));
        clickOn("Info");
        ZQ_ViewControl* tags = editor.findControl("TagPane");
        ASSERT_NE(tags, nullptr);
        clickOn("TagsButton");
        EXPECT_TRUE(tags->isVisible()) << "the Tags button beside Save shows them";
        EXPECT_TRUE(editor.matchesPicture("zof2-tags" + suffix, 1));
        clickOn("TagPaneClose");
        EXPECT_FALSE(tags->isVisible());
        clickOn("Save");
        ASSERT_NE(editor.getViewMan().getDialog(), nullptr);
        EXPECT_TRUE(editor.matchesPicture("zof2-saver" + suffix, 1));
        editor.key(escapeKey);
        away();
        EXPECT_EQ(editor.getViewMan().getDialog(), nullptr);
        clickOn("PrefsButton");
        EXPECT_TRUE(editor.matchesPicture("zof2-preferences" + suffix, 1));
        clickOn("preferencesClose");
    }
}

// Under xvfb-run: the ctest entry ScreenshotsX11Test runs it in a virtual X server of its own.
TEST(ScreenshotsX11Test, TheX11ChildWindowShowsTheOffscreenPixelsOnEveryPage)
{
    if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: the test runs under xvfb-run";
    if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder";
    for (const float scale : {1.0f, 2.0f})
    {
        std::vector<EditorPicture> offscreen(pageCount);
        {
            EditorFixture editor;
            ProductEditor::open(editor);
            ProductEditor::startUp(editor, scale);
            for (int32_t page = 0; page < pageCount; ++page)
            {
                selectPage(editor, page);
                offscreen[size_t(page)] = offscreenPicture(editor);
            }
        }
        ZQ_X11Windows x11;
        // The offscreen editor has no pointer over it; neither may this one.
        x11.warpPointer(screenWidth - 1, screenHeight - 1);
        const uintptr_t top = x11.createTopLevel(ProductEditor::width, ProductEditor::height);
        {
            EditorFixture editor;
            ProductEditor::prepare(editor);
            editor.openIn(x11, top, ProductEditor::width, ProductEditor::height);
            const auto pump = [&x11] { x11.dispatchEvents(); };
            ProductEditor::startUp(editor, scale, pump);
            EditorPicture previous;
            for (int32_t page = 0; page < pageCount; ++page)
            {
                selectPage(editor, page, pump);
                x11.sync();
                EditorPicture shown;
                ASSERT_TRUE(x11.getSize(top, shown.width, shown.height));
                shown.pixels = x11.getImage(top, shown.width, shown.height);
                EXPECT_EQ(differingPixels(shown, offscreen[size_t(page)], pictureName(page, scale) + "-x11"),
                          0u)
                    << pageNames[page] << " at scale " << scale;
                EXPECT_NE(shown.pixels, previous.pixels) << "the window shows a new page";
                previous = std::move(shown);
            }
        }
        x11.destroyWindow(top);
    }
}
