// Labels in the editor: captions from scripts, parameter texts shown and edited, the cut and wrapped
// forms, the preset information panel, the menu port and the presses a label passes to its parent.
#include "TextRecordingContext.h"
#include "support/EditorFixture.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_Menu.h"
#include "support/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string labelScript(const std::string& extra)
{
    return "CONTROL type='Pane' name='Main' bounds='0 0 400 300' parent='root' layerMask='ffffffff'\n"
           "CONTROL type='Label' name='cap' bounds='10 10 120 14' parent='Main'\n" +
           extra;
}

class LabelTest : public testing::Test
{
  protected:
    ZQ_View_Label& open(const std::string& extra = "")
    {
        editor.writeScript(labelScript(extra));
        editor.open();
        auto* label = dynamic_cast<ZQ_View_Label*>(editor.findControl("cap"));
        EXPECT_NE(label, nullptr);
        return *label;
    }
    void setText(const char* module, const char* key, const char* text)
    {
        editor.getBridge().view_setParameter(editor.getBridge().find(module, key)->ParamID, text);
    }
    std::string engineText(const char* module, const char* key)
    {
        return static_cast<const char*>(editor.data(module, key));
    }
    void clickDialogItem(int32_t id)
    {
        const ZQ_Rect r = editor.getViewMan().getDialog()->getItemBounds(id);
        editor.click(r.x + r.w / 2, r.y + r.h / 2);
    }

    EditorFixture editor{EditorFixture::Product::Kinds};
};
} // namespace

TEST_F(LabelTest, AScriptCaptionShowsItsTextAndALockedLabelKeepsIt)
{
    ZQ_View_Label& label = open("PROPERTY control='cap' name='labeltext' id='0' value='Feedback'\n");
    EXPECT_STREQ(label.getText(), "Feedback");
    TextRecordingContext context;
    label.draw(&context);
    EXPECT_EQ(context.lines, (std::vector<std::string>{"Feedback"}));

    label.setTextLocked(true);
    label.setProperty("labeltext", 0, "Other");
    EXPECT_STREQ(label.getText(), "Feedback");
    label.setTextLocked(false);
    label.setProperty("labeltext", 0, "Other");
    EXPECT_STREQ(label.getText(), "Other");
}

TEST_F(LabelTest, ALongTextParameterIsABlockEditedOnSeveralLinesAndReachesTheEngine)
{
    ZQ_View_Label& label = open("PARAMETER control='cap' port='Text' module='PCore' parameter='MetaA'\n");
    EXPECT_EQ(label.getTextCapacity(), 128);
    setText("PCore", "MetaA", "Someone");
    EXPECT_STREQ(label.getDisplayedText(), "Someone");
    TextRecordingContext context;
    label.draw(&context);
    EXPECT_EQ(context.blocks, (std::vector<std::string>{"Someone"}));
    EXPECT_TRUE(context.lines.empty());

    editor.doubleClick(20, 15);
    ASSERT_NE(editor.getViewMan().getDialog(), nullptr);
    EXPECT_EQ(editor.getViewMan().getDialog()->getNumber(), 104) << "several lines";
    EXPECT_EQ(editor.getViewMan().getTextInputLength(), 128);
    editor.type("Ann");
    clickDialogItem(ZQ_AGG_Dialog::buttonOk);
    EXPECT_EQ(engineText("PCore", "MetaA"), "Ann");
    EXPECT_STREQ(label.getDisplayedText(), "Ann");
}

TEST_F(LabelTest, AShortTextParameterIsEditedOnOneLineAndACancelledEditSendsItsTextUnchanged)
{
    ZQ_View_Label& label = open("PARAMETER control='cap' port='Text' module='Kinds' parameter='Title'\n");
    setText("Kinds", "Title", "Delay");
    EXPECT_STREQ(label.getText(), "Delay");
    editor.doubleClick(20, 15);
    ASSERT_NE(editor.getViewMan().getDialog(), nullptr);
    EXPECT_EQ(editor.getViewMan().getDialog()->getNumber(), 103);
    EXPECT_EQ(editor.getViewMan().getTextInputLength(), 32);
    editor.type("Echo");
    editor.key(vkReturn);
    EXPECT_EQ(engineText("Kinds", "Title"), "Echo");

    // Cancelled: the engine hears the unchanged text again, so a value written meanwhile is restored.
    editor.advanceClock(1000);
    editor.doubleClick(20, 15);
    editor.type("Lost");
    std::strcpy(const_cast<char*>(static_cast<const char*>(editor.data("Kinds", "Title"))), "Meanwhile");
    clickDialogItem(ZQ_AGG_Dialog::buttonCancel);
    EXPECT_EQ(engineText("Kinds", "Title"), "Echo");

    // Without "user edit" a double click opens nothing.
    editor.advanceClock(1000);
    label.setProperty("user edit", 0, "NO");
    editor.doubleClick(20, 15);
    EXPECT_EQ(editor.getViewMan().getDialog(), nullptr);
}

TEST_F(LabelTest, ParameterTextsTooWideEndInDots)
{
    // The recording context's characters are 6 pixels wide; the limit is 90 % of the scaled width.
    ZQ_View_Label& label = open("PARAMETER control='cap' port='Text' module='Kinds' parameter='Title'\n");
    label.setBounds({10, 10, 60, 14}); // limit 54: nine characters
    struct Case
    {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Feedback", "Feedback"},         // fits
        {"Feedback Amount", "Feedba..."}, // nine with the dots
        {"Grüße und mehr", "Grüße ..."},  // whole characters go (ü and ß are two bytes)
    };
    for (const Case& c : cases)
    {
        setText("Kinds", "Title", c.text);
        TextRecordingContext context;
        label.draw(&context);
        EXPECT_EQ(context.lines, (std::vector<std::string>{c.shown})) << c.text;
    }
    // The dots alone: as many as fit.
    label.setBounds({10, 10, 14, 14});
    setText("Kinds", "Title", "Wide");
    TextRecordingContext context;
    label.draw(&context);
    EXPECT_EQ(context.lines, (std::vector<std::string>{".."}));
}

TEST_F(LabelTest, TheLeftCutIsKeptUntilTheTextChanges)
{
    ZQ_View_Label& label = open("PROPERTY control='cap' name='text truncation' id='0' value='left'\n");
    label.setBounds({10, 10, 60, 14});
    label.setText("abcdefghijkl");
    TextRecordingContext narrow;
    label.draw(&narrow);
    EXPECT_EQ(narrow.lines, (std::vector<std::string>{"...fghijkl"}));
    TextRecordingContext narrower(5.0f); // would fit whole: the cut is reused
    label.draw(&narrower);
    EXPECT_EQ(narrower.lines, narrow.lines);
    label.setText("abcdefghijkl");
    label.draw(&narrower);
    EXPECT_EQ(narrower.lines.back(), "abcdefghijkl");
}

TEST_F(LabelTest, MultiLineTextsWrapAtBlanksAndPunctuation)
{
    ZQ_View_Label& label = open();
    struct Case
    {
        const char* text;
        float width; // 6 per character
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a b\n\nc", 120, {"a b", "c"}},
        {"\r\nfirst\n", 120, {"", "first"}},
        {"Unbreakablewordhere", 30, {"Unbreakablewordhere"}},
        {"one two three", 50, {"one two", "three"}},
        {"left,right-wing", 40, {"left,", "right-", "wing"}},
    };
    for (const Case& c : cases)
    {
        label.setBounds({0, 0, c.width, 40});
        label.setText(c.text);
        label.setMultiLine(true, 12.0f);
        TextRecordingContext context;
        label.draw(&context);
        EXPECT_EQ(label.getWrappedLines(), c.lines) << c.text;
        EXPECT_EQ(context.lines, c.lines) << c.text;
    }
}

TEST_F(LabelTest, FontSizeKeysWorkInEditModeOnly)
{
    ZQ_View_Label& label = open();
    label.setFontSize(3.0f);
    EXPECT_FALSE(label.keyDown('+', 0)) << "outside edit mode";
    label.setEditMode(true);
    EXPECT_TRUE(label.keyDown('-', 0));
    EXPECT_EQ(label.getFontSize(), 3.0f);
    EXPECT_TRUE(label.keyDown('+', 0));
    EXPECT_EQ(label.getFontSize(), 4.0f);
    EXPECT_FALSE(label.keyDown('x', 0));
}

TEST_F(LabelTest, TheMetaDisplayShowsThePresetsTextsInItsOrder)
{
    ZQ_View_Label& label = open();
    struct Case
    {
        const char* author;
        const char* description;
        const char* category;
        const char* shown;
    };
    const Case cases[] = {
        {"Ann", "", "", "Ann"},
        {"Ann", "Warm\\tdub", "", "Warm\tdub\n\nAnn"},
        {"Ann", "Warm", "Echo", "Warm\n\nAnn\n\nEcho"},
        {"", "", "", ZQ_View_Label::noInformation},
    };
    for (const Case& c : cases)
    {
        setText("PCore", "MetaA", c.author);
        setText("PCore", "MetaD", c.description);
        setText("PCore", "MetaCat", c.category);
        label.setProperty("metaDisplay", 0, "yes");
        EXPECT_STREQ(label.getDisplayedText(), c.shown) << c.author << "/" << c.description;
    }
    // A preset list's change rebuilds it.
    setText("PCore", "MetaA", "Bo");
    label.receiveMessage(nullptr, ZQ_Message_PresetChanged, 0, nullptr);
    EXPECT_STREQ(label.getDisplayedText(), "Bo");
}

TEST_F(LabelTest, TheMetaDisplayGrowsWithItsParentByAtMostSixteenATick)
{
    ZQ_View_Label& label = open();
    ZQ_ViewControl* parent = editor.findControl("Main");
    label.setProperty("metaDisplay", 0, "yes");
    TextRecordingContext context(6.0f, 60.0f);
    label.draw(&context);
    EXPECT_EQ(label.getContentHeight(), 70.0f);
    EXPECT_TRUE(label.isTimerActive());
    const float parentStart = parent->getBounds().h;
    for (const float expected : {30.0f, 46.0f, 62.0f, 70.0f})
    {
        label.timer();
        EXPECT_EQ(label.getBounds().h, expected);
        EXPECT_EQ(parent->getBounds().h - parentStart, expected - 14.0f);
    }
    EXPECT_FALSE(label.isTimerActive()) << "the last step switched it off";
    label.timer();
    EXPECT_EQ(label.getBounds().h, 70.0f);

    // In the editor it follows its text, a laid-out line at a time, until the whole text shows.
    setText("PCore", "MetaD", "One line\\nand another\\nand a third\\nand a fourth");
    label.receiveMessage(nullptr, ZQ_Message_PresetChanged, 0, nullptr);
    for (int32_t i = 0; i < 30; ++i)
    {
        const float before = label.getBounds().h;
        editor.tick();
        EXPECT_LE(std::abs(label.getBounds().h - before), 16.0f);
    }
    EXPECT_EQ(label.getBounds().h, label.getContentHeight());
    EXPECT_EQ(parent->getBounds().h - parentStart, label.getBounds().h - 14.0f);
}

TEST_F(LabelTest, APressOnAMenuPortShowsItsPendingMenuWithTheEditEntry)
{
    ZQ_View_Label& label = open("PARAMETER control='cap' port='Menu' module='Kinds' parameter='Menu'\n"
                                "PARAMETER control='cap' port='Text' module='Kinds' parameter='Title'\n");
    std::vector<std::string> chosen;
    ZQ_Menu::Menu prepared(&editor.getViewMan());
    prepared.addAction("Go", nullptr, [&] { chosen.push_back("Go"); });
    ZQ_Menu::PendingMenu value{&prepared, true};
    editor.getBridge().view_setParameter(editor.getBridge().find("Kinds", "Menu")->ParamID, &value);

    editor.chooseInNextMenu({"Go"});
    editor.click(20, 15);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Go"}));
    EXPECT_FALSE(static_cast<const ZQ_Menu::PendingMenu*>(editor.data("Kinds", "Menu"))->pending);

    // Shown once: the next press has no menu. Prepared again, its edit entry opens the text entry.
    editor.advanceClock(1000);
    editor.click(20, 15);
    EXPECT_EQ(editor.getViewMan().getDialog(), nullptr);
    prepared.addAction("Go", nullptr, [] {});
    editor.getBridge().view_setParameter(editor.getBridge().find("Kinds", "Menu")->ParamID, &value);
    editor.advanceClock(1000);
    editor.chooseInNextMenu({"Edit Label..."});
    editor.click(20, 15);
    ASSERT_NE(editor.getViewMan().getDialog(), nullptr);
    EXPECT_EQ(editor.getViewMan().getDialog()->getNumber(), 103);
    editor.getViewMan().abortTextInput(1);
    (void)label;
}

TEST_F(LabelTest, ANameLabelPassesPressesToItsControlAndIsWrittenAsOne)
{
    // A probe control with a name label of its own.
    struct Owner : ZQ_ViewControl
    {
        using ZQ_ViewControl::ZQ_ViewControl;
        const char* getControlType() const override { return "Owner"; }
        bool mouseDown(ZQ_Point, int32_t) override { return calls.push_back("down"), true; }
        void mouseDrag(ZQ_Point, int32_t) override { calls.push_back("drag"); }
        void mouseUp(ZQ_Point) override { calls.push_back("up"); }
        std::vector<std::string> calls;
    };
    open();
    auto* owner = new Owner(&editor.getViewMan(), {200, 100, 40, 40});
    editor.findControl("Main")->addChildControl(owner);
    owner->setName("Owner");
    auto* label = dynamic_cast<ZQ_View_Label*>(owner->createLabel(0));
    ASSERT_NE(label, nullptr);
    owner->setEditMode(false);
    EXPECT_TRUE(label->isParentLabel());
    EXPECT_STREQ(label->getText(), "Owner");
    const ZQ_Rect at = label->getBounds();
    editor.press(at.x + 2, at.y + 2);
    editor.drag(at.x + 4, at.y + 2);
    editor.release(at.x + 4, at.y + 2);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"down", "drag", "up"}));

    char* written = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&written, &size);
    label->outputControl(file);
    std::fclose(file);
    const std::string text(written, size);
    std::free(written);
    EXPECT_NE(text.find("name='labeltext' id='0' value='Owner'"), std::string::npos) << text;
    EXPECT_NE(text.find("name='parentLabel' id='0' value='yes'"), std::string::npos) << text;
    EXPECT_EQ(text.find("clickThrough"), std::string::npos) << text;
}

TEST_F(LabelTest, AClickThroughLabelIsNotHitOutsideEditMode)
{
    ZQ_View_Label& label = open("PROPERTY control='cap' name='clickThrough' id='0' value='yes'\n");
    ZQ_ViewControl* main = editor.findControl("Main");
    EXPECT_EQ(main->getControlInPoint({20, 15}, false, nullptr), main);
    main->setEditMode(true);
    EXPECT_EQ(main->getControlInPoint({20, 15}, false, nullptr), &label);
}

TEST_F(LabelTest, EditMenuCommandsSwitchTheFlagsAndTheAlignment)
{
    ZQ_View_Label& label = open();
    struct Case
    {
        int32_t value;
        int32_t alignment;
        bool metaDisplay;
    };
    const Case cases[] = {
        {0x30005, 0, false}, {0x50005, 2, false}, {0x40005, 1, false}, {0x20005, 1, true}, {0x70005, 1, true},
    };
    for (const Case& c : cases)
    {
        ZQ_MenuEntry entry;
        entry.value = c.value;
        EXPECT_TRUE(label.menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry)) << std::hex << c.value;
        EXPECT_EQ(label.getFontAlignment(), c.alignment) << std::hex << c.value;
        EXPECT_EQ(label.isMetaDisplay(), c.metaDisplay) << std::hex << c.value;
    }
}

TEST_F(LabelTest, ACloneKeepsTheTextAndIsANameLabelInItsNewParent)
{
    ZQ_View_Label& label = open("PROPERTY control='cap' name='labeltext' id='0' value='Depth'\n"
                                "PROPERTY control='cap' name='parentLabel' id='0' value='yes'\n");
    ZQ_ViewControl* main = editor.findControl("Main");
    auto* inPlace = dynamic_cast<ZQ_View_Label*>(label.clone(false, nullptr, 0, 20));
    auto* moved = dynamic_cast<ZQ_View_Label*>(label.clone(false, main, 0, 40));
    ASSERT_NE(inPlace, nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(inPlace->getText(), "Depth");
    EXPECT_STREQ(moved->getText(), "Depth");
    EXPECT_FALSE(inPlace->isParentLabel());
    EXPECT_TRUE(moved->isParentLabel());
}
