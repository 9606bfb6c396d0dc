#include "ImageTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "gui/graphics/ZQ_AGG_PixelMapCache.h"
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every case starts and ends with an empty cache.
class PngImageTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0); }
    void TearDown() override { EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0); }

    std::unique_ptr<ZQ_AGG_Graphic> graphicOf(const std::filesystem::path& file, ZQ_GuiOwner* of = nullptr)
    {
        return std::make_unique<ZQ_AGG_Graphic>(of, file, file.filename().string().c_str(), 0);
    }

    ImageOwner owner;
};

// Four pixels: opaque red, half-transparent green, transparent blue, opaque grey.
const std::vector<uint8_t> quad = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 128, 128, 128, 255};

std::vector<uint8_t> bytesOf(const ZQ_AGG_Graphic& graphic)
{
    const ZQ_AGG_PixelMap* image = graphic.getPixelMap();
    if (!image) return {};
    return {image->buf(), image->buf() + size_t(image->stride()) * size_t(image->height())};
}

// The expected pixel map bytes (B, G, R, A) of RGBA samples.
std::vector<uint8_t> bgraOf(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        out[i] = rgba[i + 2];
        out[i + 1] = rgba[i + 1];
        out[i + 2] = rgba[i];
        out[i + 3] = rgba[i + 3];
    }
    return out;
}

std::filesystem::path writeFixture(const std::string& stem, const PngLayout& layout,
                                   const std::vector<std::vector<uint8_t>>& rows)
{
    const std::filesystem::path file = fixtureFolder() / uniqueFixtureName(stem);
    EXPECT_TRUE(writeLayoutPng(file, layout, rows)) << stem;
    return file;
}
} // namespace

TEST_F(PngImageTest, DecodesToStraightBlueGreenRedAlphaAndTakesTheImageSize)
{
    auto graphic = graphicOf(writeRgbaFixture("quad", 2, 2, quad), &owner);
    EXPECT_FALSE(graphic->isLoaded());
    EXPECT_EQ(graphic->getWidth(), 2.0f); // asking loads
    EXPECT_TRUE(graphic->isLoaded());
    EXPECT_EQ(graphic->getHeight(), 2.0f);
    EXPECT_EQ(bytesOf(*graphic), bgraOf(quad));
    EXPECT_TRUE(graphic->hasAlpha());
    EXPECT_EQ(graphic->getPixelMap()->stride(), 8);
    EXPECT_FALSE(graphic->ensureLoaded());
    EXPECT_EQ(graphic->getKind(), ZQ_Graphic::kindImage);
}

TEST_F(PngImageTest, TheFirstUserOfAnUnloadedImageQueuesItForTheImageLoader)
{
    const std::filesystem::path file = writeRgbaFixture("queued", 1, 1, {1, 2, 3, 255});
    auto waiting = graphicOf(file, &owner);
    auto loaded = graphicOf(file, &owner);
    auto alone = graphicOf(file);
    loaded->load();
    for (ZQ_AGG_Graphic* graphic : {waiting.get(), loaded.get(), alone.get()})
    {
        graphic->retain(nullptr, 0);
        graphic->retain(nullptr, 1);
    }
    EXPECT_EQ(owner.work, (std::vector<ZQ_Graphic*>{waiting.get()}));
    EXPECT_EQ(waiting->getUseCount(), 2);
}

TEST_F(PngImageTest, GraphicsOfOneFileShareOnePixelMapUntilTheLastLetsGo)
{
    const std::filesystem::path file = writeRgbaFixture("shared", 2, 2, quad);
    auto first = graphicOf(file);
    auto second = graphicOf(file);
    first->load();
    second->load();
    ASSERT_NE(first->getPixelMap(), nullptr);
    EXPECT_EQ(first->getPixelMap(), second->getPixelMap());
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 1);
    const ZQ_AGG_PixelMap* shared = first->getPixelMap();
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countReferences(shared), 2);
    first->releaseImage();
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(second->getPixelMap(), shared);
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countReferences(shared), 1);
    EXPECT_EQ(bytesOf(*second), bgraOf(quad));
    second->releaseImage();
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0);
    second->releaseImage(); // nothing left to drop
}

TEST_F(PngImageTest, LongPathsThatShareTheirStartKeepTheirOwnImages)
{
    const std::filesystem::path base = fixtureFolder() / std::string(200, 'a') / std::string(200, 'b') /
                                       std::string(150, 'c');
    std::vector<std::unique_ptr<ZQ_AGG_Graphic>> graphics;
    for (const char* last : {"x", "y"})
    {
        const std::filesystem::path folder = base / (std::string(60, last[0]));
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "same.png";
        const std::vector<uint8_t> pixel = {uint8_t(last[0]), 0, 0, 255};
        const std::filesystem::path written = writeRgbaFixture("long", 1, 1, pixel);
        std::filesystem::rename(written, file);
        ASSERT_GT(file.string().size(), 600u);
        graphics.push_back(graphicOf(file));
        graphics.back()->load();
    }
    EXPECT_NE(graphics[0]->getPixelMap(), graphics[1]->getPixelMap());
    EXPECT_EQ(bytesOf(*graphics[0])[2], 'x');
    EXPECT_EQ(bytesOf(*graphics[1])[2], 'y');
    graphics.clear();
    std::filesystem::remove_all(fixtureFolder() / std::string(200, 'a'));
}

TEST_F(PngImageTest, PaletteTransparencyBecomesAlphaAndOpaqueImagesCopy)
{
    PngLayout layout;
    layout.width = 3;
    layout.colourType = PNG_COLOR_TYPE_PALETTE;
    layout.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    layout.transparency = {255, 0, 100};
    auto palette = graphicOf(writeFixture("palette", layout, {{0, 1, 2}}));
    palette->load();
    EXPECT_TRUE(palette->hasAlpha());
    EXPECT_EQ(bytesOf(*palette), (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 100}));

    layout.transparency.clear();
    auto opaque = graphicOf(writeFixture("palette-opaque", layout, {{2, 1, 0}}));
    opaque->load();
    EXPECT_FALSE(opaque->hasAlpha());
    EXPECT_EQ(bytesOf(*opaque), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
}

TEST_F(PngImageTest, EditModeGivesOpaqueImagesAlpha)
{
    const std::filesystem::path file = writeRgbaFixture("opaque", 1, 1, {9, 8, 7, 255});
    owner.editMode = true;
    auto graphic = graphicOf(file, &owner);
    startLogCapture();
    graphic->load();
    EXPECT_TRUE(graphic->hasAlpha());
    const std::string log = capturedLog();
    EXPECT_NE(log.find("overriding Alpha - " + file.filename().string() + "\n"), std::string::npos) << log;
    // A graphic sharing the cached image is overridden as well.
    auto second = graphicOf(file, &owner);
    second->load();
    EXPECT_TRUE(second->hasAlpha());
    owner.editMode = false;
    auto outside = graphicOf(file, &owner);
    outside->load();
    EXPECT_FALSE(outside->hasAlpha());
}

TEST_F(PngImageTest, TheGammaPreferencePicksTheScreenGamma)
{
    struct Case
    {
        int32_t index;
        double gamma;
    } cases[] = {{0, 2.6}, {1, 2.4}, {2, 2.2}, {3, 2.05}, {4, 1.9}, {5, 2.2}, {-1, 2.2}};
    for (const Case& c : cases)
    {
        owner.gammaIndex = c.index;
        EXPECT_EQ(ZQ_AGG_Graphic(&owner, "", "x.png", 0).getScreenGamma(), c.gamma) << c.index;
    }
    EXPECT_EQ(ZQ_AGG_Graphic(nullptr, "", "x.png", 0).getScreenGamma(), 2.2);
}

TEST_F(PngImageTest, FileGammaIsCorrectedToTheScreenGamma)
{
    // The decoded grey 128 of a file: out = 255 * (128 / 255) ^ (1 / (file gamma * screen gamma)).
    auto expected = [](double fileGamma, double screenGamma)
    { return std::lround(255.0 * std::pow(128.0 / 255.0, 1.0 / (fileGamma * screenGamma))); };
    struct Case
    {
        const char* label;
        std::optional<double> gAMA;
        bool sRGB;
        int32_t index;
        long grey;
    } cases[] = {
        // sRGB, or no colour chunk, is 0.45455 and at index 2 (2.2) the product is 1: unchanged.
        {"sRGB neutral", {}, true, 2, 128},
        {"none neutral", {}, false, 2, 128},
        {"sRGB brighter", {}, true, 0, expected(0.45455, 2.6)},
        {"none darker", {}, false, 4, expected(0.45455, 1.9)},
        {"linear file", 1.0, false, 2, expected(1.0, 2.2)},
    };
    for (const Case& c : cases)
    {
        owner.gammaIndex = c.index;
        auto graphic = graphicOf(writeRgbaFixture("gamma", 1, 1, {128, 128, 128, 255}, c.gAMA, c.sRGB), &owner);
        graphic->load();
        const std::vector<uint8_t> bytes = bytesOf(*graphic);
        ASSERT_EQ(bytes.size(), 4u) << c.label;
        EXPECT_NEAR(bytes[1], c.grey, 1) << c.label;
        EXPECT_EQ(bytes[3], 255) << c.label;
    }
}

TEST_F(PngImageTest, GreyLowBitWideAndInterlacedFilesGiveTheBytesOfTheirRGBATwins)
{
    // A 9 x 3 picture (odd sizes exercise the interlace passes and the bit packing).
    const int32_t width = 9, height = 3;
    auto grey = [](int32_t x, int32_t y) { return uint8_t((x * 28 + y * 40) & 0xFF); };
    auto on = [](int32_t x, int32_t y) { return (x + y) % 3 == 0; };
    auto twinOf = [&](auto channel)
    {
        std::vector<uint8_t> rgba;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const auto [r, g, b, a] = channel(x, y);
                rgba.insert(rgba.end(), {r, g, b, a});
            }
        return bgraOf(rgba);
    };
    auto rowsOf = [&](auto sample)
    {
        std::vector<std::vector<uint8_t>> rows{size_t(height)};
        for (int32_t y = 0; y < height; ++y)
            sample(rows[size_t(y)], y);
        return rows;
    };
    struct Case
    {
        const char* label;
        PngLayout layout;
        std::vector<std::vector<uint8_t>> rows;
        std::vector<uint8_t> twin;
    };
    auto layoutOf = [&](int32_t colourType, int32_t bitDepth, bool interlaced)
    {
        PngLayout layout;
        layout.width = width;
        layout.height = height;
        layout.colourType = colourType;
        layout.bitDepth = bitDepth;
        layout.interlaced = interlaced;
        return layout;
    };
    auto rgbaSample = [&](int32_t x, int32_t y)
    { return std::array<uint8_t, 4>{grey(x, y), uint8_t(255 - grey(x, y)), uint8_t(x * 20), uint8_t(100 + y * 60)}; };
    const std::vector<Case> cases = {
        {"grey", layoutOf(PNG_COLOR_TYPE_GRAY, 8, false),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             for (int32_t x = 0; x < width; ++x) row.push_back(grey(x, y));
         }),
         twinOf([&](int32_t x, int32_t y) { return std::array<uint8_t, 4>{grey(x, y), grey(x, y), grey(x, y), 255}; })},
        {"grey with alpha", layoutOf(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             for (int32_t x = 0; x < width; ++x) row.insert(row.end(), {grey(x, y), uint8_t(x * 30)});
         }),
         twinOf([&](int32_t x, int32_t y)
                { return std::array<uint8_t, 4>{grey(x, y), grey(x, y), grey(x, y), uint8_t(x * 30)}; })},
        {"1-bit grey", layoutOf(PNG_COLOR_TYPE_GRAY, 1, false),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             row.assign(2, 0);
             for (int32_t x = 0; x < width; ++x)
                 if (on(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
         }),
         twinOf([&](int32_t x, int32_t y) {
             const uint8_t v = on(x, y) ? 255 : 0;
             return std::array<uint8_t, 4>{v, v, v, 255};
         })},
        {"16-bit RGBA", layoutOf(PNG_COLOR_TYPE_RGB_ALPHA, 16, false),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             for (int32_t x = 0; x < width; ++x)
                 for (uint8_t v : rgbaSample(x, y))
                     row.insert(row.end(), {v, v}); // v * 257
         }),
         twinOf(rgbaSample)},
        {"16-bit grey", layoutOf(PNG_COLOR_TYPE_GRAY, 16, false),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             for (int32_t x = 0; x < width; ++x) row.insert(row.end(), {grey(x, y), grey(x, y)});
         }),
         twinOf([&](int32_t x, int32_t y) { return std::array<uint8_t, 4>{grey(x, y), grey(x, y), grey(x, y), 255}; })},
        {"interlaced RGBA", layoutOf(PNG_COLOR_TYPE_RGB_ALPHA, 8, true),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             for (int32_t x = 0; x < width; ++x)
                 for (uint8_t v : rgbaSample(x, y)) row.push_back(v);
         }),
         twinOf(rgbaSample)},
        {"interlaced RGB", layoutOf(PNG_COLOR_TYPE_RGB, 8, true),
         rowsOf([&](std::vector<uint8_t>& row, int32_t y) {
             for (int32_t x = 0; x < width; ++x) row.insert(row.end(), {grey(x, y), uint8_t(x), uint8_t(y)});
         }),
         twinOf([&](int32_t x, int32_t y)
                { return std::array<uint8_t, 4>{grey(x, y), uint8_t(x), uint8_t(y), 255}; })},
    };
    for (const Case& c : cases)
    {
        auto graphic = graphicOf(writeFixture("layout", c.layout, c.rows));
        EXPECT_FALSE(graphic->ensureLoaded()) << c.label;
        EXPECT_EQ(bytesOf(*graphic), c.twin) << c.label;
        // The RGBA twin file itself decodes to the same bytes.
        auto twin = graphicOf(writeRgbaFixture("twin", width, height, bgraOf(c.twin)));
        twin->load();
        EXPECT_EQ(bytesOf(*twin), bytesOf(*graphic)) << c.label;
    }
}

TEST_F(PngImageTest, MissingAndBrokenFilesAreLoggedKeepTheirSizeAndMakeNoEntry)
{
    const std::filesystem::path missing = fixtureFolder() / "missing.png";
    auto absent = graphicOf(missing);
    startLogCapture();
    EXPECT_TRUE(absent->ensureLoaded());
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Can't open '" + missing.string() + "'"), std::string::npos) << log;
    EXPECT_TRUE(absent->hasLoadFailed());
    EXPECT_EQ(absent->getWidth(), 256.0f);
    EXPECT_EQ(absent->getHeight(), 256.0f);
    EXPECT_FALSE(absent->isLoaded());
    // Drawing remembers the failure: it neither reads nor logs again, and draws nothing.
    ZQ_AGG_Context context(8, 8);
    startLogCapture();
    absent->drawSimple(context, {0, 0, 8, 8}, 0.0f);
    EXPECT_EQ(capturedLog().find("Can't open"), std::string::npos);
    EXPECT_EQ(context.getPixels()[0], 0u);
    // A reload forgets it: the next draw tries once more.
    absent->reload(false);
    startLogCapture();
    absent->drawSimple(context, {0, 0, 8, 8}, 0.0f);
    absent->drawSimple(context, {0, 0, 8, 8}, 0.0f);
    const std::string again = capturedLog();
    EXPECT_NE(again.find("Can't open"), std::string::npos);
    EXPECT_EQ(again.find("Can't open", again.find("Can't open") + 1), std::string::npos);

    struct Case
    {
        const char* label;
        size_t keep; // bytes of a good file
        std::string tail;
    } cases[] = {{"truncated", 60, ""}, {"header only", 8, ""}, {"not a PNG", 0, "GIF89a and more"}};
    const std::filesystem::path good = writeRgbaFixture("good", 8, 8, std::vector<uint8_t>(256, 77));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases)
    {
        const std::filesystem::path broken = fixtureFolder() / uniqueFixtureName("broken");
        std::ofstream(broken, std::ios::binary) << bytes.substr(0, c.keep) << c.tail;
        auto graphic = graphicOf(broken);
        startLogCapture();
        EXPECT_TRUE(graphic->ensureLoaded()) << c.label;
        const std::string log = capturedLog();
        EXPECT_NE(log.find("problem reading '" + broken.string() + "'"), std::string::npos) << c.label << log;
        EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0) << c.label;
        EXPECT_EQ(graphic->getWidth(), 256.0f) << c.label;
    }
}

TEST_F(PngImageTest, ImagesOfMoreThan8192PixelsASideAreRefusedBeforeTheirMemoryIsTaken)
{
    // 69 bytes that declare 30000 x 30000.
    const std::filesystem::path bomb = std::filesystem::path(ZQ_TEST_DATA_DIR) / "hostile" / "huge-30000.png";
    struct Case
    {
        std::filesystem::path file;
        const char* size;
    } refused[] = {{bomb, "30000 x 30000"},
                   {writeRgbaFixture("wide", 8193, 1, std::vector<uint8_t>(8193 * 4, 9)), "8193 x 1"},
                   {writeRgbaFixture("tall", 1, 8193, std::vector<uint8_t>(8193 * 4, 9)), "1 x 8193"}};
    for (const Case& c : refused)
    {
        auto graphic = graphicOf(c.file);
        startLogCapture();
        EXPECT_TRUE(graphic->ensureLoaded()) << c.size;
        const std::string log = capturedLog();
        EXPECT_NE(log.find("'" + c.file.string() + "' is " + c.size + " pixels, more than 8192 a side"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(graphic->hasLoadFailed()) << c.size;
        EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0) << c.size;
        // The refusal is remembered: the draws and size queries that follow read the file no more.
        ZQ_AGG_Context context(8, 8);
        startLogCapture();
        for (int draw = 0; draw < 30; ++draw)
        {
            graphic->draw(context, {0, 0, 8, 8}, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
            EXPECT_EQ(graphic->getWidth(), 256.0f);
        }
        EXPECT_EQ(capturedLog().find("pixels, more than"), std::string::npos) << c.size;
    }
    auto widest = graphicOf(writeRgbaFixture("widest", 8192, 1, std::vector<uint8_t>(8192 * 4, 9)));
    EXPECT_EQ(widest->getWidth(), 8192.0f);
    EXPECT_TRUE(widest->isLoaded());
    widest->releaseImage();
}

TEST_F(PngImageTest, GraphicsAreNamedAfterTheirFileName)
{
    struct Case
    {
        std::string file;
        std::string name;
    } cases[] = {
        {"abcd.png", "abcd"},
        {std::string(26, 'k') + ".png", std::string(26, 'k')},     // 30 characters
        {std::string(27, 'k') + ".png", std::string(27, 'k') + ".pn"}, // 31: the first 30
        {std::string(36, 'm') + ".png", std::string(30, 'm')},     // 40
        {"a.pn", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        ZQ_AGG_Graphic graphic(nullptr, "/images/" + c.file, c.file.c_str(), 0);
        EXPECT_EQ(graphic.getName(), c.name) << c.file;
        EXPECT_EQ(graphic.getFileName(), c.file) << c.file;
    }
}

TEST_F(PngImageTest, SixteenWidthsGetScaledCopiesAndTheSeventeenthIsDrawnDirectly)
{
    const std::filesystem::path file = writeRgbaFixture("widths", 4, 2, std::vector<uint8_t>(32, 200));
    auto graphic = graphicOf(file, &owner);
    graphic->setName("widths");
    ZQ_AGG_Context context(64, 64);
    for (int32_t round = 0; round < 2; ++round)
    {
        for (int32_t w = 5; w < 5 + 17; ++w)
        {
            startLogCapture();
            graphic->drawSimple(context, {0, 0, float(w), 2}, 0.0f);
            const bool logged = capturedLog().find("no cache for widths") != std::string::npos;
            EXPECT_EQ(logged, w == 21) << "width " << w << " round " << round;
        }
        EXPECT_EQ(owner.contextsMade, 16) << "round " << round; // the copies are made once
    }
    // The image's own width needs no copy.
    graphic->drawSimple(context, {0, 0, 4, 2}, 0.0f);
    // The view's initialisation drops the copies: the next draw makes one again.
    graphic->receiveMessage(nullptr, ZQ_Message_ViewInitialized, 0, nullptr);
    graphic->drawSimple(context, {0, 0, 21, 2}, 0.0f);
    EXPECT_EQ(owner.contextsMade, 17);
    // Without contexts to draw into it draws directly (at a width the cache has no copy of).
    owner.refuseContexts = true;
    graphic->receiveMessage(nullptr, ZQ_Message_ViewInitialized, 0, nullptr);
    startLogCapture();
    graphic->drawSimple(context, {0, 0, 30, 2}, 0.0f);
    EXPECT_NE(capturedLog().find("no cache for widths"), std::string::npos);
}

TEST_F(PngImageTest, ReloadDecodesAgainForANewGammaAndTellsTheControls)
{
    ControlListener listener(&owner.host);
    const std::filesystem::path file = writeRgbaFixture("reload", 1, 1, {128, 128, 128, 255});
    auto graphic = graphicOf(file, &owner);
    owner.addGraphic(graphic.get());
    auto* unloaded = new ZQ_AGG_Graphic(&owner, fixtureFolder() / "gone.png", "gone.png", 0);
    graphic->addSibling(unloaded);
    // Nothing loaded: nothing to read again.
    EXPECT_FALSE(graphic->reload(true));
    EXPECT_TRUE(listener.changed.empty());

    graphic->load();
    EXPECT_EQ(bytesOf(*graphic)[0], 128);
    owner.gammaIndex = 0;
    EXPECT_FALSE(graphic->reload(false));
    EXPECT_GT(bytesOf(*graphic)[0], 128);
    EXPECT_EQ(listener.changed, (std::vector<void*>{graphic.get()}));
    EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 1);

    // A loaded sibling whose file went fails its reload.
    std::filesystem::copy_file(file, fixtureFolder() / "gone.png");
    unloaded->load();
    std::filesystem::remove(fixtureFolder() / "gone.png");
    EXPECT_TRUE(graphic->reload(true));
    EXPECT_FALSE(unloaded->isLoaded());
    EXPECT_TRUE(graphic->isLoaded());
}

TEST_F(PngImageTest, DrawingTurnedOrFadedResamplesStraightDrawingCopies)
{
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    auto graphic = graphicOf(writeRgbaFixture("white", 4, 4, pixels), &owner);
    ZQ_AGG_Context straight(8, 8);
    graphic->draw(straight, {2, 2, 4, 4}, 0.3f, 0.0f, 1.0f, nullptr, nullptr);
    EXPECT_EQ(straight.getPixels()[2 * 8 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(straight.getPixels()[1 * 8 + 1], 0u);
    // Turned by 45 degrees the square's corner pixel is left out.
    ZQ_AGG_Context turned(8, 8);
    graphic->draw(turned, {2, 2, 4, 4}, 0.3f, 45.0f, 1.0f, nullptr, nullptr);
    EXPECT_NE(turned.getPixels()[2 * 8 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(owner.contextsMade, 0);
}

TEST_F(PngImageTest, AFileIsDecodedOncePerGammaForEveryLaterGraphicUntilItChanges)
{
    const std::filesystem::path file = writeRgbaFixture("kept", 2, 2, quad);
    auto decodesFor = [](ZQ_AGG_Graphic& graphic)
    {
        const int64_t before = ZQ_AGG_PixelMapCache::countDecodes();
        graphic.load();
        return ZQ_AGG_PixelMapCache::countDecodes() - before;
    };
    auto first = graphicOf(file, &owner);
    EXPECT_EQ(decodesFor(*first), 1);
    // The last graphic lets go, as when the only editor closes; the next editor's graphic finds it.
    first->releaseImage();
    auto reopened = graphicOf(file, &owner);
    EXPECT_EQ(decodesFor(*reopened), 0);
    EXPECT_EQ(bytesOf(*reopened), bgraOf(quad));
    ImageOwner brighter;
    brighter.gammaIndex = 0;
    auto otherGamma = graphicOf(file, &brighter);
    EXPECT_EQ(decodesFor(*otherGamma), 1);
    EXPECT_NE(bytesOf(*otherGamma), bytesOf(*reopened));
    otherGamma->releaseImage();
    reopened->releaseImage();

    // The file rewritten: other pixels with a later time, or another size with the same time.
    const std::vector<uint8_t> grey(16, 77);
    struct Case
    {
        const char* change;
        std::filesystem::path with;
        std::chrono::seconds later;
        std::vector<uint8_t> bytes;
    } changes[] = {{"other pixels", writeRgbaFixture("grey", 2, 2, grey), std::chrono::seconds(1), bgraOf(grey)},
                   {"another size", writeRgbaFixture("wider", 4, 1, quad), std::chrono::seconds(0), bgraOf(quad)}};
    for (const Case& c : changes)
    {
        const auto modified = std::filesystem::last_write_time(file);
        std::filesystem::copy_file(c.with, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(file, modified + c.later);
        auto changed = graphicOf(file, &owner);
        EXPECT_EQ(decodesFor(*changed), 1) << c.change;
        EXPECT_EQ(bytesOf(*changed), c.bytes) << c.change;
        changed->releaseImage();
    }
}

TEST_F(PngImageTest, GraphicsOfOneImageShareTheCopiesDrawnAtOtherWidths)
{
    std::vector<uint8_t> opaque;
    for (int32_t i = 0; i < 8; ++i)
        opaque.insert(opaque.end(), {uint8_t(30 * i), 90, 200, 255});
    const std::filesystem::path file = writeRgbaFixture("copies", 4, 2, opaque);
    ImageOwner otherEditor;
    auto first = graphicOf(file, &owner);
    auto second = graphicOf(file, &otherEditor);
    ZQ_AGG_Context drawnFirst(16, 16);
    ZQ_AGG_Context drawnSecond(16, 16);
    first->drawSimple(drawnFirst, {0, 0, 7, 3}, 0.0f);
    second->drawSimple(drawnSecond, {0, 0, 7, 3}, 0.0f);
    EXPECT_EQ(owner.contextsMade, 1);
    EXPECT_EQ(otherEditor.contextsMade, 0);
    EXPECT_TRUE(std::equal(drawnFirst.getPixels(), drawnFirst.getPixels() + 16 * 16, drawnSecond.getPixels()));
    // A copy drawn without blending is not one drawn with it: in edit mode opaque images blend.
    ImageOwner editing;
    editing.editMode = true;
    auto blended = graphicOf(file, &editing);
    blended->drawSimple(drawnSecond, {0, 0, 7, 3}, 0.0f);
    EXPECT_EQ(editing.contextsMade, 1);
}
