// The MSEG view's menus and view: the background menu's entries and commands, the point menu, the
// clipboard every MSEG view of the process shares, zooming and scrolling within the time range, zoom to
// fit, and hostile records put through every edit.
#include "MultiStageTestSupport.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace MultiStageTest
{

namespace
{
// A place of the background with no point or segment near: the envelopes here stay below level 0.6.
constexpr float freeTime = 10.0f;
// With freeTime this is pixel (205, 24.8) at the start view, about 51 pixels above the highest
// point of threeSegments, which lies at level 0.5.
constexpr float freeLevel = 0.9f;

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Compares the whole text and ignores the flags, so a ticked entry is found as well as a plain
// one.
bool offers(const Entries& entries, const std::string& text)
{
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == text; });
}
// False both for an entry without a tick and for one that is absent, so a negative check says
// something only where the entry is known to be in the menu.
bool checked(const Entries& entries, const std::string& text)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& e) { return e.first == text && (e.second & ZQ_Menu::flagChecked); });
}

// Opens the view with MSEG1 and MSEG2 connected before each test, so the tests start at delivering
// a record.
class MultiStageMenusTest : public Fixture
{
  protected:
    void SetUp() override { open(); }
    Entries backgroundMenu()
    {
        // The click is handed over as a callback because the menu comes up in the course of it;
        // shownMenu runs the click and returns the entries that were shown.
        return ViewsTest::shownMenu(editor(), [this] { click(xOf(freeTime), yOf(freeLevel), right); });
    }
    void choose(const std::string& entry)
    {
        // The answer has to be set before the click, since the menu opens, and wants its choice,
        // while the click is being handled.
        editor().chooseInNextMenu({entry});
        click(xOf(freeTime), yOf(freeLevel), right);
    }
    // The view's own copy, as a live reference: it changes with each edit. engine(0) is the other
    // side, and the two agree only once an edit has been sent.
    const ZQ_MultiStageEnvelope& mine() { return view->getEnvelope(0); }
};

// Points 1 and 2 lie off the quarter-unit grid, at 1.3 and 2.6, so that quantising and spacing
// visibly move them. The loop runs from point 1 to point 2, and only the last time varies between
// tests.
ZQ_MultiStageEnvelope threeSegments(float lastTime, int32_t settings = 0)
{
    return makeEnvelope({{0, 0.2f, 0, 0}, {1.3f, 0.5f, 0, 0}, {2.6f, 0.3f, 0, 0}, {lastTime, 0.1f, 0, 0}}, 1,
                        2, settings);
}
} // namespace

TEST_F(MultiStageMenusTest, TheBackgroundMenuOffersItsEntriesInOrderWithTheCurrentChoicesTicked)
{
    // The settings pack three numbers: the pointer mode, plus 256 times the unit snap, plus 65536
    // times the value snap. Here that is mode 1 (Pointer coarse), unit snap 4 and no value snap.
    // With a snap set, "Quantise to Snap" is offered too.
    deliver(0, threeSegments(8.0f, 1 + 256 * 4));
    const Entries entries = backgroundMenu();
    std::vector<std::string> texts;
    for (const auto& [text, flags] : entries)
        texts.push_back(text);
    const std::vector<std::string> expected = {"Copy",
                                               "-",
                                               "Half Size",
                                               "Double Size",
                                               "Upside Down",
                                               "-",
                                               "Unit snap off",
                                               "Unit snap 3",
                                               "Unit snap 4",
                                               "Unit snap 6",
                                               "Unit snap 8",
                                               "-",
                                               "Value snap off",
                                               "Value snap 12",
                                               "Value snap 24",
                                               "Value snap 36",
                                               "Value snap 48",
                                               "Value snap 15",
                                               "-",
                                               "Quantise to Snap",
                                               "Unit Spacing",
                                               "Even Spacing",
                                               "-",
                                               "Pointer off",
                                               "Pointer coarse",
                                               "Pointer fine"};
    // Guards the slice on the next line, which would run past the end of a shorter menu. Only the
    // leading 26 entries are compared; what follows "Pointer fine" is left open.
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(expected.size())), expected);
    EXPECT_TRUE(checked(entries, "Unit snap 4"));
    EXPECT_FALSE(checked(entries, "Unit snap off"));
    EXPECT_TRUE(checked(entries, "Value snap off"));
    EXPECT_TRUE(checked(entries, "Pointer coarse"));
    // Each test runs in a process of its own, where no view has copied yet.
    EXPECT_FALSE(offers(entries, "Paste")) << "the clipboard is empty in a fresh process";
}

TEST_F(MultiStageMenusTest, DoubleSizeIsAbsentBeyond64AndQuantiseWithoutSnaps)
{
    // 64 is the last time that still doubles into the range of 128 units; 64.5 would give 129.
    // Both records have settings 0, so there is no grid to quantise to.
    deliver(0, threeSegments(64.0f));
    Entries entries = backgroundMenu();
    EXPECT_TRUE(offers(entries, "Double Size"));
    EXPECT_FALSE(offers(entries, "Quantise to Snap"));
    deliver(0, threeSegments(64.5f));
    EXPECT_FALSE(offers(backgroundMenu(), "Double Size"));
}

TEST_F(MultiStageMenusTest, EachCommandChangesTheRecordAndSendsIt)
{
    struct Case
    {
        const char* entry;
        int32_t settings;
        std::function<void(const ZQ_MultiStageEnvelope&)> check;
    };
    // Expected values follow from points at 0, 1.3, 2.6 and 8: halving takes 8 to 4, doubling
    // takes 1.3 to 2.6, and turning over takes level 0.2 to 0.8. The snap commands replace their
    // own field and keep the rest, so value snap 15 on settings 1 still holds mode 1.
    const std::vector<Case> cases = {
        {"Half Size", 0, [](const auto& e) { EXPECT_FLOAT_EQ(e.points[3].x, 4.0f); }},
        {"Double Size", 0, [](const auto& e) { EXPECT_FLOAT_EQ(e.points[1].x, 2.6f); }},
        {"Upside Down", 0, [](const auto& e) { EXPECT_FLOAT_EQ(e.points[0].level, 0.8f); }},
        {"Unit snap 6", 0, [](const auto& e) { EXPECT_EQ(e.editorSettings, 6 * 256); }},
        {"Value snap 15", 1, [](const auto& e) { EXPECT_EQ(e.editorSettings, 1 + 15 * 65536); }},
        {"Quantise to Snap", 4 * 256 + 2 * 65536,
         [](const auto& e)
         {
             // Unit snap 4 rounds to quarters: 1.3 is 5.2 quarters and goes to 5, 2.6 is 10.4 and
             // goes to 10.
             EXPECT_FLOAT_EQ(e.points[1].x, 1.25f);
             EXPECT_FLOAT_EQ(e.points[2].x, 2.5f);
             EXPECT_FLOAT_EQ(e.points[1].level, 0.5f);
             // Value snap 2 rounds levels to halves, so 0.2 falls to 0 while 0.5 above stays.
             EXPECT_FLOAT_EQ(e.points[0].level, 0.0f);
         }},
        {"Unit Spacing", 0, [](const auto& e) { EXPECT_FLOAT_EQ(e.points[3].x, 3.0f); }},
        {"Even Spacing", 0, [](const auto& e) { EXPECT_FLOAT_EQ(e.points[1].x, 8.0f / 3.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // A fresh record for each case keeps the edits from building on each other. The undo steps
        // are counted after it, so that only the command's own step is measured.
        deliver(0, threeSegments(8.0f, c.settings));
        const int32_t steps = undoSteps();
        choose(c.entry);
        c.check(engine(0));
        // The check above looks at one field of the engine's record; this compares all its bytes
        // with the view's copy, which also catches an edit sent only in part.
        EXPECT_TRUE(engineMatchesView(0));
        EXPECT_EQ(undoSteps(), steps + 1) << "one undo step";
    }
}

TEST_F(MultiStageMenusTest, EvenSpacingOfOneSegmentSendsNothing)
{
    // One segment has no point between its ends to move, so the record would not change and no
    // undo step may appear.
    deliver(0, makeEnvelope({{0, 0.2f, 0, 0}, {5, 0.4f, 0, 0}}, 0, 1));
    const int32_t steps = undoSteps();
    choose("Even Spacing");
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FLOAT_EQ(engine(0).points[1].x, 5.0f);
}

TEST_F(MultiStageMenusTest, ThePointMenuRemovesThePointOrSetsALoopMark)
{
    deliver(0, threeSegments(8.0f));
    // Reads the point's place from the view at each call, so the helper still finds its point
    // after another record has been delivered.
    const auto pointMenu = [this](int32_t index)
    {
        const ZQ_MultiStagePoint& p = mine().points[index];
        return ViewsTest::shownMenu(editor(), [&] { click(xOf(p.x), yOf(p.level), right); });
    };
    const Entries first = pointMenu(0);
    EXPECT_FALSE(offers(first, "remove point")) << "point 0 stays";
    // The two ends of the envelope take one mark each: a loop may start but not end at point 0,
    // and may end but not start at the last point.
    EXPECT_TRUE(offers(first, "loop start"));
    EXPECT_FALSE(offers(first, "loop end"));
    const Entries last = pointMenu(3);
    EXPECT_TRUE(offers(last, "remove point"));
    EXPECT_FALSE(offers(last, "loop start"));
    EXPECT_TRUE(offers(last, "loop end"));

    editor().chooseInNextMenu({"loop end"});
    // This is point 3 of the record, at time 8 and level 0.1. Its mark moves the loop end from 2
    // to 3.
    click(xOf(8.0f), yOf(0.1f), right);
    EXPECT_EQ(engine(0).loopEnd, 3);
    EXPECT_EQ(view->getHoverPoint(), -1);
    editor().chooseInNextMenu({"remove point"});
    click(xOf(1.3f), yOf(0.5f), right);
    EXPECT_EQ(engine(0).numSegments, 2);
    // The marks are point indices. Removing point 1 shifts the later points down by one, so loop
    // end 3 becomes 2 and still names the point at time 8, while loop start 1 now names the point
    // that was at 2.6.
    EXPECT_EQ(engine(0).loopStart, 1);
    EXPECT_EQ(engine(0).loopEnd, 2);
    deliver(0, makeEnvelope({{0, 0.2f, 0, 0}, {5, 0.4f, 0, 0}}, 0, 1));
    EXPECT_FALSE(offers(pointMenu(1), "remove point")) << "the last segment stays";
}

TEST_F(MultiStageMenusTest, ACopyInOneEditorPastesInAnotherOfTheProcess)
{
    // Mode 2 and unit snap 3 give the settings field a value of its own, so the comparison of
    // bytes below shows that settings travel with the points.
    const ZQ_MultiStageEnvelope copied = threeSegments(9.0f, 2 + 256 * 3);
    deliver(0, copied);
    choose("Copy");
    // The offscreen window system shows one editor at a time: the first one closes, its product stays.
    editor().close();
    MultiStageEditor second;
    second.open();
    ASSERT_NE(second.view, nullptr);
    // Read before the paste: the pasted record carries its own mode in its settings, yet the view
    // has to go on with the mode it was using.
    const int32_t ownMode = second.view->getEditMode();
    second.editor().chooseInNextMenu({"Paste"});
    second.click(xOf(freeTime), yOf(freeLevel), right);
    EXPECT_EQ(std::memcmp(&second.engine(0), &copied, sizeof copied), 0) << "marks and settings too";
    EXPECT_EQ(second.view->getEditMode(), ownMode) << "not reloaded by the paste";
}

TEST_F(MultiStageMenusTest, TheZoomStaysWithinTheTimeRangeAndADoubleClickFitsTheEnvelope)
{
    deliver(0, threeSegments(8.0f));
    const float x = xOf(freeTime), y = yOf(freeLevel);
    // Upwards zooms out, leftwards scrolls to later times.
    press(x, y);
    // 40 pixels zoom out by 2.5 units.
    for (int32_t step = 1; step <= 60; ++step)
        editor().drag(x, y - 40.0f * float(step));
    // The start span is 16 units, and 60 steps of 2.5 would make 166, so the span stops at the
    // limit of 128.
    EXPECT_FLOAT_EQ(view->getZoomSpan(), 128.0f);
    EXPECT_FLOAT_EQ(view->getZoomStart(), 0.0f);
    for (int32_t step = 1; step <= 80; ++step)
        editor().drag(x, y - 2400.0f + 40.0f * float(step));
    // 80 steps back down would take away 200 units, so the span stops at its lower limit of 1.
    EXPECT_FLOAT_EQ(view->getZoomSpan(), 1.0f);
    // The last step above ended at y + 800. Keeping that height makes this a purely sideways move,
    // so the span stays 1 and the start can go as far as 128 - 1 = 127.
    editor().drag(x - 50000.0f, y + 800.0f);
    editor().release(x - 50000.0f, y + 800.0f);
    EXPECT_FLOAT_EQ(view->getZoomStart(), 127.0f) << "start + span at most 128";
    press(x, y);
    editor().drag(x + 50000.0f, y);
    editor().release(x + 50000.0f, y);
    EXPECT_FLOAT_EQ(view->getZoomStart(), 0.0f);

    // The pause keeps the press above from being counted as part of the double click.
    editor().advanceClock(1000);
    editor().doubleClick(x, y);
    EXPECT_FLOAT_EQ(view->getZoomSpan(), 8.0f);
    EXPECT_FLOAT_EQ(view->getViewSpan(), 8.0f);
    EXPECT_FLOAT_EQ(view->getZoomStart(), 0.0f);
    deliver(0, threeSegments(2.1f));
    editor().advanceClock(1000);
    editor().doubleClick(x, y);
    EXPECT_FLOAT_EQ(view->getZoomSpan(), 4.0f) << "at least 4 units";
    // The fit rounds the last time up to a whole unit and keeps it within 4 to 128: 6.2 gives 7,
    // 2.1 gives 3 and so 4, and 200 gives 128.
    deliver(0, threeSegments(6.2f));
    editor().advanceClock(1000);
    editor().doubleClick(x, y);
    EXPECT_FLOAT_EQ(view->getZoomSpan(), 7.0f) << "rounded up";
    deliver(0, threeSegments(200.0f));
    editor().advanceClock(1000);
    editor().doubleClick(x, y);
    EXPECT_FLOAT_EQ(view->getZoomSpan(), 128.0f) << "a time from outside beyond the range";
}

TEST_F(MultiStageMenusTest, AViewNarrowerThanHalfTheSpanShowsAPixelAUnit)
{
    // The plot is 10 pixels narrower than the view, so 40 pixels remain. At a pixel a unit they
    // show 40 of the 128 units, and time 10 lies at 5 + 10 = 15.
    view->setBounds({0, 0, 50, 156});
    view->setZoom(128.0f, 0.0f);
    EXPECT_FLOAT_EQ(view->getViewSpan(), 40.0f);
    EXPECT_FLOAT_EQ(view->pixelX(10.0f), 15.0f);
}

// Records with counts and marks out of range, drawn, dragged and put through every command: under the
// sanitizers nothing reads or writes past the points.
TEST_F(MultiStageMenusTest, HostileRecordsAreDrawnDraggedAndEditedFromEveryMenu)
{
    // "Copy" comes first so that "Paste" has a record to bring back. The commands run one after
    // another on the same record, each on the result of the last.
    const std::vector<std::string> commands = {
        "Copy",         "Paste",         "Half Size",        "Upside Down",
        "Unit snap 3",  "Value snap 12", "Quantise to Snap", "Unit Spacing",
        "Even Spacing", "Double Size"};
    struct Hostile
    {
        int32_t segments, loopStart, loopEnd;
    };
    for (const Hostile& h :
         {Hostile{40, 4, 12}, Hostile{0, 0, 0}, Hostile{-1, 0, 0}, Hostile{8, 5, 50}, Hostile{8, 9, 3}})
    {
        // Packs the three numbers into one for the failure message: 8, 5 and 50 read as 80550.
        SCOPED_TRACE(h.segments * 10000 + h.loopStart * 100 + h.loopEnd);
        ZQ_MultiStageEnvelope record{};
        // All 33 points are filled, up to time 4, so that only the counts and marks are out of
        // range.
        for (int32_t i = 0; i <= 32; ++i)
            record.points[i] = {0.125f * float(i), 0.25f, 0.1f, -0.2f};
        record.numSegments = h.segments;
        record.loopStart = h.loopStart;
        record.loopEnd = h.loopEnd;
        // Swallows the diagnostic lines that clamping prints; their text is checked in the values
        // tests.
        testing::internal::CaptureStdout();
        deliver(0, record);
        testing::internal::GetCapturedStdout();
        for (const std::string& command : commands)
        {
            SCOPED_TRACE(command);
            choose(command);
            // What arrived was clamped in the view only; every command but Copy sends it.
            if (command != "Copy")
            {
                ASSERT_TRUE(engineMatchesView(0));
            }
            editor().getViewMan().repaintAll();
        }
        // Drags of every kind: the first point, the last one, a segment, the loop marks, the background.
        const ZQ_MultiStageEnvelope& e = mine();
        // The drags below use these fields as indices into the points, so a value out of range has
        // to end the test here.
        ASSERT_GE(e.numSegments, 1);
        ASSERT_LE(e.numSegments, 32);
        ASSERT_LE(e.loopStart, e.loopEnd);
        ASSERT_LE(e.loopEnd, e.numSegments);
        dragPoint(0, 0.5f, 0.5f);
        dragPoint(e.numSegments, 40.0f, 1.0f);
        press(xOf(freeTime), yOf(freeLevel), alt);
        editor().release(xOf(freeTime), yOf(freeLevel));
        for (const float at :
             {view->pixelX(e.points[e.loopStart].x) - 3, view->pixelX(e.points[e.loopEnd].x) + 3})
        {
            // Height 5 is above the plot, which begins at 12, in the loop bar. The places are 3
            // pixels outside the loop's two ends, and each drag goes far enough both ways to push
            // a mark against its limits.
            press(at, 5);
            editor().drag(at + 200, 5);
            editor().drag(at - 200, 5);
            editor().release(at - 200, 5);
        }
        // Erasing along the points from the second one on.
        press(view->pixelX(e.points[1].x), view->pixelY(e.points[1].level), alt);
        for (int32_t i = 2; i <= 32; ++i)
            editor().drag(view->pixelX(0.125f * float(i)), view->pixelY(e.points[1].level));
        editor().release(xOf(5.0f), yOf(0.5f));
        editor().getViewMan().repaintAll();
        EXPECT_LE(mine().numSegments, 32);
        EXPECT_LE(mine().loopEnd, mine().numSegments);
        EXPECT_TRUE(engineMatchesView(0));
    }
}
} // namespace MultiStageTest
