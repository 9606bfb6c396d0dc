#include "gui/controls/ZQ_View_Sticker.h"

#include "ViewsTestSupport.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "support/CapturedLog.h"
#include "support/RecordingAddressOpener.h"
#include "support/TestContext.h"
#include "support/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The pane "Board" at (50, 50), 200 x 100, inside "Main".
const char* const boardScript =
    "CONTROL type='Pane' name='Board' bounds='50.00 50.00 200.00 100.00' parent='Main' layerMask='ffffffff'\n";

// Records the texts a control draws.
class TextRecorder : public TestContext
{
  public:
    struct Call
    {
        std::string text;
        ZQ_Rect rectangle;
        float lineHeight; // 0 for one line
    };
    void drawText(const char* text, const ZQ_Rect& rectangle, int32_t, int32_t) override
    {
        calls.push_back({text, rectangle, 0.0f});
    }
    float drawTextBlock(const char* text, const ZQ_Rect& rectangle, int32_t, float lineHeight) override
    {
        calls.push_back({text, rectangle, lineHeight});
        return 0.0f;
    }
    std::vector<Call> calls;
};

class StickerTest : public testing::Test
{
  protected:
    void openWith(const std::vector<std::string>& images = {})
    {
        for (const std::string& image : images)
            editor.writeImage(image, 8, 8, 0xFF00FF00u);
        ViewsTest::open(editor, boardScript, 300, 200);
    }
    // A sticker in the board at the parent-relative place, out of edit mode and on the timer chain.
    ZQ_View_Sticker* addSticker(ZQ_Rect place = {10, 10, 40, 20})
    {
        auto* sticker = new ZQ_View_Sticker(&editor.getViewMan(), place);
        editor.findControl("Board")->addChildControl(sticker, ZQ_ViewControl::allLayers, true);
        sticker->setEditMode(false);
        editor.getViewMan().rebuildTimerControlList();
        return sticker;
    }
    void connect(ZQ_View_Sticker* sticker, const char* port, const char* key)
    {
        sticker->connectParameter(port, "Kinds", key, nullptr);
    }
    std::string text(const char* key) { return static_cast<const char*>(editor.data("Kinds", key)); }
    // A file that is named as a PNG and is none.
    void writeBroken(const std::string& relative)
    {
        const std::filesystem::path file = editor.getDataFolder() / "Images" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "no image";
    }

    EditorFixture editor{EditorFixture::Product::Kinds};
};
} // namespace

TEST_F(StickerTest, AShortTextIsEditedWithinItsParametersSizeAndSentWhenTheInputEnds)
{
    openWith();
    ZQ_View_Sticker* sticker = addSticker();
    connect(sticker, "Text", "Txt16");
    sticker->setProperty("textEditable", 0, "YES");
    EXPECT_FALSE(sticker->isLongText());
    editor.doubleClick(70, 70);
    ASSERT_EQ(editor.getViewMan().getTextInputTarget(), sticker);
    editor.type("abcdefghijklmnopqrstuvwxyz");
    editor.key(vkReturn);
    EXPECT_EQ(text("Txt16"), "abcdefghijklmno");
    EXPECT_STREQ(sticker->getText(), "abcdefghijklmno");
}

TEST_F(StickerTest, ALongTextIsEditedInItsOwnBufferAndDrawnAsABlock)
{
    openWith();
    ZQ_View_Sticker* sticker = addSticker();
    connect(sticker, "Text", "Txt256");
    sticker->setProperty("textEditable", 0, "YES");
    sticker->setProperty("displayTextSize", 0, "11");
    ASSERT_TRUE(sticker->isLongText());
    const std::string typed(100, 'w');
    editor.doubleClick(70, 70);
    editor.type(typed);
    editor.key(vkReturn);
    EXPECT_EQ(text("Txt256"), typed);

    TextRecorder recorder;
    sticker->draw(&recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].text, typed);
    EXPECT_EQ(recorder.calls[0].lineHeight, 16.0f) << "1.5 times the font size, whole";
}

TEST_F(StickerTest, ImageTitlesLoseTheirNumberPrefixAndExtension)
{
    for (const auto& [file, title] : std::vector<std::pair<const char*, const char*>>{
             {"02_Cat.png", "Cat"}, {"_Dog.png", "Dog"}, {"123.png", "123"}, {"1_2_x.png", "2_x"},
             {"a1_b.png", "a1_b"}, {"12_", "12_"}, {"noext", "noext"}})
        EXPECT_EQ(ZQ_View_Sticker::imageTitle(file), title) << file;

    openWith({"Stickers/Pets/02_Cat.png", "Stickers/Pets/_Dog.png", "Stickers/Pets/123.png"});
    ZQ_View_Sticker* sticker = addSticker();
    connect(sticker, "Sticker Image Name", "ImgNm");
    sticker->setProperty("graphics", 0, "Pets");
    ViewsTest::repaint(editor);
    editor.chooseInNextMenu({"Dog"});
    editor.click(70, 70, 2);
    EXPECT_EQ(text("ImgNm"), "_Dog.png");
    EXPECT_EQ(sticker->getImageIndex(), 2) << "frames in name order: 02_Cat, 123, _Dog";
}

TEST_F(StickerTest, TheWheelGoesToTheNextImageThatLoadsAndTurnsBackAtTheEnd)
{
    writeBroken("Stickers/Five/c.png");
    writeBroken("Stickers/Five/e.png");
    openWith({"Stickers/Five/a.png", "Stickers/Five/b.png", "Stickers/Five/d.png"});
    ZQ_View_Sticker* sticker = addSticker();
    connect(sticker, "Sticker Image Name", "ImgNm");
    sticker->setProperty("graphics", 0, "Five");
    ViewsTest::repaint(editor); // takes the image count
    struct Case
    {
        const char* start;
        int32_t steps;
        int32_t expected;
    };
    for (const Case& c : {Case{"b.png", 1, 3}, Case{"d.png", 1, 3}, Case{"e.png", 1, 4}, Case{"d.png", -1, 1},
                          Case{"a.png", -1, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.steps);
        sticker->setParameterValue(ZQ_View_Sticker::portImageName, c.start);
        editor.advanceClock(1000);
        editor.wheel(70, 70, c.steps);
        EXPECT_EQ(sticker->getImageIndex(), c.expected);
    }
    EXPECT_EQ(text("ImgNm"), "b.png") << "the last image the wheel chose";
}

TEST_F(StickerTest, TheTimerPlacesTheStickerAtItsStoredPositionInsideThePane)
{
    openWith();
    struct Case
    {
        float x, y;
        ZQ_Point expected;
    };
    for (const Case& c : {Case{-1, -1, {60, 60}}, Case{30, 20, {80, 70}}, Case{190, 20, {210, 70}},
                          Case{-20, 95, {50, 130}}})
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        editor.setValue("Kinds", "PosX", c.x);
        editor.setValue("Kinds", "PosY", c.y);
        ZQ_View_Sticker* sticker = addSticker();
        connect(sticker, "Sticker Position X", "PosX");
        connect(sticker, "Sticker Position Y", "PosY");
        editor.tick();
        EXPECT_TRUE(sticker->isPlaced());
        EXPECT_EQ(sticker->getBounds().x, c.expected.x);
        EXPECT_EQ(sticker->getBounds().y, c.expected.y);
        EXPECT_FALSE(sticker->isTimerActive());
        sticker->unlink();
        delete sticker;
        editor.getViewMan().rebuildTimerControlList();
    }
}

TEST_F(StickerTest, ADragStopsAtThePanesEdgeAndStoresThePlaceRelativeToIt)
{
    openWith();
    ZQ_View_Sticker* sticker = addSticker();
    connect(sticker, "Sticker Position X", "PosX");
    connect(sticker, "Sticker Position Y", "PosY");
    sticker->setProperty("movable", 0, "YES");
    editor.tick();
    ASSERT_TRUE(sticker->isVisible());
    editor.press(70, 70);
    editor.drag(290, 75);
    editor.release(290, 75);
    EXPECT_EQ(sticker->getBounds().x, 210.0f) << "the pane's right edge";
    EXPECT_EQ(sticker->getBounds().y, 65.0f);
    EXPECT_EQ(editor.value("Kinds", "PosX"), 160.0f);
    EXPECT_EQ(editor.value("Kinds", "PosY"), 15.0f);

    // A sticker that is not movable stays.
    sticker->setProperty("Movable", 0, "NO");
    editor.advanceClock(1000);
    editor.press(220, 70);
    editor.drag(100, 70);
    editor.release(100, 70);
    EXPECT_EQ(sticker->getBounds().x, 210.0f);
}

TEST_F(StickerTest, ABackgroundThatIsNoFrameStripShowsTheFallback)
{
    editor.writeImage("Controls/plain.png", 8, 8, 0xFFFF0000u);
    editor.writeImage("Controls/missing.png", 8, 8, 0xFF0000FFu);
    openWith();
    ZQ_View_Sticker* sticker = addSticker({10, 10, 40, 40});
    sticker->setProperty("graphics", 0, "plain");
    sticker->setProperty("graphics", 1, "missing");
    sticker->setText("");
    startLogCapture();
    ViewsTest::repaint(editor);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("that's totally the wrong graphic type (png)!"), std::string::npos) << log;
    EXPECT_TRUE(ViewsTest::near(ViewsTest::pixelAt(editor, 80, 80), 0xFF0000FFu));
}

TEST_F(StickerTest, ABackgroundWithFewerFramesCutsTheImageToItsLastAndStoresItsName)
{
    openWith({"Stickers/Many/a.png", "Stickers/Many/b.png", "Stickers/Many/c.png", "Stickers/Few/x.png",
              "Stickers/Few/y.png"});
    ZQ_View_Sticker* sticker = addSticker();
    connect(sticker, "Sticker Image Name", "ImgNm");
    sticker->setProperty("graphics", 0, "Many");
    sticker->setParameterValue(ZQ_View_Sticker::portImageName, "c.png");
    ViewsTest::repaint(editor);
    EXPECT_EQ(sticker->getImageIndex(), 2);
    sticker->setProperty("graphics", 0, "Few");
    ViewsTest::repaint(editor);
    EXPECT_EQ(sticker->getImageIndex(), 1);
    EXPECT_EQ(text("ImgNm"), "y.png");
}

TEST_F(StickerTest, OpenCustomFolderOpensOnlyAnExistingFolderBelowTheImages)
{
    openWith({"Stickers/Pets/cat.png", "Stickers/a..b/x.png"});
    RecordingAddressOpener opener;
    ZQ_View_Sticker* sticker = addSticker();
    sticker->setProperty("imageCustomizable", 0, "YES");
    for (const char* strip : {"Pets", "a..b"})
    {
        sticker->setProperty("graphics", 0, strip);
        editor.advanceClock(1000);
        editor.chooseInNextMenu({"Open custom folder.. "});
        editor.click(70, 70, 2);
    }
    ASSERT_EQ(opener.opened.size(), 1u) << "the folder whose name holds \"..\" is not opened";
    EXPECT_TRUE(std::filesystem::equivalent(opener.opened[0], editor.getDataFolder() / "Images" / "Stickers" / "Pets"))
        << opener.opened[0];
}

TEST_F(StickerTest, TheEditMenuTogglesItsSettingsAndTheScriptKeepsThem)
{
    openWith();
    ZQ_View_Sticker* sticker = addSticker();
    editor.getViewMan().setEditMode(true);
    for (const char* entry : {"text editable", "movable", "align right"})
    {
        editor.chooseInNextMenu({entry});
        sticker->buildEditMenu({70, 70}, true);
        editor.tick();
    }
    sticker->setProperty("textOffsetX", 0, "3");
    FILE* file = std::tmpfile();
    sticker->outputProperties(file);
    std::string written(size_t(std::ftell(file)), '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    const std::string name = sticker->getName();
    const std::string expected = "\nPROPERTY control='" + name + "' name='movable' id='0' value='YES'" +
                                 "\nPROPERTY control='" + name + "' name='textEditable' id='0' value='YES'" +
                                 "\nPROPERTY control='" + name + "' name='textOffsetX' id='0' value='3.000000'";
    EXPECT_EQ(written.rfind(expected, 0), 0u) << written;
    EXPECT_EQ(sticker->getFontAlignment(), 2);
}

TEST_F(StickerTest, AMovableStickerStaysHiddenUntilTheTimerHasPlacedIt)
{
    openWith();
    ZQ_View_Sticker* sticker = addSticker();
    ZQ_View_Sticker* fixed = addSticker({60, 10, 40, 20});
    for (ZQ_View_Sticker* s : {sticker, fixed})
    {
        connect(s, "Sticker Position X", "PosX");
        connect(s, "Sticker Position Y", "PosY");
    }
    sticker->setProperty("movable", 0, "YES");
    ZQ_ViewControl* board = editor.findControl("Board");
    board->setVisible(false, ZQ_ViewControl::allLayers, false);
    board->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_FALSE(sticker->isVisible()) << "a pane showing its children leaves it hidden";
    EXPECT_TRUE(fixed->isVisible()) << "the walk goes on past it";
    editor.tick();
    EXPECT_TRUE(sticker->isPlaced());
    EXPECT_TRUE(sticker->isVisible());
    board->setVisible(false, ZQ_ViewControl::allLayers, false);
    board->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(sticker->isVisible()) << "once placed it shows with its pane";
}

TEST_F(StickerTest, TheEditMenuTicksTextEditableOnlyWhileItIsOn)
{
    openWith();
    ZQ_View_Sticker* sticker = addSticker();
    editor.getViewMan().setEditMode(true);
    for (const bool on : {false, true})
    {
        sticker->setProperty("Text Editable", 0, on ? "YES" : "NO");
        const auto shown = ViewsTest::shownMenu(editor, [sticker] { sticker->buildEditMenu({70, 70}, true); });
        uint32_t flags = 0;
        for (const auto& [text, entryFlags] : shown)
            if (text == "text editable") flags = entryFlags;
        EXPECT_TRUE(flags & ZQ_Menu::flagCheckable) << on;
        EXPECT_EQ((flags & ZQ_Menu::flagChecked) != 0, on);
    }
}
