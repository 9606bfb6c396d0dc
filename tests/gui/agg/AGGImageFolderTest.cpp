#include "AGGViewManTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"
#include "platform/ZQ_PngFile.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
class AGGImageFolderTest : public AGGViewManTest
{
  protected:
    void SetUp() override
    {
        AGGViewManTest::SetUp();
        images = std::filesystem::temp_directory_path() /
                 ("zq-agg-images-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(images);
        std::filesystem::create_directories(images);
        ProcessDescription description{};
        std::strcpy(description.productName, "ZOF2");
        viewMan->setProcessDescription(description);
    }
    void TearDown() override
    {
        AGGViewManTest::TearDown();
        std::filesystem::remove_all(images);
    }
    void writeImage(const std::string& relative)
    {
        const std::filesystem::path file = images / relative;
        std::filesystem::create_directories(file.parent_path());
        const uint32_t pixels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0x80ffffffu};
        ASSERT_TRUE(writePng(file.string(), pixels, 2, 2, 2)) << file;
    }
    // Every top-level graphic by name, with its graphic path.
    std::map<std::string, int32_t> loaded() const
    {
        std::map<std::string, int32_t> found;
        for (ZQ_Tree* node = viewMan->getFirstGraphic(); node; node = node->getNext())
            if (auto* graphic = dynamic_cast<ZQ_Graphic*>(node)) found[graphic->getName()] = graphic->getPath();
        return found;
    }
    int32_t path(const char* name) const { return viewMan->findGraphicPath(name); }

    std::filesystem::path images;
};
} // namespace

TEST_F(AGGImageFolderTest, RootAndGraphicPathFoldersLoadAndOnlyTheProductsSubfolder)
{
    writeImage("top.png");
    writeImage("x.png");
    writeImage("Controls/knob.png");
    writeImage("Controls/ZOF2/own.png");
    writeImage("Controls/Other/foreign.png");
    writeImage("Controls/Other/deeper/again.png");
    writeImage("Panes/back.png");
    std::ofstream(images / "notes.txt") << "not an image";
    std::ofstream(images / ".png") << "no name";
    viewMan->loadGraphicsFromFolder(images, 0);

    const std::map<std::string, int32_t> expected = {
        {"top", 0},
        {"x", 0},
        {"knob", path("Controls")},
        // The product's folder takes the index of its own name, which is no graphic path.
        {"own", 0},
        {"again", 0},
        {"back", path("Panes")},
    };
    EXPECT_EQ(loaded(), expected);
    EXPECT_NE(dynamic_cast<ZQ_AGG_Graphic*>(viewMan->findGraphic("knob", 0)), nullptr);
}

TEST_F(AGGImageFolderTest, EachSubfolderOfAnimationsAndStickersIsOneFrameStrip)
{
    for (const char* frame : {"Animations/A/a1.png", "Animations/A/a2.png", "Animations/A/a3.png",
                              "Animations/B/b1.png", "Animations/B/b2.png", "Stickers/S/s1.png",
                              "Animations/loose.png"})
        writeImage(frame);
    viewMan->loadGraphicsFromFolder(images, 2);

    struct Strip
    {
        const char* name;
        const char* folder;
        int32_t frames;
        const char* first;
    } strips[] = {{"A", "Animations", 3, "a1"}, {"B", "Animations", 2, "b1"}, {"S", "Stickers", 1, "s1"}};
    for (const Strip& s : strips)
    {
        auto* strip = dynamic_cast<ZQ_MultiFrameGraphic*>(viewMan->findGraphic(s.name, 2));
        ASSERT_NE(strip, nullptr) << s.name;
        EXPECT_EQ(strip->getFrameCount(), s.frames) << s.name;
        char name[32] = {};
        strip->getFrameName(0, name);
        EXPECT_STREQ(name, s.first);
        EXPECT_EQ(strip->getPath(), path(s.folder)) << s.name;
    }
    EXPECT_EQ(loaded(), (std::map<std::string, int32_t>{{"A", path("Animations")},
                                                        {"B", path("Animations")},
                                                        {"S", path("Stickers")},
                                                        {"loose", path("Animations")}}));
}

TEST_F(AGGImageFolderTest, AnEmptyFolderMeansTheImagesPathAndAMissingOneLoadsNothing)
{
    writeImage("top.png");
    viewMan->loadGraphicsFromFolder({}, 0);
    EXPECT_TRUE(loaded().empty()) << "no Images path set";
    viewMan->loadGraphicsFromFolder(images / "missing", 0);
    EXPECT_TRUE(loaded().empty());
    viewMan->setPath(ZQ_ViewMan::pathImages, images);
    viewMan->loadGraphicsFromFolder({}, 0);
    EXPECT_EQ(loaded(), (std::map<std::string, int32_t>{{"top", 0}}));
}
