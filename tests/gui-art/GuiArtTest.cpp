// The committed images are what the art tool writes, and are laid out as the editor's image loader
// reads them.
#include "GuiArt.h"

#include "support/BuildPaths.h"
#include "support/WrittenTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(GuiArtTest, TheToolWritesExactlyTheCommittedImagesByteForByte)
{
    const fs::path committed = fs::path(zqSourceDataDir()) / "Images";
    TemporaryFolder folder("zof2-gui-art");
    std::vector<std::string> written = writeGuiArt(folder.path);
    std::sort(written.begin(), written.end());
    ASSERT_EQ(filesBelow(committed), written)
        << "run zof2-gui-art data/ZOF2.data/Images and commit what it writes";
    for (const std::string& file : written)
        EXPECT_TRUE(bytesOf(folder.path / file) == bytesOf(committed / file))
            << file << " differs from the committed one";
}

// Graphics are found by the file name without ".png", cut to 30 characters; the Images folder's own
// folders are graphic paths, and a strip's frames are the files of a folder below "Animations" that
// show at the first frame's size.
TEST(GuiArtTest, EveryImageHasAGraphicNameOfItsOwnAndEveryStripFramesOfOneSize)
{
    std::set<std::string> names;
    std::map<std::string, std::pair<int32_t, int32_t>> stripSizes;
    for (const ArtImage& image : guiArtImages())
    {
        const fs::path file(image.file);
        EXPECT_EQ(file.extension(), ".png") << image.file;
        const std::string name = file.stem().string();
        EXPECT_LE(file.filename().string().size(), 30u) << image.file;
        EXPECT_TRUE(names.insert(name).second) << image.file << ": another image has its name";
        EXPECT_GT(image.width, 0) << image.file;
        EXPECT_GT(image.height, 0) << image.file;
        const fs::path folder = file.parent_path();
        if (folder.parent_path() == "Animations")
        {
            const auto [at, first] =
                stripSizes.emplace(folder.string(), std::pair{image.width, image.height});
            EXPECT_TRUE(first || at->second == std::pair(image.width, image.height))
                << image.file << " differs in size from the strip's other frames";
        }
        else
            EXPECT_TRUE(folder.parent_path().empty())
                << image.file << ": only strips lie deeper than a graphic path";
    }
}

// Drawn on a transparent canvas, an edge keeps its colour and only loses alpha: no dark fringe where
// the image is blended onto the editor.
TEST(GuiArtTest, AHalfCoveredPixelKeepsItsColourWithHalfTheAlpha)
{
    ArtCanvas canvas(4, 2);
    canvas.context().setColour(1.0f, 0.5f, 0.25f, 0.5f);
    canvas.context().fillRect({0, 0, 2, 2});
    canvas.context().setColour(1.0f, 1.0f, 1.0f, 1.0f);
    canvas.context().fillRect({2.25f, 0, 1.75f, 2}); // the device column 4 is half covered
    const std::vector<uint32_t> pixels = canvas.straightPixels();
    ASSERT_EQ(pixels.size(), 8u * 4u);
    auto near = [](uint32_t pixel, uint32_t expected)
    {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int32_t((pixel >> shift) & 0xFF) - int32_t((expected >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    EXPECT_TRUE(near(pixels[0], 0x80FF8040u)) << std::hex << pixels[0];
    EXPECT_TRUE(near(pixels[4], 0x80FFFFFFu)) << std::hex << pixels[4];
    EXPECT_TRUE(near(pixels[5], 0xFFFFFFFFu)) << std::hex << pixels[5];
    EXPECT_EQ(pixels[8 * 3 + 7] >> 24, 0xFFu);
}
