// The keyboard plays notes into the engine's two note parameters and shows the notes the engine
// reports on its timer.
#include "gui/controls/KeysTestProduct.h"
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ZQ_View_Keyboard.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using Writes = NoteWrites;

// The control fills the whole 360 x 60 editor, so the mouse points in the tests are control
// coordinates too. IntKey and IntVel take the notes it plays, while KeyMtr and KeyPrs bring back
// what it shows.
const char* const keyboardScript =
    "CONTROL type='Keyboard' name='kb' bounds='0 0 360 60' parent='root'\n"
    "PARAMETER control='kb' port='KeyMeter' module='Kinds' parameter='KeyMtr'\n"
    "PARAMETER control='kb' port='VelMeter' module='Kinds' parameter='VelMtr'\n"
    "PARAMETER control='kb' port='InternalKey' module='Kinds' parameter='IntKey'\n"
    "PARAMETER control='kb' port='InternalVel' module='Kinds' parameter='IntVel'\n"
    "PARAMETER control='kb' port='KeyPressed' module='Kinds' parameter='KeyPrs'\n";

class KeyboardTest : public testing::Test
{
  protected:
    // The script has to be written before open() builds the controls from it, and the lookup has
    // to follow. A fatal failure here keeps the test body from running with a null keyboard.
    void SetUp() override
    {
        editor.writeScript(keyboardScript);
        editor.open(360, 60);
        keyboard = dynamic_cast<ZQ_View_Keyboard*>(editor.findControl("kb"));
        ASSERT_NE(keyboard, nullptr);
    }
    // Copies the writes recorded from index count on. A count past the end is clamped to the size,
    // which gives an empty list instead of an iterator out of range.
    Writes writesSince(size_t count) const
    {
        const Writes& all = keys.product->noteWrites;
        return {all.begin() + std::ptrdiff_t(std::min(count, all.size())), all.end()};
    }

    // Must stay declared ahead of editor: members are initialised in declaration order, and the
    // reference binds to a part of this one.
    KeysEditor keys;
    EditorFixture& editor = keys.editor;
    ZQ_View_Keyboard* keyboard = nullptr;
};

// Lines with their widths, in the order drawn.
class LineContext : public TestContext
{
  public:
    struct Line
    {
        ZQ_Point from, to;
        float width;
    };
    void drawLine(ZQ_Point from, ZQ_Point to, float width) override { lines.push_back({from, to, width}); }
    // The comparison is strict, so lines of width 1 are left out.
    std::vector<Line> thick() const
    {
        std::vector<Line> found;
        for (const Line& line : lines)
            if (line.width > 1.0f) found.push_back(line);
        return found;
    }
    std::vector<Line> lines;
};
} // namespace

TEST_F(KeyboardTest, SixtyOneKeysOnThreeHundredSixtyPixelsHaveTenPixelWhiteKeys)
{
    // Five octaves of 7 white and 5 black keys plus the top C make 36 and 25. 360 / 36 gives 10
    // pixels a white key and 70 an octave; the black zone of 39 is 0.65 of the height 60.
    EXPECT_EQ(keyboard->getWhiteKeyCount(), 36);
    EXPECT_EQ(keyboard->getBlackKeyCount(), 25);
    EXPECT_FLOAT_EQ(keyboard->getWhiteKeyWidth(), 10.0f);
    EXPECT_FLOAT_EQ(keyboard->getOctaveWidth(), 70.0f);
    EXPECT_FLOAT_EQ(keyboard->getBlackKeyWidth(), 7.5f);
    EXPECT_FLOAT_EQ(keyboard->getBlackKeyHeight(), 39.0f);
}

TEST_F(KeyboardTest, APressPlaysTheKeyUnderItLouderTheHigherItIs)
{
    // The expected velocities fit 128 minus the whole part of 127 * y / height, limited to 127. At
    // y 50 of 60 that is 128 - 105 = 23; a black key uses its own height of 39, so y 39 already
    // gives 1.
    const struct Case
    {
        const char* what;
        float x, y;
        float note, velocity; // as the engine holds them
    } cases[] = {
        {"a white key at its bottom", 2, 60, 36, 1},
        {"a white key at its very top: 128, limited to the range", 2, 0, 36, 127},
        {"D below the black keys", 15, 50, 38, 23},
        {"C sharp at its top", 10, 0, 37, 127},
        {"C sharp at the bottom of the black zone", 10, 39, 37, 1},
        {"an octave's right end below the black keys", 70, 50, 47, 23},
        {"an octave's right end among the black keys", 70, 10, 47, 107},
        {"the next octave's C", 71, 50, 48, 23},
        {"the top C where another octave's C sharp would lie", 358, 10, 96, 107},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.click(c.x, c.y);
        // A note event is two writes, key and velocity. Clicks after the first may also end the
        // previous note, so just the last two writes are compared.
        const Writes& all = keys.product->noteWrites;
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(Writes(all.end() - 2, all.end()), noteEvent(c.note, c.velocity));
    }
}

TEST_F(KeyboardTest, APressOnAnotherKeyEndsTheSoundingNoteFirstAndTheReleaseEndsNothing)
{
    // x 15 lies on the second white key, D (38), and x 25 on the third, E (40). The release adds
    // no writes, so D's note off has to come from the next press.
    editor.press(15, 50);
    editor.release(15, 50);
    editor.click(25, 50);
    EXPECT_EQ(keys.product->noteWrites, noteEvent(38, 23) + noteEvent(38, 0) + noteEvent(40, 23));
}

TEST_F(KeyboardTest, APressOnAHeldKeySendsItsNoteOffAndReleasesNothingElse)
{
    editor.click(15, 50);
    holdInEngine(editor, {40});
    EXPECT_TRUE(keyboard->isPressed(40));
    // Taken after D was played, so that its two writes stay out of the comparison. D gets no note
    // off here although the keyboard played it: a press on a held key ends that key alone.
    const size_t before = keys.product->noteWrites.size();
    editor.click(25, 50);
    EXPECT_EQ(writesSince(before), noteEvent(40, 0));
}

TEST_F(KeyboardTest, HeldKeysShowOnlyForTheKeyboardsOwnNotes)
{
    std::array<RecordingGraphic, 13> keyGraphics;
    for (size_t i = 0; i < keyGraphics.size(); ++i)
        keyboard->setGraphic(&keyGraphics[i], ZQ_View_Keyboard::graphicTopKey + int32_t(i));
    // One bit a note for all 128 notes. The keyboard shows 36 to 96 of them, which is five of each
    // pitch class and the top C.
    std::array<uint8_t, 16> all{};
    all.fill(0xFF);
    writeEngineData(editor, "Kinds", "KeyPrs", all.data(), all.size());
    editor.tick();
    for (RecordingGraphic& graphic : keyGraphics)
        graphic.draws.clear(); // the editor's own painting
    RecordingContext context;
    keyboard->draw(&context);

    EXPECT_EQ(keyGraphics[0].draws.size(), 1u) << "the top C";
    EXPECT_EQ(keyGraphics[0].draws[0].rect, (ZQ_Rect{350, 0, 10, 10}));
    for (size_t pitchClass = 0; pitchClass < 12; ++pitchClass)
        EXPECT_EQ(keyGraphics[pitchClass + 1].draws.size(), 5u) << "pitch class " << pitchClass;
    // A black key's graphic starts a pixel left of its edge, a white one at its key.
    EXPECT_FLOAT_EQ(keyGraphics[2].draws[0].rect.x, 5.5f) << "C sharp";
    // Draws run up the octaves, so index 1 is the second one: 70 for the first octave and 20 for C
    // and D.
    EXPECT_FLOAT_EQ(keyGraphics[5].draws[1].rect.x, 90.0f) << "the second E";
    // The graphics are locals and the keyboard keeps pointers to them, so they are detached before
    // they go out of scope.
    for (int32_t slot = ZQ_View_Keyboard::graphicTopKey; slot < 16; ++slot)
        keyboard->setGraphic(nullptr, slot);
}

TEST_F(KeyboardTest, TheEnginesLastNoteGetsTheThickBottomEdge)
{
    const struct Case
    {
        float note;
        ZQ_Point from, to;
    } cases[] = {
        {40, {28.5f, 58.5f}, {20.5f, 58.5f}},
        {37, {9.5f, 38.5f}, {6.0f, 38.5f}},
        {30, {}, {}}, // below the keyboard: no key is marked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.note);
        writeEngineMeter(editor, "Kinds", "KeyMtr", c.note);
        editor.tick();
        EXPECT_EQ(keyboard->getMeterNote(), c.note);
        LineContext context;
        keyboard->draw(&context);
        const std::vector<LineContext::Line> thick = context.thick();
        // Note 30 is still reported by getMeterNote() but has no key to mark. Leaving the loop
        // pass here also avoids indexing the empty list.
        if (c.note < ZQ_View_Keyboard::lowestNote)
        {
            EXPECT_TRUE(thick.empty());
            continue;
        }
        ASSERT_EQ(thick.size(), 1u);
        EXPECT_FLOAT_EQ(thick[0].from.x, c.from.x);
        EXPECT_FLOAT_EQ(thick[0].from.y, c.from.y);
        EXPECT_FLOAT_EQ(thick[0].to.x, c.to.x);
        EXPECT_FLOAT_EQ(thick[0].to.y, c.to.y);
    }
}

TEST_F(KeyboardTest, TheEditMenuOffersVerticalWhichChangesNothing)
{
    const std::vector<EditMenuRow> rows = editMenuRows(editor.getViewMan(), *keyboard);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, "vertical");
    EXPECT_EQ(rows.back().value, 1 << 16 | 5);
    EXPECT_FALSE(rows.back().flags & ZQ_Menu::flagChecked);
    ZQ_MenuEntry entry;
    // Hands back the row's own value, as a choice in the menu would. The command is accepted, yet
    // the key width stays at 10.
    entry.value = rows.back().value;
    EXPECT_TRUE(keyboard->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry));
    EXPECT_FLOAT_EQ(keyboard->getWhiteKeyWidth(), 10.0f);
}
