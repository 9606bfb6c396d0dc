#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/core/ZQ_View_IModalMessageBox.h"
#include "platform/ZQ_NativeWindow.h"
#include "support/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const entryMainScript =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 400.00 300.00' parent='root' layerMask='ffffffff'\n";

// A control with a text buffer of its own that hears how its input ended.
class TextTarget : public ZQ_ViewControl
{
  public:
    TextTarget(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setEditMode(false);
    }
    const char* getControlType() const override { return "TextTarget"; }
    bool mouseDown(ZQ_Point, int32_t) override { return ++presses, true; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_TextInputDone) ends.push_back({param, data});
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    struct End
    {
        int32_t cancelled;
        void* value;
        bool operator==(const End&) const = default;
    };
    char buffer[64] = {};
    std::vector<End> ends;
    int32_t presses = 0;
};

// Saves nothing: remembers the names it was asked to save under.
class RecordingPresetList : public ZQ_IPresetList
{
  public:
    explicit RecordingPresetList(std::vector<std::string>& saved) : saved(saved) {}
    const char* getName() const override { return "Presets"; }
    PresetListKind getKind() const override { return PresetListPlugin; }
    const char* getCurrentPresetName() const override { return "Init"; }
    const char* getCurrentSuffix() const override { return "qmp"; }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char*, const char*) override {}
    void setCurrentPreset(const char*, const char*, int64_t) override {}
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 0; }
    void savePreset(const char* name) override { saved.push_back(name); }

  private:
    std::vector<std::string>& saved;
};

class RecordingListMaker : public ZQ_IPresetListMaker
{
  public:
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan*, const char*, const char*, int32_t, uint32_t) override
    {
        return new RecordingPresetList(saved);
    }
    std::vector<std::string> saved;
};

class TextEntryTest : public testing::Test
{
  public: // the cases' steps reach the editor
    void SetUp() override
    {
        editor.writeScript(entryMainScript);
        editor.open();
        target = new TextTarget(&viewMan(), {40, 50, 120, 20});
        editor.findControl("Main")->addChildControl(target);
        viewMan().repaintAll();
    }
    ZQ_AGG_ViewMan& viewMan() { return editor.getViewMan(); }
    void keyWith(uint32_t virtualKey, uint32_t state, const char* text = "")
    {
        ZQ_WindowEvent event;
        event.type = ZQ_WindowEvent::KeyDown;
        event.key = virtualKey;
        event.state = state;
        std::strncpy(event.text, text, sizeof event.text - 1);
        editor.getWindows().inject(editor.getWindowHandle(), event);
    }
    void clickItem(int32_t id)
    {
        const ZQ_Rect r = viewMan().getDialog()->getItemBounds(id);
        editor.click(r.x + r.w / 2, r.y + r.h / 2);
    }
    void openDialog(const char* text, bool severalLines)
    {
        std::strcpy(target->buffer, text);
        viewMan().startTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value, severalLines);
        ASSERT_NE(viewMan().getDialog(), nullptr);
    }
    std::string dialogText() { return viewMan().getDialog()->getField(ZQ_AGG_Dialog::itemText)->getText(); }

    EditorFixture editor;
    TextTarget* target = nullptr;
    int value = 0;
};
} // namespace

TEST_F(TextEntryTest, TheSeveralLinesDialogShowsLinesAndStoresThemWithLF)
{
    openDialog("a\nb", true);
    EXPECT_EQ(viewMan().getDialog()->getNumber(), 104);
    EXPECT_EQ(dialogText(), "a\nb");
    editor.type("x");
    editor.key(vkReturn); // a new line in this dialog
    editor.type("y");
    EXPECT_TRUE(target->ends.empty());
    clickItem(ZQ_AGG_Dialog::buttonOk);
    EXPECT_EQ(std::string(target->buffer), "x\ny");
    EXPECT_EQ(target->ends, (std::vector<TextTarget::End>{{0, &value}}));
    EXPECT_EQ(viewMan().getDialog(), nullptr);
    EXPECT_FALSE(viewMan().isTextInputActive());

    // Pasted CR LF arrives as LF too; Tab to OK and Return press it.
    viewMan().copyTextToClipboard("x\r\ny");
    openDialog("old", true);
    keyWith('V', ZQ_WindowEvent::Control);
    editor.key(vkTab);
    editor.key(vkReturn);
    EXPECT_EQ(std::string(target->buffer), "x\ny");
}

// A line wider than the field wraps at its blanks, a word wider than the field at a character: a click at
// the start of the field's second row lands where that row's text starts, and the text stays as typed.
TEST_F(TextEntryTest, TheSeveralLinesDialogWrapsALineWiderThanItsField)
{
    const struct
    {
        const char* text;
        bool atABlank;
    } cases[] = {{"a warm tape echo whose repeats darken and drift away slowly", true},
                 {"Awarmtapeechowhoserepeatsdarkenanddriftawayslowlyandsoftly", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        openDialog(c.text, true);
        const ZQ_TextEntryField* field = viewMan().getDialog()->getField(ZQ_AGG_Dialog::itemText);
        const ZQ_Rect r = field->getBounds();
        editor.tick(2);
        editor.click(r.x + 3.0f, r.y + r.h - 4.0f); // the last row holds the end of the text
        const size_t caret = field->getCaret();
        EXPECT_GT(caret, 0u);
        EXPECT_LT(caret, std::strlen(c.text));
        if (c.atABlank) { EXPECT_EQ(c.text[caret - 1], ' '); }
        EXPECT_EQ(dialogText(), c.text);
        clickItem(ZQ_AGG_Dialog::buttonCancel);
    }
}

TEST_F(TextEntryTest, OkOnAnEmptyLineStoresNothingAndCancelKeepsTheBuffer)
{
    openDialog("", false);
    EXPECT_EQ(viewMan().getDialog()->getNumber(), 103);
    EXPECT_EQ(dialogText(), ""); // "..." is only drawn
    editor.key(vkReturn);
    EXPECT_EQ(std::string(target->buffer), "");
    EXPECT_EQ(target->ends, (std::vector<TextTarget::End>{{0, &value}}));

    openDialog("kept", false);
    editor.type("gone");
    editor.key(vkEscape);
    EXPECT_EQ(std::string(target->buffer), "kept");
    openDialog("kept", false);
    clickItem(ZQ_AGG_Dialog::buttonCancel);
    EXPECT_EQ(std::string(target->buffer), "kept");
    EXPECT_EQ(target->ends, (std::vector<TextTarget::End>{{0, &value}, {1, &value}, {1, &value}}));
    EXPECT_EQ(viewMan().getTextInputNesting(), 0);
}

TEST_F(TextEntryTest, ASecondDialogWhileOneIsOpenOnlyLogs)
{
    openDialog("first", false);
    char other[8] = "other";
    startLogCapture();
    viewMan().startTextInput(target, 8, other, nullptr, true);
    EXPECT_NE(capturedLog().find("not starting new text input, because there seems to be one other open input window"),
              std::string::npos);
    EXPECT_EQ(viewMan().getDialog()->getNumber(), 103);
    EXPECT_EQ(dialogText(), "first");
}

TEST_F(TextEntryTest, TheInlineFieldCommitsOnReturnOrAPressElsewhereAndKeepsTheBufferOnEscape)
{
    struct Case
    {
        const char* name;
        std::function<void(TextEntryTest&)> end;
        const char* stored;
        int32_t cancelled;
    };
    const std::vector<Case> cases = {
        {"Return", [](TextEntryTest& t) { t.editor.key(vkReturn); }, "typed", 0},
        {"Escape", [](TextEntryTest& t) { t.editor.key(vkEscape); }, "label", 1},
        {"a press elsewhere", [](TextEntryTest& t) { t.editor.click(10, 10); }, "typed", 0},
        {"commitTextInput", [](TextEntryTest& t) { t.viewMan().commitTextInput(); }, "typed", 0},
        {"cancelTextInput", [](TextEntryTest& t) { t.viewMan().cancelTextInput(); }, "label", 1},
    };
    for (const Case& c : cases)
    {
        std::strcpy(target->buffer, "label");
        target->ends.clear();
        viewMan().requestTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value);
        ASSERT_NE(viewMan().getInlineEdit(), nullptr) << c.name;
        EXPECT_EQ(viewMan().getInlineEdit()->getSelectedText(), "label") << c.name;
        EXPECT_EQ(viewMan().getInlineEdit()->getBounds(), (ZQ_Rect{40, 51, 120, 17})) << c.name;
        editor.type("typed"); // replaces the selected text
        c.end(*this);
        EXPECT_EQ(std::string(target->buffer), c.stored) << c.name;
        EXPECT_EQ(target->ends, (std::vector<TextTarget::End>{{c.cancelled, &value}})) << c.name;
        EXPECT_EQ(viewMan().getInlineEdit(), nullptr) << c.name;
        EXPECT_EQ(viewMan().getTextInputMode(), 0) << c.name;
    }
    // Presses inside the field place its caret and do not reach the control beneath.
    viewMan().requestTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value);
    editor.click(41, 60);
    EXPECT_EQ(viewMan().getInlineEdit()->getCaret(), 0u);
    EXPECT_EQ(target->presses, 0);
    viewMan().abortTextInput(1);
}

// The inline field over a low control, as the browser's search field is: the text's ascenders and
// descenders stay inside it, its rows at the top and the bottom blank.
TEST_F(TextEntryTest, TheInlineFieldsTextFitsALowControl)
{
    target->setBounds({40, 50, 120, 16});
    viewMan().requestTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value);
    editor.type("Echo gjpqy");
    keyWith(0x24, 0); // Home: no caret beside the text
    editor.tick(2);
    const ZQ_Rect r = viewMan().getInlineEdit()->getBounds();
    ZQ_AGG_Context* screen = viewMan().getScreenContext();
    auto inked = [&](int32_t y)
    {
        int32_t dark = 0;
        for (int32_t x = int32_t(r.x + 4.0f); x < int32_t(r.x + r.w); ++x)
            dark += (screen->getPixels()[size_t(y) * size_t(screen->getStride()) + size_t(x)] & 0xFFu) < 0x80u;
        return dark;
    };
    EXPECT_EQ(inked(int32_t(r.y)), 0);
    EXPECT_EQ(inked(int32_t(r.y + r.h) - 1), 0);
    EXPECT_GT(inked(int32_t(r.y + r.h / 2.0f)), 4);
    viewMan().abortTextInput(1);
}

// Cyrillic typed into the field is drawn in glyphs of its own, not in one empty box for every letter:
// the field takes the system's wide-coverage face as the editor's text does.
TEST_F(TextEntryTest, TheInlineFieldDrawsLettersItsBundledFaceLacks)
{
    viewMan().requestTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value);
    auto fieldPixels = [&](const char* typed)
    {
        keyWith('A', ZQ_WindowEvent::Control);
        editor.type(typed);
        keyWith(0x24, 0); // Home: no caret beside the letter
        editor.tick(2);
        const ZQ_Rect r = viewMan().getInlineEdit()->getBounds();
        ZQ_AGG_Context* screen = viewMan().getScreenContext();
        std::vector<uint32_t> pixels;
        for (int32_t y = int32_t(r.y); y < int32_t(r.y + r.h); ++y)
            for (int32_t x = int32_t(r.x + 2.0f); x < int32_t(r.x + 20.0f); ++x)
                pixels.push_back(screen->getPixels()[size_t(y) * size_t(screen->getStride()) + size_t(x)]);
        return pixels;
    };
    EXPECT_NE(fieldPixels("ф"), fieldPixels("и"));
    EXPECT_NE(fieldPixels("и"), fieldPixels("с"));
    viewMan().abortTextInput(1);
}

TEST_F(TextEntryTest, LongTextsArriveCutAtACharacterWithinTheTarget)
{
    std::string twoByte;
    while (twoByte.size() < 1100) twoByte += "ß";
    std::strcpy(target->buffer, "x");
    viewMan().requestTextInput(target, 32, target->buffer, &value);
    editor.type(twoByte.substr(0, 40));
    keyWith(0, 0, "!"); // typed text through the window as well
    editor.key(vkReturn);
    // The field stops at the 31 bytes the target holds: the 16th character would split, the "!" fits.
    EXPECT_EQ(std::string(target->buffer), twoByte.substr(0, 30) + "!");
    EXPECT_EQ(target->buffer[31], 0);

    // The field's text reaches the shared buffer whole only up to 1023 bytes.
    static char big[1200];
    viewMan().requestTextInput(target, 1024, big, &value);
    viewMan().copyTextToClipboard(twoByte.c_str());
    keyWith('V', ZQ_WindowEvent::Control);
    viewMan().commitTextInput();
    EXPECT_EQ(std::strlen(ZQ_AGG_ViewMan::getSharedTextBuffer()), 1022u);
    EXPECT_EQ(std::string(big), twoByte.substr(0, 1022));
}

TEST_F(TextEntryTest, APasteOfMegabytesKeepsWhatTheTargetHoldsAndHomeScrollsBack)
{
    viewMan().requestTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value);
    viewMan().copyTextToClipboard(std::string(10 << 20, 'w').c_str());
    keyWith('V', ZQ_WindowEvent::Control);
    EXPECT_EQ(viewMan().getInlineEdit()->getText(), std::string(sizeof target->buffer - 1, 'w'));
    keyWith(0x24, 0); // Home: the field shows its start as when it opened there
    editor.tick(2);
    const std::vector<uint32_t> atStart = editor.getWindows().getPixels(editor.getWindowHandle());
    keyWith(0x23, 0); // End
    editor.tick(2);
    EXPECT_NE(editor.getWindows().getPixels(editor.getWindowHandle()), atStart) << "the end is in view";
    keyWith(0x24, 0);
    editor.tick(2);
    EXPECT_EQ(editor.getWindows().getPixels(editor.getWindowHandle()), atStart);
    editor.key(vkReturn);
    EXPECT_EQ(std::string(target->buffer), std::string(sizeof target->buffer - 1, 'w'));
}

TEST_F(TextEntryTest, KeysEditTheInlineFieldAndTheClipboardCopiesItsSelection)
{
    std::strcpy(target->buffer, "Grüße");
    viewMan().requestTextInput(target, int32_t(sizeof target->buffer), target->buffer, &value);
    keyWith('C', ZQ_WindowEvent::Control);
    EXPECT_EQ(viewMan().getClipboardText(), "Grüße");
    keyWith(0x24, 0); // Home
    keyWith(vkLeft + 2, ZQ_WindowEvent::Shift);
    keyWith(vkLeft + 2, ZQ_WindowEvent::Shift);
    keyWith(vkLeft + 2, ZQ_WindowEvent::Shift);
    keyWith('X', ZQ_WindowEvent::Control);
    EXPECT_EQ(viewMan().getClipboardText(), "Grü");
    keyWith(0x23, 0); // End
    keyWith('V', ZQ_WindowEvent::Control);
    keyWith(0x2E, 0);    // Delete at the end: nothing
    keyWith(0x08, 0, ""); // Backspace
    EXPECT_EQ(viewMan().getInlineEdit()->getText(), "ßeGr");
    keyWith('A', ZQ_WindowEvent::Control);
    EXPECT_EQ(viewMan().getInlineEdit()->getSelectedText(), "ßeGr");
    viewMan().commitTextInput();
}

TEST_F(TextEntryTest, SavePresetSetsTheMetaTextsAndSavesUnderTheTypedName)
{
    RecordingListMaker maker;
    ZQ_IPresetListMaker* previous = ZQ_IPresetListMaker::getInstance();
    ZQ_IPresetListMaker::setInstance(&maker);
    editor.getBridge().createPresetList("Presets", "Presets", 0, 0);
    ZQ_IPresetListMaker::setInstance(previous);

    struct Case
    {
        const char* name;
        const char* presetName;
        const char* typedName; // replaces the shown name; null keeps it
        const char* author;
        std::vector<std::string> saved;
        const char* storedAuthor;
        bool tooLong;
    };
    const std::vector<Case> cases = {
        {"an empty name shows untitled", "", nullptr, "Ann", {"untitled"}, "Ann", false},
        {"blanks and control bytes", "Warm", nullptr, " \t\x01  ", {"Warm"}, "", false},
        {"no author", "Warm", nullptr, "[no Author]", {"Warm"}, "", false},
        {"a name of blanks saves nothing", "Warm", "   ", "Ann", {}, "Ann", false},
        {"too long", "Warm", "abcdefghijklmnopqrstuvwxyz", "Ann", {"abcdefghijklmnop"}, "Ann", true},
        {"outside input goes to the list as typed", "Warm", "../x", "Ann", {"../x"}, "Ann", false},
    };
    for (const Case& c : cases)
    {
        maker.saved.clear();
        const size_t boxes = viewMan().getNumQueuedMessageBoxes() + (viewMan().getCurrentMessageBox() ? 1u : 0u);
        startLogCapture();
        viewMan().showSavePresetDialog("Presets", c.presetName, 17);
        ZQ_AGG_Dialog* dialog = viewMan().getDialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->getNumber(), 9);
        EXPECT_EQ(dialog->getField(ZQ_AGG_Dialog::itemText)->getText(), *c.presetName ? c.presetName : "untitled");
        if (c.typedName) editor.type(c.typedName);
        editor.key(vkTab); // to the author, all of it selected; control bytes come only by pasting
        viewMan().copyTextToClipboard(c.author);
        keyWith('V', ZQ_WindowEvent::Control);
        editor.key(vkTab);
        editor.type("line one");
        editor.key(vkReturn); // a new line in the description
        editor.type("two");
        clickItem(ZQ_AGG_Dialog::buttonOk);
        const std::string log = capturedLog();
        const int32_t metaA = editor.getBridge().find("PCore", "MetaA")->ParamID;
        EXPECT_NE(log.find("PCore:MetaA is id " + std::to_string(metaA)), std::string::npos) << c.name;
        EXPECT_NE(log.find("storedAuthor "), std::string::npos) << c.name;
        EXPECT_NE(log.find("MetaA'" + std::string(c.storedAuthor) + "'\n"), std::string::npos) << c.name;
        EXPECT_NE(log.find("MetaD'line one\ntwo'\n"), std::string::npos) << c.name;
        EXPECT_NE(log.find("MetaU''\n"), std::string::npos) << c.name;
        EXPECT_STREQ(static_cast<const char*>(editor.data("PCore", "MetaA")), c.storedAuthor) << c.name;
        EXPECT_STREQ(static_cast<const char*>(editor.data("PCore", "MetaD")), "line one\ntwo") << c.name;
        EXPECT_EQ(maker.saved, c.saved) << c.name;
        EXPECT_EQ(viewMan().getDialog(), nullptr) << c.name;
        EXPECT_FALSE(viewMan().isTextInputActive()) << c.name;
        // The box is queued, or already shown by the editor's loop.
        const ZQ_View_IModalMessageBox* box = viewMan().getCurrentMessageBox();
        EXPECT_EQ(viewMan().getNumQueuedMessageBoxes() + (box ? 1u : 0u), boxes + (c.tooLong ? 1u : 0u)) << c.name;
        if (c.tooLong && box)
        {
            EXPECT_EQ(box->getHeadline(), "Preset name too long");
            EXPECT_EQ(box->getMessage(), "Preset name shortened to 'abcdefghijklmnop'.");
        }
    }
}

// A label longer than the dialog's row shrinks to it: nothing of it lies right of the fields' edge.
TEST_F(TextEntryTest, TheSaveDialogsLabelsStayWithinItsFieldsWidth)
{
    viewMan().showSavePresetDialog("Presets", "Warm", 17);
    ZQ_AGG_Dialog* dialog = viewMan().getDialog();
    ASSERT_NE(dialog, nullptr);
    viewMan().repaintAll();
    const ZQ_Rect field = dialog->getItemBounds(ZQ_AGG_Dialog::itemUsage);
    const ZQ_Rect whole = dialog->getBounds();
    ZQ_AGG_Context* screen = viewMan().getScreenContext();
    const float unit = field.w / 172.0f; // the usage label's row: 10 units above its field, 8 tall
    int32_t inked = 0;
    for (int32_t y = int32_t(field.y - 10.0f * unit); y < int32_t(field.y - 2.0f * unit); ++y)
        for (int32_t x = int32_t(field.x + field.w + 1.0f); x < int32_t(whole.x + whole.w - 1.0f); ++x)
        {
            const uint32_t pixel = screen->getPixels()[size_t(y) * size_t(screen->getStride()) + size_t(x)];
            inked += (pixel & 0xFFu) < 0x80u && ((pixel >> 8) & 0xFFu) < 0x80u;
        }
    EXPECT_EQ(inked, 0);
    clickItem(ZQ_AGG_Dialog::buttonCancel);
}

TEST_F(TextEntryTest, ThePresetExistsQuestionAnswersByItsButtons)
{
    struct Case
    {
        const char* name;
        std::function<void(TextEntryTest&)> answer;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"Backup + Save", [](TextEntryTest& t) { t.clickItem(ZQ_AGG_Dialog::buttonOk); }, 1},
        {"Return: the default", [](TextEntryTest& t) { t.editor.key(vkReturn); }, 1},
        {"Overwrite", [](TextEntryTest& t) { t.clickItem(ZQ_AGG_Dialog::buttonOverwrite); }, 2},
        {"Cancel", [](TextEntryTest& t) { t.clickItem(ZQ_AGG_Dialog::buttonCancel); }, 0},
        {"Escape", [](TextEntryTest& t) { t.editor.key(vkEscape); }, 0},
        {"a press outside changes nothing", [](TextEntryTest& t)
         {
             t.editor.click(5, 5);
             if (t.viewMan().getDialog()) t.editor.key(vkEscape);
         },
         0},
    };
    for (const Case& c : cases)
    {
        std::optional<int32_t> answered;
        viewMan().askOverwritePreset("Warm", [&](int32_t answer) { answered = answer; });
        ASSERT_NE(viewMan().getDialog(), nullptr) << "the question is shown when the call returns";
        EXPECT_EQ(
            viewMan().getDialog()->getTexts(),
            (std::vector<std::string>{"Preset exists", "A preset with that filename already exists!",
                                      "What do you want me to do?", "Backup + Save", "Overwrite", "Cancel"}))
            << c.name;
        EXPECT_FALSE(answered) << c.name;
        editor.tick(3);
        EXPECT_FALSE(answered) << "the editor runs on while the question waits";
        c.answer(*this);
        EXPECT_EQ(answered, c.expected) << c.name;
        EXPECT_EQ(viewMan().getDialog(), nullptr);
        EXPECT_EQ(target->presses, 0) << c.name;
    }
    // One question at a time: a second is answered "Cancel" at once.
    std::vector<int32_t> answers;
    viewMan().askOverwritePreset("Warm", [&](int32_t answer) { answers.push_back(answer); });
    viewMan().askOverwritePreset("Cold", [&](int32_t answer) { answers.push_back(answer); });
    EXPECT_EQ(answers, (std::vector<int32_t>{0}));
    clickItem(ZQ_AGG_Dialog::buttonOverwrite);
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 2}));
}

TEST_F(TextEntryTest, APressBesideTheTextDialogKeepsItAndTabMovesThroughFieldAndButtons)
{
    auto* other = new TextTarget(&viewMan(), {10, 200, 50, 20});
    editor.findControl("Main")->addChildControl(other);
    openDialog("text", false);
    // A press beside the dialog neither ends it nor reaches a control while the input runs.
    editor.click(20, 210);
    EXPECT_EQ(other->presses, 0);
    ASSERT_NE(viewMan().getDialog(), nullptr);
    EXPECT_TRUE(target->ends.empty());

    // Field, OK, Cancel, back to the field: Return presses what has the focus.
    editor.key(vkTab);
    editor.key(vkTab);
    EXPECT_EQ(viewMan().getDialog()->buttonForReturn(), ZQ_AGG_Dialog::buttonCancel);
    keyWith(vkTab, ZQ_WindowEvent::Shift);
    EXPECT_EQ(viewMan().getDialog()->buttonForReturn(), ZQ_AGG_Dialog::buttonOk);
    editor.key(vkTab);
    editor.key(vkTab);
    EXPECT_NE(viewMan().getDialog()->getFocusedField(), nullptr);
    editor.key(vkReturn); // the default button
    EXPECT_EQ(target->ends, (std::vector<TextTarget::End>{{0, &value}}));
    EXPECT_STREQ(target->buffer, "text");
}
