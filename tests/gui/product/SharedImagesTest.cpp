// Editors of one process, as a host shows two instances or reopens one: the installed images are decoded
// once for all of them, the later editors show what the first shows, and an image file changed on disk
// is decoded again.
#include "ProductEditor.h"
#include "gui/graphics/ZQ_AGG_PixelMapCache.h"
#include "gui/graphics/ZQ_Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<uint32_t> screenOf(EditorFixture& editor)
{
    const ZQ_Context& screen = *editor.getViewMan().getScreenContext();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < screen.getHeight(); ++y)
    {
        const uint32_t* row = screen.getPixels() + size_t(y) * size_t(screen.getStride());
        pixels.insert(pixels.end(), row, row + screen.getWidth());
    }
    return pixels;
}

// Every page as the user shows it, the pointer off the controls.
std::vector<std::vector<uint32_t>> pagesOf(EditorFixture& editor)
{
    std::vector<std::vector<uint32_t>> shown;
    for (int32_t page = 0; page < ProductEditor::pagesOf(editor)->getNumLayers(); ++page)
    {
        ProductEditor::showPage(editor, page);
        editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
        editor.tick(12);
        shown.push_back(screenOf(editor));
    }
    return shown;
}

// Images decoded while the editor opens and starts up at the scale.
int64_t decodesOpening(EditorFixture& editor, float scale)
{
    const int64_t before = ZQ_AGG_PixelMapCache::countDecodes();
    editor.open(ProductEditor::width, ProductEditor::height);
    ProductEditor::startUp(editor, scale);
    return ZQ_AGG_PixelMapCache::countDecodes() - before;
}
} // namespace

TEST(SharedImagesTest, EditorsOfOneProcessDecodeEachImageOnceAndAChangedFileAgain)
{
    if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder";
    for (const float scale : {1.0f, 2.0f})
    {
        EditorFixture first;
        ProductEditor::prepare(first);
        EXPECT_GT(decodesOpening(first, scale), 0) << "scale " << scale;
        const std::vector<std::vector<uint32_t>> shownFirst = pagesOf(first);
        first.close();
        {
            // Another instance's editor, on the same installed images.
            EditorFixture second;
            ProductEditor::prepare(second);
            second.imagesFolder = first.getDataFolder() / "Images";
            EXPECT_EQ(decodesOpening(second, scale), 0) << "scale " << scale;
            const std::vector<std::vector<uint32_t>> shownSecond = pagesOf(second);
            ASSERT_EQ(shownSecond.size(), shownFirst.size());
            for (size_t page = 0; page < shownFirst.size(); ++page)
                EXPECT_TRUE(shownSecond[page] == shownFirst[page]) << "page " << page << " at scale " << scale;
        }

        // The first editor opened again.
        EXPECT_EQ(decodesOpening(first, scale), 0) << "scale " << scale;
        const std::vector<uint32_t> before = screenOf(first);

        // One image the editor shows saved again by an art tool: the same pixels, a later time.
        first.close();
        const std::vector<std::string> shown = ProductEditor::graphicNames(ProductEditor::mainScript());
        std::filesystem::path saved;
        for (const auto& file : std::filesystem::recursive_directory_iterator(first.getDataFolder() / "Images"))
            if (file.path().extension() == ".png" &&
                std::find(shown.begin(), shown.end(), file.path().stem().string()) != shown.end())
                saved = file.path();
        ASSERT_FALSE(saved.empty());
        std::filesystem::last_write_time(saved, std::filesystem::last_write_time(saved) + std::chrono::seconds(2));
        EXPECT_EQ(decodesOpening(first, scale), 1) << saved << " at scale " << scale;
        EXPECT_TRUE(screenOf(first) == before) << "scale " << scale;
    }
}
