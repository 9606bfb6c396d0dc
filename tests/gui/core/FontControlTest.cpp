/*
 * Checks how font controls share one static font list and how each control holds its own font,
 * size, alignments and offset. The fixture builds a temporary folder of files and hands it to the
 * view manager as the fonts path. The first control made reads that folder into the list, and the
 * list goes away with the last control. A test must therefore put its files, paths and preferences
 * in place before its first make(). Later tests drive the same controls through named properties,
 * cloning and the edit menu.
 */
#include "PaintTestControls.h"
#include "support/CapturedLog.h"

#include "gui/base/ZQ_Font.h"
#include "gui/core/ZQ_FontControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace
{
// Inherits the constructors and adds only a type name, so what the tests observe is the behaviour
// of ZQ_FontControl itself.
class TextControl : public ZQ_FontControl
{
  public:
    using ZQ_FontControl::ZQ_FontControl;
    const char* getControlType() const override { return "TextControl"; }
};

class FontControlTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart, since they all work in the system's temporary directory.
        folder = std::filesystem::temp_directory_path() /
                 ("zq-fonts-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an aborted run with the same process id would turn up in the font list, so
        // the folder starts empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "sub");
        // Only A and C should reach the list: B.TTF has an upper-case extension and notes.txt has
        // a different one.
        for (const char* name : {"A.ttf", "B.TTF", "sub/C.ttf", "notes.txt"})
            touch(name);
        viewMan.setPath(ZQ_ViewMan::pathFonts, folder);
    }
    // Runs after the test body has returned, so controls held in its local unique_ptrs are already
    // gone when the files disappear.
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The content is just the word "font", so the list has to be built from file names alone. The
    // directory must exist already, because a stream that fails to open reports nothing here.
    void touch(const std::string& name) { std::ofstream(folder / name) << "font"; }
    std::unique_ptr<TextControl> make()
    {
        return std::make_unique<TextControl>(&viewMan, ZQ_Rect{0, 0, 50, 20});
    }
    // Walks the shared list into a sorted set, so the tests do not depend on the order in which
    // the folder is read. Two fonts of the same name would show up as one.
    static std::set<std::string> fontNames()
    {
        std::set<std::string> names;
        for (ZQ_Font* font = ZQ_FontControl::getFirstFont(); font; font = font->getNextFont())
            names.insert(font->getName());
        return names;
    }

    std::filesystem::path folder;
    DetachedBridge bridge;
    // Declared after the bridge because it is built with the bridge's address; members are
    // destroyed in reverse order, so the bridge also outlives it.
    TestPlatformViewMan viewMan{&bridge};
};
} // namespace

TEST_F(FontControlTest, TheFirstFontControlReadsLowerCaseTtfFilesOfTheFolderTree)
{
    // Folder 8 is the deepest that is still searched, so Deepest.ttf is listed while TooDeep.ttf,
    // one folder further down, is not.
    std::filesystem::create_directories(folder / "1/2/3/4/5/6/7/8/9");
    touch("1/2/3/4/5/6/7/8/Deepest.ttf"); // eight levels below the folder
    touch("1/2/3/4/5/6/7/8/9/TooDeep.ttf");
    auto first = make();
    EXPECT_EQ(fontNames(), (std::set<std::string>{"A", "C", "Deepest"}));
    EXPECT_EQ(ZQ_FontControl::getInstanceCount(), 1);
    ZQ_Font* c = dynamic_cast<ZQ_Font*>(findNamedNode(ZQ_FontControl::getFirstFont(), "C"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPath(), (folder / "sub/C.ttf").wstring()); // ASCII: the locale cannot matter
    EXPECT_EQ(c->getObjectFlags(), 0x100400u);
    EXPECT_STREQ(c->getNarrowPath(), "");

    // Fonts added later are seen only once every font control has gone.
    touch("D.ttf");
    auto second = make();
    EXPECT_EQ(fontNames().count("D"), 0u);
    // Releasing one of the two controls is not enough. The list is empty only after the second has
    // gone too, and the third control then reads the folder afresh and finds D.
    first.reset();
    second.reset();
    EXPECT_EQ(ZQ_FontControl::getFirstFont(), nullptr);
    auto third = make();
    EXPECT_EQ(fontNames().count("D"), 1u);
}

TEST_F(FontControlTest, LongFileNamesAreCutTo31Characters)
{
    const std::string forty(40, 'x');
    touch(forty + ".ttf");
    // Thirty letters and a two-byte character make 32 bytes, so a plain cut at 31 would keep half
    // of the character. The whole character is dropped instead, leaving 30 letters.
    touch(std::string(30, 'y') + "\xC3\xA9z.ttf"); // a two-byte character across the cut
    auto control = make();
    std::set<std::string> names = fontNames();
    EXPECT_EQ(names.count(std::string(31, 'x')), 1u);
    EXPECT_EQ(names.count(std::string(30, 'y')), 1u);
    auto* accented =
        dynamic_cast<ZQ_Font*>(findNamedNode(ZQ_FontControl::getFirstFont(), std::string(30, 'y').c_str()));
    ASSERT_NE(accented, nullptr);
    // Only the name is shortened. The path keeps the full file name, which is needed to open the
    // file.
    EXPECT_NE(accented->getPath().find(std::wstring(30, L'y') + L"\u00E9z.ttf"), std::wstring::npos);
}

TEST_F(FontControlTest, WithoutAFontsPathTheListStaysEmpty)
{
    viewMan.clearPath(ZQ_ViewMan::pathFonts);
    // Capture has to start before make(), because the error is logged from the control's
    // constructor.
    startLogCapture();
    auto control = make();
    EXPECT_NE(capturedLog().find("ERROR(ZQ_FontControl::ZQ_FontControl): Could not create font list, no font "
                                 "path set."),
              std::string::npos);
    EXPECT_EQ(ZQ_FontControl::getFirstFont(), nullptr);
}

TEST_F(FontControlTest, DefaultsComeFromTheFontPreferencesWhichAreStoredWhenMissing)
{
    // Only the size is stored beforehand. The control takes 12 from it, falls back to 1, 1 and -2
    // for the rest, and writes missing entries back as preferences.
    viewMan.storePreference("Font", "FontSize", "12", 0, 0, false);
    auto control = make();
    EXPECT_FLOAT_EQ(control->getFontSize(), 12.0f);
    EXPECT_EQ(control->getFontAlignment(), 1);
    EXPECT_EQ(control->getFontVAlignment(), 1);
    EXPECT_FLOAT_EQ(control->getFontVOffset(), -2.0f);
    EXPECT_NE(viewMan.getPreference("Font", "FontAlignment", 0), nullptr);
    EXPECT_NE(viewMan.getPreference("Font", "FontVOffset", 0), nullptr);
    EXPECT_EQ(control->getFont(), nullptr);
}

TEST_F(FontControlTest, TheFontPropertyNamesAFontOrClearsItWithALogLine)
{
    auto control = make();
    control->setName("Title");
    control->setProperty("font", 0, "C");
    ASSERT_NE(control->getFont(), nullptr);
    EXPECT_STREQ(control->getFont()->getName(), "C");
    // A null value selects the first font of the list, whereas an unknown name below leaves the
    // control with no font at all.
    control->setProperty("font", 0, nullptr);
    EXPECT_EQ(control->getFont(), ZQ_FontControl::getFirstFont());

    startLogCapture();
    control->setProperty("font", 0, "Missing");
    EXPECT_NE(capturedLog().find("Title - Font unavailable: Missing"), std::string::npos);
    EXPECT_EQ(control->getFont(), nullptr);
}

TEST_F(FontControlTest, NumericPropertiesAreReadAndWrittenThroughThePropertyRecords)
{
    auto control = make();
    control->setName("Title");
    // Each row gives the complete state after its property is set, and the rows build on each
    // other: the size stays 14 from the first row on. Unknown words and numbers out of range, such
    // as "wide" and "7", give alignment 1.
    struct Case
    {
        const char* name;
        const char* value;
        float size, offset;
        int32_t alignment, vAlignment;
    } cases[] = {
        {"FontSize", "14", 14, -2, 1, 1},           {"FontVOffset", "3.5", 14, 3.5f, 1, 1},
        {"FontAlignment", "right", 14, 3.5f, 2, 1}, {"FontAlignment", "0", 14, 3.5f, 0, 1},
        {"FontAlignment", "wide", 14, 3.5f, 1, 1},  {"FontVAlignment", "bottom", 14, 3.5f, 1, 2},
        {"FontVAlignment", "7", 14, 3.5f, 1, 1},
    };
    for (const Case& c : cases)
    {
        control->setProperty(c.name, 0, c.value);
        EXPECT_FLOAT_EQ(control->getFontSize(), c.size) << c.name << "=" << c.value;
        EXPECT_FLOAT_EQ(control->getFontVOffset(), c.offset) << c.name << "=" << c.value;
        EXPECT_EQ(control->getFontAlignment(), c.alignment) << c.name << "=" << c.value;
        EXPECT_EQ(control->getFontVAlignment(), c.vAlignment) << c.name << "=" << c.value;
    }

    control->setProperty("font", 0, "A");
    control->setFontAlignment(2);
    char buffer[1024] = {};
    FILE* file = fmemopen(buffer, sizeof buffer, "w");
    control->outputProperties(file);
    // Closing flushes the stream into the buffer, so the text can be compared only after this
    // call.
    std::fclose(file);
    // The vertical alignment is back at its default of 1 after the last row, so no line is written
    // for it. Alignment 2 is written as the word "right".
    EXPECT_EQ(std::string(buffer), "\nPROPERTY control='Title' name='font' id='0' value='A'"
                                   "\nPROPERTY control='Title' name='FontSize' id='0' value='14.00'"
                                   "\nPROPERTY control='Title' name='FontVOffset' id='0' value='3.50'"
                                   "\nPROPERTY control='Title' name='FontAlignment' id='0' value='right'");
}

TEST_F(FontControlTest, ACloneKeepsFontSizeAlignmentsAndOffset)
{
    auto original = make();
    original->setProperty("font", 0, "C");
    original->setFontSize(18);
    original->setFontAlignment(0);
    original->setFontVAlignment(2);
    original->setFontVOffset(4);
    auto clone = make();
    // The clone starts with the default values, so the matches below can come only from the copy.
    // The font is shared as the same list entry.
    original->copyAttributesTo(clone.get());
    EXPECT_EQ(clone->getFont(), original->getFont());
    EXPECT_FLOAT_EQ(clone->getFontSize(), 18.0f);
    EXPECT_EQ(clone->getFontAlignment(), 0);
    EXPECT_EQ(clone->getFontVAlignment(), 2);
    EXPECT_FLOAT_EQ(clone->getFontVOffset(), 4.0f);
}

TEST_F(FontControlTest, TheFontSizeMenuTicksOnlyAnExactSize)
{
    viewMan.makeRoot();
    viewMan.setEditMode(true);
    auto control = make();
    // A size of 12.5 must tick nothing, which shows that the size is not rounded to the nearest
    // entry.
    for (const auto& [size, expected] : {std::pair{12.0f, "12px"}, std::pair{12.5f, ""}})
    {
        control->setFontSize(size);
        control->buildEditMenu({5, 5}, true);
        std::vector<std::string> ticked;
        const auto& shown = viewMan.lastMenu();
        for (size_t i = 1; i < shown.entries.size(); ++i)
            if (shown.path(int32_t(i)).rfind("Font Size > ", 0) == 0 && shown.entries[i].isChecked())
                ticked.push_back(shown.entries[i].text);
        EXPECT_EQ(ticked, expected[0] ? std::vector<std::string>{expected} : std::vector<std::string>{}) << size;
        EXPECT_EQ(shown.texts("Font Size").size(), 15u);
        EXPECT_EQ(shown.entry("Font Size > 72px")->value, 0x10013);
    }
    // The test view manager picks this entry when the next menu is built, as a user's click would.
    viewMan.menuChoice = "Font Size > 48px";
    control->buildEditMenu({5, 5}, true);
    EXPECT_FLOAT_EQ(control->getFontSize(), 48.0f);
}

TEST_F(FontControlTest, AFontChosenInOneSelectedControlIsSetOnAll)
{
    ZQ_ViewControl* root = viewMan.makeRoot();
    viewMan.setEditMode(true);
    std::vector<TextControl*> controls;
    for (int i = 0; i < 3; ++i)
    {
        // release() is needed because the temporary unique_ptr would otherwise delete the control
        // at the end of the statement, before it could join the tree.
        controls.push_back(make().release());
        root->addChildControl(controls.back());
    }
    // Links controls 0 and 1 into the selection chain, which ends with null at control 1. Control
    // 2 stays outside it.
    for (size_t i = 0; i < 2; ++i)
    {
        controls[i]->setEditFlags(controls[i]->getEditFlags() | ZQ_ViewControl::editSelected);
        controls[i]->setNextSelected(i == 0 ? controls[1] : nullptr);
    }
    viewMan.setFirstSelected(controls[0]);
    startLogCapture();
    viewMan.menuChoice = "Font > C";
    // The menu is opened on the second control, yet the first must change too, so the choice has
    // to travel along the selection chain.
    controls[1]->buildEditMenu({5, 5}, true);
    EXPECT_NE(capturedLog().find("inserting A"), std::string::npos);
    ASSERT_NE(controls[0]->getFont(), nullptr);
    EXPECT_STREQ(controls[0]->getFont()->getName(), "C");
    EXPECT_EQ(controls[1]->getFont(), controls[0]->getFont());
    EXPECT_EQ(controls[2]->getFont(), nullptr); // not selected
    const auto* entry = viewMan.lastMenu().entry("Font > C");
    EXPECT_EQ(entry->flags & 0xFFFF0000u, ZQ_Menu::flagCheckable | ZQ_Menu::flagForSelection);
    controls[1]->buildEditMenu({5, 5}, true);
    EXPECT_TRUE(viewMan.lastMenu().entry("Font > C")->isChecked());
}
