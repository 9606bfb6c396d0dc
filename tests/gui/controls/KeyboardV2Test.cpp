// The graphic keyboard lays its keys out from its key graphics, plays while the mouse glides, dims
// held keys by velocity and edits the pitch-class set through the squares under its first octave.
#include "gui/controls/KeysTestProduct.h"
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ZQ_View_KeyboardV2.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using Writes = NoteWrites;

// The index is the pitch class counted from C. The order has to hold, because the script numbers
// its graphic slots by it and open() picks black or white image sizes by it.
constexpr const char* pitchClassGraphics[12] = {"key_cp",  "key_csp", "key_dp",  "key_dsp",
                                                "key_ep",  "key_fp",  "key_fsp", "key_gp",
                                                "key_gsp", "key_ap",  "key_asp", "key_hp"};

// Key graphics at twice the control's size: 36 white keys of 20 x 100 on a 720-pixel background, black
// keys 12 x 60. The keyboard 360 x 50 then has white keys of 10, black ones of 6 and octaves of 70.
std::string keyboardV2Script(const std::string& extra)
{
    std::string script = "CONTROL type='KeyboardV2' name='kb' bounds='0 0 360 50' parent='root'\n"
                         "PROPERTY control='kb' name='graphics' id='0' value='kbBack'\n"
                         "PROPERTY control='kb' name='graphics' id='3' value='key_wp'\n";
    // Slots 4 to 15 take the twelve pitch classes, C first; slot 3 above is the white key that
    // draws the top C.
    for (int32_t i = 0; i < 12; ++i)
        script += "PROPERTY control='kb' name='graphics' id='" + std::to_string(4 + i) + "' value='" +
                  pitchClassGraphics[i] + "'\n";
    // The extra lines come last, after the control exists, so they can set its properties and bind
    // further ports.
    return script +
           "PARAMETER control='kb' port='KeyPressed' module='Kinds' parameter='KeyPrs'\n"
           "PARAMETER control='kb' port='InternalKey' module='Kinds' parameter='IntKey'\n"
           "PARAMETER control='kb' port='InternalVel' module='Kinds' parameter='IntVel'\n" +
           extra;
}

// Kept apart from the common script so that a test can open the keyboard without its squares. A
// test that passes its own extra lines replaces this default and has to add it again if it needs
// the squares.
const char* const quantizePort =
    "PARAMETER control='kb' port='QuantizeBits' module='Keys' parameter='Quant'\n";

class KeyboardV2Test : public testing::Test
{
  protected:
    // Writes the images before the editor opens, because the key layout is taken from their sizes.
    // Tests call this themselves, not SetUp(), since the extra script lines differ and one test
    // needs a keyboard with no graphics at all.
    void open(const std::string& extra = quantizePort)
    {
        editor.writeImage("Controls/kbBack.png", 720, 100, 0xFF202020u);
        for (int32_t i = 0; i < 12; ++i)
        {
            const bool black = ZQ_View_Keyboard::isBlackKey(i);
            editor.writeImage(std::string("Controls/") + pitchClassGraphics[i] + ".png", black ? 12 : 20,
                              black ? 60 : 100, black ? 0xFF101010u : 0xFFF0F0F0u);
        }
        editor.writeImage("Controls/key_wp.png", 20, 100, 0xFFF0F0F0u);
        editor.writeScript(keyboardV2Script(extra));
        editor.open(360, 50);
        keyboard = dynamic_cast<ZQ_View_KeyboardV2*>(editor.findControl("kb"));
        ASSERT_NE(keyboard, nullptr);
        editor.getViewMan().repaintAll();
    }
    // Returns the live log by reference, so a later call also sees the events sent in between.
    const Writes& writes() const { return keys.product->noteWrites; }
    // For D's square at 10, 40 with sides of 10 this gives 15, 45, a point that would play D if
    // the square did not take the click.
    ZQ_Point centreOfSquare(int32_t pitchClass) const
    {
        const ZQ_Rect& square = keyboard->getRootSquare(pitchClass);
        return {square.x + square.w / 2, square.y + square.h / 2};
    }

    // Declared before editor, which refers into it.
    KeysEditor keys;
    EditorFixture& editor = keys.editor;
    ZQ_View_KeyboardV2* keyboard = nullptr;
};

// Counts overlapping matches as well, since the search resumes one character after each hit: "aa"
// occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A graphic that records the opacity it is drawn with.
class OpacityGraphic : public ZQ_Graphic
{
  public:
    OpacityGraphic() : ZQ_Graphic(nullptr, 0)
    {
        // The same 20 x 100 as the white key images, so putting this graphic in a white key's slot
        // keeps the proportions the layout is built on.
        setWidth(20);
        setHeight(100);
    }
    void draw(ZQ_Context&, const ZQ_Rect& rect, float, float, float opacity, const ZQ_Colour*,
              const ZQ_Colour*) override
    {
        // Nothing is painted; the target rectangle and opacity are kept for the test to compare.
        drawn.push_back({rect, opacity});
    }
    struct Draw
    {
        ZQ_Rect rect;
        float opacity;
    };
    std::vector<Draw> drawn;
};

// The quantise dots: filled ones and outlines, with the alpha they are drawn in.
class DotContext : public TestContext
{
  public:
    // The alpha is read at the moment of the call, because the paint colour can change between one
    // dot and the next.
    void fillCircle(ZQ_Point centre, float radius) override { filled.push_back({centre, radius, alpha()}); }
    void strokeCircle(ZQ_Point centre, float radius, float) override
    {
        outlined.push_back({centre, radius, alpha()});
    }
    void drawText(const char* text, const ZQ_Rect&, int32_t, int32_t) override { texts.emplace_back(text); }
    struct Dot
    {
        ZQ_Point centre;
        float radius, alpha;
    };
    std::vector<Dot> filled, outlined;
    std::vector<std::string> texts;

  private:
    // With no paint colour set the dot counts as opaque.
    float alpha() { return getPaintColour() ? getPaintColour()->getAlpha() : 1.0f; }
};
} // namespace

TEST_F(KeyboardV2Test, TheKeysAreLaidOutFromTheKeyGraphics)
{
    open();
    // The background is 720 wide and the control 360, hence 0.5. The same factor turns key
    // graphics of 20 and 12 into keys of 10 and 6.
    EXPECT_FLOAT_EQ(keyboard->getKeyScale(), 0.5f);
    EXPECT_EQ(keyboard->getDisplayedKeys(), 61);
    EXPECT_FLOAT_EQ(keyboard->getWhiteKeyWidth(), 10.0f);
    EXPECT_FLOAT_EQ(keyboard->getBlackKeyWidth(), 6.0f);
    EXPECT_FLOAT_EQ(keyboard->getOctaveWidth(), 70.0f);
    // The centre is at 70 * 0.13 = 9.1 and half the black width of 6 is taken off, which leaves a
    // left edge of 6.1.
    EXPECT_FLOAT_EQ(keyboard->getKeyEdge(1), 70 * 0.13f - 3) << "C sharp centred on its fraction";
    EXPECT_FLOAT_EQ(keyboard->getKeyEdge(4), 20.0f) << "E";
    // The zone does not come from the graphic, whose 60 would scale to 30: it is 0.64 of the
    // control's height of 50.
    EXPECT_FLOAT_EQ(keyboard->getBlackKeyHeight(), 32.0f);
}

TEST_F(KeyboardV2Test, WithoutItsKeyGraphicsTheKeyboardPlaysNothing)
{
    // Skips open() and so has no key images. The ports for key and velocity are bound all the
    // same, so the silence comes from the missing graphics; the same press and drag on a complete
    // keyboard play C and E.
    editor.writeScript("CONTROL type='KeyboardV2' name='kb' bounds='0 0 360 50' parent='root'\n"
                       "PARAMETER control='kb' port='InternalKey' module='Kinds' parameter='IntKey'\n"
                       "PARAMETER control='kb' port='InternalVel' module='Kinds' parameter='IntVel'\n");
    editor.open(360, 50);
    editor.press(5, 35);
    editor.drag(25, 35);
    editor.release(25, 35);
    EXPECT_TRUE(writes().empty());
}

TEST_F(KeyboardV2Test, TheNoteUnderAPointFollowsTheKeyEdges)
{
    open();
    // Among the black keys C sharp covers about 6.1 to 12.1, so x 5 is C and x 8 is C sharp. An
    // octave's edge belongs to the octave on its right: x 70 is the next C (48), where the plain
    // keyboard still gives B.
    const struct Case
    {
        const char* what;
        float x, y;
        int32_t note;
    } cases[] = {
        {"C left of C sharp", 5, 10, 36},
        {"C sharp", 8, 10, 37},
        {"D between the black keys", 15, 10, 38},
        {"D sharp", 19, 10, 39},
        {"E", 27, 10, 40},
        {"F", 33, 10, 41},
        {"B right of A sharp", 68, 10, 47},
        {"D below the black keys", 8 + 10, 40, 38},
        {"the next octave's C", 70, 40, 48},
        {"the top C among the black keys", 355, 10, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyboard->noteAt({c.x, c.y}), c.note) << c.what;
}

TEST_F(KeyboardV2Test, TheBlackZoneIsTheRelativeHeightSeparationStrictlyInsideZeroToOne)
{
    open();
    // The property is a share of the height 50: 0.5 gives 25 and 0.8 gives 40. The values 0 and
    // 1.0 are outside the open range and bring back the default of 32; they do not keep the zone
    // set by the case before.
    const struct Case
    {
        const char* value;
        float zone;
    } cases[] = {{"0.5", 25}, {"1.0", 32}, {"0", 32}, {"0.8", 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        keyboard->setProperty("RelHeightSeparation", 0, c.value);
        EXPECT_FLOAT_EQ(keyboard->getBlackKeyHeight(), c.zone);
        // x 8 is inside C sharp, so y alone decides. The zone's lower edge still counts as black,
        // and half a pixel further down the white C takes over.
        EXPECT_EQ(keyboard->noteAt({8, c.zone + 0.5f}), 36) << "white below the zone";
        EXPECT_EQ(keyboard->noteAt({8, c.zone}), 37) << "black inside it";
    }
}

TEST_F(KeyboardV2Test, APlayedNoteHasVelocityOneAtLeastAndGrowsDownwards)
{
    open();
    // Velocity is the whole part of 127 * y / key height, raised to 1 at least. Half way down the
    // black zone, 16 / 32 * 127 = 63.5 gives 63. It grows downwards, against the direction of the
    // plain keyboard.
    const struct Case
    {
        const char* what;
        float x, y;
        float note, velocity;
    } cases[] = {
        {"a white key at its top edge", 85, 0, 50, 1},
        {"a black key at its top edge", 78, 0, 49, 1},
        {"a black key half way down its zone", 78, 16, 49, 63},
        {"a white key at its bottom", 85, 50, 50, 127},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.click(c.x, c.y);
        // Two events of two writes each. The minimum is checked first because the next line steps
        // back four writes from the end.
        ASSERT_GE(writes().size(), 4u) << "the note and, with the release, its note off";
        EXPECT_EQ(Writes(writes().end() - 4, writes().end()),
                  noteEvent(c.note, c.velocity) + noteEvent(c.note, 0));
    }
    // 0.3 / 50 * 127 is about 0.76, which would cut down to 0. A note on with velocity 0 would
    // read as a note off, so the result is 1.
    EXPECT_EQ(keyboard->velocityAt(50, 0.3f), 1.0f) << "the top 1/127 of a key";
    EXPECT_EQ(keyboard->velocityAt(49, 31.9f), 126.0f);
}

TEST_F(KeyboardV2Test, GlidingPlaysEachKeyInTurnAndTheReleaseEndsTheLast)
{
    open();
    editor.press(5, 35);
    editor.drag(15, 35);
    // Still on D, so this move adds no writes: a note is sent when the key under the mouse
    // changes, not on each move.
    editor.drag(16, 35);
    editor.drag(25, 35);
    editor.release(25, 35);
    // At y 35 of 50 the velocity is 88 for each white key. Each note off comes before the next
    // note on, and the last one comes from the release.
    EXPECT_EQ(writes(), noteEvent(36, 88) + noteEvent(36, 0) + noteEvent(38, 88) + noteEvent(38, 0) +
                            noteEvent(40, 88) + noteEvent(40, 0));
}

TEST_F(KeyboardV2Test, AKeyTheEngineHoldsIsSkippedByTheGlide)
{
    open();
    holdInEngine(editor, {38});
    editor.press(5, 35);
    editor.drag(15, 35);
    // C is not ended when the mouse reaches the held D. It sounds on until the glide comes to a
    // key that can be played, and its note off then goes out just before E's note on.
    EXPECT_EQ(writes(), noteEvent(36, 88)) << "nothing for the held D";
    editor.drag(25, 35);
    EXPECT_EQ(writes(), noteEvent(36, 88) + noteEvent(36, 0) + noteEvent(40, 88));
    // Ends the drag; the writes it causes are not checked here.
    editor.release(25, 35);
}

TEST_F(KeyboardV2Test, WithoutNoteOffOnMouseUpTheNoteSoundsUntilTheNextKey)
{
    open();
    const std::vector<EditMenuRow> rows = editMenuRows(editor.getViewMan(), *keyboard);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, "NoteOffOnMouseUp");
    EXPECT_TRUE(rows.back().flags & ZQ_Menu::flagChecked);
    ZQ_MenuEntry entry;
    entry.value = rows.back().value;
    // Capture has to start before the command, or the line that reports the new mode would be
    // missed.
    startLogCapture();
    EXPECT_TRUE(keyboard->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry));
    EXPECT_NE(capturedLog().find("controlMode = 0"), std::string::npos);
    EXPECT_EQ(keyboard->getControlMode(), 0);

    // With controlMode 0 the release writes nothing, so D stays on. The next click ends it before
    // it starts E.
    editor.click(85, 35);
    EXPECT_EQ(writes(), noteEvent(50, 88));
    editor.click(95, 35);
    EXPECT_EQ(writes(), noteEvent(50, 88) + noteEvent(50, 0) + noteEvent(52, 88));
}

TEST_F(KeyboardV2Test, APressOnAHeldKeyReleasesOnlyTheKeyboardsOwnNote)
{
    open("PROPERTY control='kb' name='controlMode' id='0' value='0'\n");
    editor.click(85, 35);
    // Both keys are held in the engine, but just D was played from here. The click on E therefore
    // writes nothing, where the plain keyboard would send a note off, and the click on D ends it
    // without starting it again.
    holdInEngine(editor, {50, 52});
    editor.click(95, 35);
    EXPECT_EQ(writes(), noteEvent(50, 88)) << "E is the engine's own";
    editor.click(85, 35);
    EXPECT_EQ(writes(), noteEvent(50, 88) + noteEvent(50, 0));
}

TEST_F(KeyboardV2Test, HeldKeysAreDimmedByTheirVelocityAsFarAsTheSettingSays)
{
    open("PROPERTY control='kb' name='controlMode' id='0' value='0'\n");
    OpacityGraphic d, e;
    keyboard->setGraphic(&d, ZQ_View_KeyboardV2::graphicFirstKey + 2);
    keyboard->setGraphic(&e, ZQ_View_KeyboardV2::graphicFirstKey + 4);
    // With controlMode 0 the release leaves D sounding. The keyboard keeps the velocity it played
    // and uses it once the engine reports the key as held.
    editor.click(85, 50); // D of the second octave at velocity 127
    holdInEngine(editor, {50, 52});
    // The values fit an opacity of 1 - effect * (1 - velocity / 127). At effect 0.5, E with
    // velocity 0 gives 0.5 and D with 127 stays at 1; at effect 0 velocity makes no difference.
    const struct Case
    {
        const char* effect;
        float played, unplayed;
    } cases[] = {{"1", 1, 0}, {"0", 1, 1}, {"0.5", 1, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.effect);
        keyboard->setProperty("velocityEffectOnAlpha", 0, c.effect);
        // Cleared in each pass so that one draw() leaves exactly one entry to compare.
        d.drawn.clear();
        e.drawn.clear();
        TestContext context;
        keyboard->draw(&context);
        ASSERT_EQ(d.drawn.size(), 1u);
        ASSERT_EQ(e.drawn.size(), 1u);
        EXPECT_FLOAT_EQ(d.drawn[0].opacity, c.played);
        EXPECT_FLOAT_EQ(e.drawn[0].opacity, c.unplayed) << "never played: velocity 0";
        EXPECT_EQ(e.drawn[0].rect, (ZQ_Rect{90, 0, 10, 50}));
    }
    // Both graphics are locals and the keyboard outlives them, so the slots are emptied first.
    keyboard->setGraphic(nullptr, ZQ_View_KeyboardV2::graphicFirstKey + 2);
    keyboard->setGraphic(nullptr, ZQ_View_KeyboardV2::graphicFirstKey + 4);
}

TEST_F(KeyboardV2Test, ALeftClickOnASquareTogglesItsPitchClass)
{
    open();
    // Bit i stands for pitch class i. 4085 is 4095 without bits 1 and 3, so C sharp and D sharp
    // are off. D is bit 2, and the first click takes 4 away to leave 4081.
    EXPECT_EQ(keyboard->getQuantizeBits(), 4085);
    EXPECT_EQ(keyboard->getRootSquare(2), (ZQ_Rect{10, 40, 10, 10})) << "D's square at the bottom of its key";
    const ZQ_Point d = centreOfSquare(2);
    editor.click(d.x, d.y);
    EXPECT_EQ(editor.value("Keys", "Quant"), float(4085 & ~4));
    editor.click(d.x, d.y);
    EXPECT_EQ(editor.value("Keys", "Quant"), 4085.0f);
    EXPECT_TRUE(writes().empty()) << "a square plays no note";
}

TEST_F(KeyboardV2Test, AScaleFromTheSquaresMenuStartsOnThatSquare)
{
    open();
    const ZQ_Point d = centreOfSquare(2);
    const std::vector<std::string> texts = nextMenuTexts(editor, [&] { editor.click(d.x, d.y, 2); });
    // Guards the fixed indices below, the highest of which is 16.
    ASSERT_GE(texts.size(), 17u);
    EXPECT_EQ(texts[0], "Chromatic");
    EXPECT_EQ(texts[14], "Mixolydian");
    EXPECT_EQ(texts[16], "Clear");

    // The choice has to be set up before the click that opens the menu.
    editor.chooseInNextMenu({"Major"});
    editor.click(d.x, d.y, 2);
    // D, E, F sharp, G, A, B and C sharp
    EXPECT_EQ(editor.value("Keys", "Quant"),
              float(1 << 2 | 1 << 4 | 1 << 6 | 1 << 7 | 1 << 9 | 1 << 11 | 1 << 1));
    // The major steps 0, 2, 4, 5, 7, 9 and 11 are counted from the clicked root. From D the last
    // gives 13, which wraps to 1, C sharp.
    EXPECT_EQ(keyboard->getSelectedRoot(), 2);

    editor.chooseInNextMenu({"Clear"});
    editor.click(d.x, d.y, 2);
    EXPECT_EQ(editor.value("Keys", "Quant"), 0.0f);
    DotContext context;
    keyboard->draw(&context);
    EXPECT_TRUE(context.filled.empty());
    ASSERT_EQ(context.outlined.size(), 12u) << "every square an outline";
    EXPECT_FLOAT_EQ(context.outlined[0].radius, 4.0f);
}

TEST_F(KeyboardV2Test, TheDotsShowTheSetInTheQuantizeColour)
{
    // These lines replace the default argument, so the quantize port is added again at the end;
    // without it there would be no dots. The colour comes before the property that names it.
    open("COLOUR name='dots' rgba='00ff0080'\n"
         "PROPERTY control='kb' name='colours' id='3' value='dots'\n" +
         std::string(quantizePort));
    DotContext context;
    keyboard->draw(&context);
    ASSERT_EQ(context.filled.size(), 10u) << "4085 holds ten pitch classes";
    EXPECT_FLOAT_EQ(context.filled[0].radius, 5.0f);
    // The colour's alpha byte is hexadecimal 80, 128 / 255 or about 0.502, and half of it is about
    // 0.251. Hence the tolerance of 0.01.
    EXPECT_NEAR(context.filled[0].alpha, 0.5f, 0.01f);
    ASSERT_EQ(context.outlined.size(), 2u) << "C sharp and D sharp";
    EXPECT_NEAR(context.outlined[0].alpha, 0.25f, 0.01f) << "at half the colour's alpha";
    // Dots are drawn in pitch-class order, so the first outline is C sharp. Its square is as wide
    // as the black key, 6, which puts the centre 3 from its left edge.
    EXPECT_FLOAT_EQ(context.outlined[0].centre.x, keyboard->getRootSquare(1).x + 3);
}

TEST_F(KeyboardV2Test, WithoutTheQuantizeParameterThereAreNoSquares)
{
    open("");
    EXPECT_FALSE(keyboard->isQuantizeEnabled());
    DotContext context;
    keyboard->draw(&context);
    EXPECT_TRUE(context.filled.empty() && context.outlined.empty());
    // With the port bound this point would be the centre of D's square. Here it reaches the key,
    // and 45 / 50 * 127 = 114.3 gives velocity 114.
    editor.click(15, 45);
    EXPECT_EQ(writes(), noteEvent(38, 114) + noteEvent(38, 0)) << "the press plays D";
}

TEST_F(KeyboardV2Test, EveryScaleSpansTheOctaveAndAShortOneIsReported)
{
    open();
    // Capture covers the built-in scales too, so one of them failing to reach the octave would
    // raise the count above 1.
    startLogCapture();
    for (int32_t row = 0; row < ZQ_View_KeyboardV2::numScales; ++row)
        keyboard->applyScale(ZQ_View_KeyboardV2::getScale(row));
    // Two whole steps end at 4 semitones and never reach 12, which is what the alert reports.
    const KeyboardScale shortScale{"Short", "W-W"};
    keyboard->applyScale(shortScale);
    // Six of the eight whole steps reach 12, so there is no alert for a short scale. The seventh
    // would land on 14, and reading ends there.
    const KeyboardScale longScale{"Long", "W-W-W-W-W-W-W-W"};
    keyboard->applyScale(longScale);
    const std::string log = capturedLog();
    EXPECT_EQ(occurrences(log, "ALERT! NotesSet[ 12 ] != 1"), 1u) << "only the short one";
    EXPECT_EQ(occurrences(log, "current > 12"), 1u) << "the long one stops reading";
}

TEST_F(KeyboardV2Test, ALockedSetIsMarked)
{
    open();
    // The lock is set in the bridge, not in the control, and drawForeground() is called directly
    // to collect the text it draws.
    editor.getBridge().setParameterLocked(editor.getBridge().find("Keys", "Quant"), true);
    DotContext context;
    keyboard->drawForeground(&context);
    EXPECT_EQ(context.texts, std::vector<std::string>{"locked"});
    editor.getBridge().setParameterLocked(editor.getBridge().find("Keys", "Quant"), false);
}

TEST_F(KeyboardV2Test, ItsSettingsSurviveTheScript)
{
    open("PROPERTY control='kb' name='RelHeightSeparation' id='0' value='0.5'\n"
         "PROPERTY control='kb' name='controlMode' id='0' value='0'\n"
         "PROPERTY control='kb' name='cs_pos_norm' id='0' value='0.2'\n");
    // Numbers are written with six decimals, so 0.2 from the script comes back as 0.200000.
    const std::string text = writtenText([&](FILE* file) { keyboard->outputControl(file); });
    EXPECT_NE(text.find("name='cs_pos_norm' id='0' value='0.200000'"), std::string::npos);
    EXPECT_NE(text.find("name='controlMode' id='0' value='0'"), std::string::npos);
    EXPECT_NE(text.find("name='RelHeightSeparation' id='0' value='0.500000'"), std::string::npos);
    // Shows that the property reached the layout as well as the output: 70 * 0.2 = 14, less half a
    // black key, is 11 instead of 6.1.
    EXPECT_FLOAT_EQ(keyboard->getKeyEdge(1), 70 * 0.2f - 3);
}

TEST_F(KeyboardV2Test, TheTopCIsDrawnOnlyThroughTheWhiteKeyGraphic)
{
    open();
    OpacityGraphic top, c;
    // Separate graphics for the two slots show which one draws each C. Note 96 has pitch class C
    // as well, but must not reach the graphic for that class.
    keyboard->setGraphic(&top, ZQ_View_KeyboardV2::graphicTopKey);
    keyboard->setGraphic(&c, ZQ_View_KeyboardV2::graphicFirstKey);
    holdInEngine(editor, {84, 96});
    // Drops what was painted while the notes were being held, so the counts below come from the
    // one draw() call.
    top.drawn.clear();
    c.drawn.clear();
    TestContext context;
    keyboard->draw(&context);
    ASSERT_EQ(c.drawn.size(), 1u) << "the C of the last whole octave";
    // Note 84 is four octaves above 36, so 4 * 70 = 280; the top C follows five octaves at 350.
    EXPECT_EQ(c.drawn[0].rect, (ZQ_Rect{280, 0, 10, 50}));
    ASSERT_EQ(top.drawn.size(), 1u);
    EXPECT_EQ(top.drawn[0].rect, (ZQ_Rect{350, 0, 10, 50}));
    keyboard->setGraphic(nullptr, ZQ_View_KeyboardV2::graphicTopKey);
    keyboard->setGraphic(nullptr, ZQ_View_KeyboardV2::graphicFirstKey);
}
