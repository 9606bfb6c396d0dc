// The multipoint editor's values: a new view's waves, the edit mode and the morph position from their
// ports, records going out whole in one undo step, a short table parameter, and hostile point counts.
#include "DrawingRecorder.h"
#include "MultipointTestSupport.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/editors/ZQ_MultipointSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace MultipointTest
{
using Kind = DrawingRecorder::Kind;

namespace
{
// Fixture for the value tests: one recorder serves the whole test, so after drawn() a check may go
// on reading recorder directly and still see the same picture.
class MultipointValuesTest : public Fixture
{
  protected:
    // Draws the view afresh into the shared recorder and hands it back. The shapes are cleared
    // first, as counts would otherwise add up over several draws. The reference shows the latest
    // picture, so a test that compares two pictures copies its shapes out before the next call.
    DrawingRecorder& drawn()
    {
        recorder.setSize(400, 400);
        recorder.clearShapes();
        view->draw(&recorder);
        return recorder;
    }
    // A sub-command of the view's menus, as its entry would bring it.
    void run(int32_t command)
    {
        // The entry carries nothing but its code, so a command can run without a menu having been
        // opened for it. That lets a test try numbers for which no menu entry need exist.
        ZQ_MenuEntry entry;
        entry.value = ZQ_ControlMenuItems::code(command, ZQ_ControlMenuItems::commandControlSpecific);
        view->menuCommand({}, 0, 1, &entry);
    }
    DrawingRecorder recorder;
};
} // namespace

TEST_F(MultipointValuesTest, ANewViewShowsFourPointsInEveryWaveAndTheTitleWaveOne)
{
    open({});
    // With no ports bound, the values checked here can only be the ones the view was made with.
    const ZQ_MultipointCurveSet& set = view->getCurveSet();
    EXPECT_EQ(set.numPoints, 4);
    for (int32_t wave = 0; wave < 16; ++wave)
    {
        SCOPED_TRACE(wave);
        // These are the expected places of the four points, the same in all sixteen waves. The
        // last point lies at 0.9, not at 1, because the end of the wave is a dot of its own and
        // not a stored point.
        const float xs[] = {0.0f, 0.1f, 0.5f, 0.9f}, ys[] = {0.0f, 0.5f, 0.0f, -0.5f};
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(set.pointX[wave][i], xs[i]);
            EXPECT_FLOAT_EQ(set.pointY[wave][i], ys[i]);
            EXPECT_EQ(set.inCurvature[wave][i], 0.0f);
            EXPECT_EQ(set.outCurvature[wave][i], 0.0f);
        }
    }
    EXPECT_EQ(view->getSelection().count, 0);
    EXPECT_EQ(drawn().texts(), std::vector<std::string>{"Wave 1"});
    EXPECT_EQ(recorder.count(Kind::fillRect, "Dot"), 5) << "four points and the end dot";
}

TEST_F(MultipointValuesTest, TheModePortMapsThreeToTablesAndValuesPastTheModesToPeriodic)
{
    open();
    // Both 2 and 3 select the tables, while 0 and the values past 3 fall back to periodic. So a
    // port value outside the known modes still gives a mode that can be drawn.
    const struct
    {
        float value;
        int32_t mode;
    } cases[] = {{1, oneShot}, {2, tables}, {3, tables}, {0, periodic}, {4, periodic}, {7, periodic}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        setMode(c.value);
        EXPECT_EQ(view->getEditMode(), c.mode);
        const bool inTables = c.mode == tables;
        // A table holds 128 values and shows one bar for each. The dots belong to the curve modes,
        // so the two checks together prove that one display replaces the other.
        EXPECT_EQ(drawn().count(Kind::line, "Line"), inTables ? 128 : 0) << "the table's bars";
        EXPECT_EQ(recorder.count(Kind::fillRect, "Dot") > 0, !inTables);
    }
}

TEST_F(MultipointValuesTest, TheSelectPortPicksTheNearestWaveAndThePreviewMixesItsNeighbours)
{
    open();
    // Wave w's point 1 lies at value -0.9 + 0.1 w, so the preview's mix shows where it lies.
    ZQ_MultipointCurveSet set = makeSet({{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}});
    ZQ_MultipointWaveTables waveTables{};
    for (int32_t wave = 0; wave < 16; ++wave)
    {
        // Wave 0 gets -0.9 and wave 15 gets -0.9 + 1.5 = 0.6. No two waves share a height, so a
        // preview mixed from the wrong neighbours would miss the expected place.
        set.pointY[wave][1] = -0.9f + 0.1f * float(wave);
        for (float& v : waveTables.value[wave])
            v = 0.05f * float(wave);
    }
    deliver(set);
    deliver(waveTables);
    // The position 15.4 lies past the last wave. The nearest wave is 15, and the remaining 0.4
    // leads round to wave 0, so this one value tests both the rounding and the wrap.
    moveSelect(15.4f);
    EXPECT_EQ(view->getCurrentWave(), 15);
    EXPECT_FLOAT_EQ(view->getWavePosition(), 15.4f);
    // The preview's segment 0 ends on the mix of wave 15 (0.6) and wave 0 (-0.9) at 0.4.
    const std::vector<DrawingRecorder::Shape> preview = drawn().find(Kind::line, "MorphCurve");
    ASSERT_EQ(preview.size(), 40u) << "ten lines a segment";
    // The mix is 0.6 - 1.5 * 0.4 = 0, so the line must end at the height of value 0.
    EXPECT_NEAR(preview[9].points[1].y, yOf(0.6f + (-0.9f - 0.6f) * 0.4f), 1e-3f);
    EXPECT_NEAR(preview[9].points[1].x, xOf(0.25f), 1e-3f);

    setMode(2);
    const std::vector<DrawingRecorder::Shape> tablePreview = drawn().find(Kind::line, "MorphCurve");
    // Joining 128 table values takes 127 lines.
    ASSERT_EQ(tablePreview.size(), 127u);
    // Table 15 holds 0.05 * 15 = 0.75 throughout, which gives y = 85.5 - 60 = 25.5. A mix with
    // table 0 at 0.4 would give the value 0.45 and y = 49.5, so the check tells the two apart.
    for (const DrawingRecorder::Shape& line : tablePreview)
        ASSERT_NEAR(line.points[0].y, 85.5f - 80.0f * 0.75f, 1e-3f) << "table 15 alone";

    // A position beyond the last wave stops at 15 and does not wrap to a low wave.
    moveSelect(20.0f);
    EXPECT_EQ(view->getCurrentWave(), 15);
    // Rounding halves to the even number would give 2 here, so this value pins down which rule
    // applies.
    moveSelect(2.5f);
    EXPECT_EQ(view->getCurrentWave(), 3) << "halves away from zero";
    // Waves count from 0 inside and from 1 in the title, so wave 3 reads "Wave 4".
    EXPECT_EQ(drawn().texts(), std::vector<std::string>{"Wave 4"});
}

TEST_F(MultipointValuesTest, SettingTheCurrentWaveMovesTheFollowedSelectParameter)
{
    open();
    OrderViewSpy spy;
    view->attachOrderView(&spy);
    // Attaching reports the current wave at once, so an order view needs no separate first call to
    // be in step.
    EXPECT_EQ(spy.selected, std::vector<int32_t>{0});
    view->setCurrentWave(6);
    EXPECT_EQ(view->getCurrentWave(), 6);
    // The parameter's range starts at -2, so wave 6 is written as 6 + (-2) = 4. Writing the bare
    // wave number would select a wave two further on.
    EXPECT_FLOAT_EQ(editor().value("MP", "Sel"), 4.0f) << "the wave above the minimum -2";
    moveSelect(9.0f);
    EXPECT_EQ(spy.selected.back(), 9) << "the order view hears a change through the port";
    // The spy is a local and dies before the fixture's view does, so it is detached while it still
    // exists.
    view->attachOrderView(nullptr);
}

TEST_F(MultipointValuesTest, EveryEditReachesTheEngineWholeInOneUndoStepPerGesture)
{
    open();
    deliver(spreadSet(6));
    // This must be a copy: it is compared again after the edits and the undo, when the view's own
    // record has changed in between.
    const ZQ_MultipointCurveSet arrived = view->getCurveSet();
    ASSERT_EQ(std::memcmp(&engineCurve(), &arrived, sizeof arrived), 0);
    const ZQ_MultipointWaveTables arrivedTables = view->getWaveTables();
    const int32_t steps = undoSteps();
    dragPoint(2, 0.36f, 0.2f);
    // The mouse moves by whole pixels.
    EXPECT_NEAR(engineCurve().pointY[0][2], 0.2f, 1.0f / 80.0f);
    EXPECT_NEAR(engineCurve().pointX[0][2], 0.36f, 1.0f / 320.0f);
    EXPECT_TRUE(engineMatchesView());
    EXPECT_EQ(undoSteps(), steps + 1);

    setMode(2);
    // Press, drag and release form one stroke through samples 20, 30 and 40. Its two ends are
    // checked below, and the whole stroke may add just one undo step to the one of the point drag.
    press(sampleX(20), valueY(0.5f));
    editor().drag(sampleX(30), valueY(0.25f));
    editor().release(sampleX(40), valueY(-0.5f));
    EXPECT_NEAR(engineTables().value[0][20], 0.5f, 0.01f);
    EXPECT_NEAR(engineTables().value[0][40], -0.5f, 0.01f);
    EXPECT_TRUE(engineMatchesView());
    EXPECT_EQ(undoSteps(), steps + 2);

    // The last gesture is taken back first. The tables must return to what arrived while the curve
    // keeps its drag, which shows that the two records do not share an undo step.
    editor().getViewMan().undo();
    EXPECT_EQ(std::memcmp(&engineTables(), &arrivedTables, sizeof arrivedTables), 0);
    EXPECT_NE(std::memcmp(&engineCurve(), &arrived, sizeof arrived), 0) << "the drag stays";
    editor().getViewMan().undo();
    EXPECT_EQ(std::memcmp(&engineCurve(), &arrived, sizeof arrived), 0);
    EXPECT_TRUE(engineMatchesView());
}

TEST_F(MultipointValuesTest, AShortTableParameterIsLoggedAndCopiedWithinItsSize)
{
    // The wave table port is bound to a parameter of 4000 bytes, while the view's table record
    // takes 16 * 128 floats, that is 8192 bytes.
    open({{"Curve", "Crv"}, {"Wavetables", "Tab2"}, {"Mode", "Mode"}});
    // The source has all 2048 floats although the parameter takes 1000 of them. Its last float is
    // 47 / 100 = 0.47, so a copy that ran too far would show as a value other than 0 at wave 15,
    // sample 127.
    std::vector<float> arrived(2048);
    for (size_t i = 0; i < arrived.size(); ++i)
        arrived[i] = float(i % 100) / 100.0f;
    testing::internal::CaptureStdout();
    deliver("Tab2", arrived.data());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("oops... Wavevalues size is 4000"),
              std::string::npos);
    const ZQ_MultipointWaveTables& mine = view->getWaveTables();
    EXPECT_EQ(std::memcmp(&mine, arrived.data(), 4000), 0);
    EXPECT_EQ(mine.value[15][127], 0.0f) << "beyond the 4000 bytes nothing arrived";

    // An edit goes out and the parameter keeps its own 4000 bytes.
    setMode(2);
    // Sample 5 arrived as 0.05, so the 1.0 found in the engine's data can only come from this
    // press.
    press(sampleX(5), valueY(1.0f));
    editor().release(sampleX(5), valueY(1.0f));
    const auto* engine = static_cast<const float*>(editor().data("MP", "Tab2"));
    EXPECT_FLOAT_EQ(engine[5], 1.0f);
    EXPECT_EQ(std::memcmp(engine, &view->getWaveTables(), 4000), 0);
}

TEST_F(MultipointValuesTest, ARecordForAPortWithoutParameterIsLoggedAndIgnored)
{
    open({});
    const ZQ_MultipointCurveSet before = view->getCurveSet();
    const ZQ_MultipointCurveSet other = spreadSet(8);
    testing::internal::CaptureStdout();
    // The view is called directly, since no port has a parameter through which a record could be
    // delivered.
    view->setParameterValue(ZQ_View_Multipoint::portCurve, &other);
    view->setParameterValue(ZQ_View_Multipoint::portWavetables, &other);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        printed.find("ZQ_View_Multipoint::setParameterValue ( int inNumPort, void* inValue ) value NULL"),
        std::string::npos);
    EXPECT_EQ(std::memcmp(&view->getCurveSet(), &before, sizeof before), 0);
}

TEST_F(MultipointValuesTest, HostilePointCountsAreLimitedAndEveryOperationStaysInsideTheRecords)
{
    open();
    OrderViewSpy spy;
    view->attachOrderView(&spy);
    // Counts are held to 4 to 32: below the range gives 4, above it gives 32. The values next to
    // the limits, 3 and 33, catch a bound that is off by one; -5 and 1 << 30 cover the sign and
    // sheer size.
    const struct
    {
        int32_t arrived, limited;
    } cases[] = {{0, 4}, {3, 4}, {33, 32}, {-5, 4}, {1 << 30, 32}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arrived);
        // All 32 places are filled before the count is overwritten, so the count is the one thing
        // wrong with the record.
        ZQ_MultipointCurveSet hostile = spreadSet(32);
        hostile.numPoints = c.arrived;
        // The case before ended in the tables mode, and the dots exist in the curve modes, so the
        // mode is set back first.
        setMode(0);
        deliver(hostile);
        EXPECT_EQ(view->getCurveSet().numPoints, c.limited);
        drawn();
        // Every dot dragged, the end dot too, then every sub-command (the pending point and place from
        // the menus on the last point and on empty space, stale after the first removal or insertion).
        for (int32_t point = 0; point <= view->getCurveSet().numPoints; ++point)
        {
            const ZQ_Point at = view->dotPosition(point);
            press(at.x, at.y);
            editor().drag(at.x + 30.0f, at.y + 10.0f);
            editor().release(at.x + 60.0f, at.y - 10.0f);
        }
        const ZQ_Point last = view->dotPosition(view->getCurveSet().numPoints - 1);
        ViewsTest::shownMenu(editor(), [&] { click(last.x, last.y, right); });
        ViewsTest::shownMenu(editor(), [&] { click(xOf(0.99f), yOf(0.99f), right); });
        for (int32_t command = 0; command <= 60; ++command)
        {
            run(command);
            // The count is checked after each command and stops the test at once, so a failure
            // points at the command that broke the range and not at a later one working on its
            // result.
            ASSERT_GE(view->getCurveSet().numPoints, 4);
            ASSERT_LE(view->getCurveSet().numPoints, 32);
        }
        for (int32_t wave = 0; wave < 16; ++wave)
            view->getWaveSummary(wave, 20);
        // Waves 0 and 15 are the ends of the range, where an index gone one too far would leave
        // the records.
        view->moveWave(0, 15);
        view->copyWave(15, 3);
        view->morphWaves(0, 15);
        setMode(2);
        for (int32_t command = 0; command <= 60; ++command)
            run(command);
        drawn();
        EXPECT_TRUE(engineMatchesView());
    }
    view->attachOrderView(nullptr);
}

TEST_F(MultipointValuesTest, ThirtyTwoPointsDrawTheWholeFill)
{
    open();
    deliver(spreadSet(32));
    const std::vector<DrawingRecorder::Shape> fills = drawn().find(Kind::fillPath, "Curve Fill");
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<ZQ_Point>& outline = fills[0].points;
    // That is 1026 places: the first and the last lie on the centre line, which leaves 1024, or 32
    // for each of the 32 points.
    ASSERT_EQ(outline.size(), size_t(32 * 32 + 2));
    EXPECT_FLOAT_EQ(outline.front().y, 85.0f) << "from the centre line";
    EXPECT_FLOAT_EQ(outline.back().y, 85.0f);
    EXPECT_FLOAT_EQ(outline[outline.size() - 2].x, xOf(1.0f) + 0.5f) << "up to the end point";
    // Segment 31 starts at the last point and runs to the end of the wave, so its q must match the
    // height at which the outline leaves the curve.
    const ZQ_MultipointSegment last = ZQ_MultipointSegment::of(view->getCurveSet(), 0, 31, false);
    EXPECT_NEAR(outline[outline.size() - 2].y, yOf(last.q), 1e-3f);
}

TEST_F(MultipointValuesTest, ValuesOutsideTheirRangesArriveLimitedAndNotANumberAsZero)
{
    open();
    ZQ_MultipointCurveSet set = spreadSet(8);
    // The rules differ by kind: finite values are cut to the nearer limit, so 1e30 becomes 1 and
    // -1e30 becomes -1, while NaN and both infinities become 0. An infinity is therefore not
    // treated as a very large number.
    set.pointX[0][3] = std::nanf("");
    set.pointY[0][4] = 1e30f;
    set.inCurvature[0][5] = -1e30f;
    set.outCurvature[2][5] = 1.5f;
    set.pointX[0][6] = std::numeric_limits<float>::infinity();
    // The copy holds the bad values too, so it can serve just for places that were left alone,
    // such as wave 5, point 2.
    const ZQ_MultipointCurveSet sound = set;
    deliver(set);
    ZQ_MultipointWaveTables waveTables{};
    waveTables.value[3][7] = -std::numeric_limits<float>::infinity();
    waveTables.value[3][8] = 2.0f;
    waveTables.value[3][9] = 0.25f;
    deliver(waveTables);
    const ZQ_MultipointCurveSet& mine = view->getCurveSet();
    EXPECT_EQ(mine.pointX[0][3], 0.0f);
    EXPECT_EQ(mine.pointY[0][4], 1.0f);
    EXPECT_EQ(mine.inCurvature[0][5], -1.0f);
    EXPECT_EQ(mine.outCurvature[2][5], 1.0f);
    EXPECT_EQ(mine.pointX[0][6], 0.0f);
    EXPECT_EQ(mine.pointY[5][2], sound.pointY[5][2]);
    EXPECT_EQ(view->getWaveTables().value[3][7], 0.0f);
    EXPECT_EQ(view->getWaveTables().value[3][8], 1.0f);
    EXPECT_EQ(view->getWaveTables().value[3][9], 0.25f);
}

TEST_F(MultipointValuesTest, TheScriptPropertiesShapeTheDotsAndTheCurveAndOnlyChangedOnesAreWritten)
{
    open({}, "PROPERTY control='mp' name='dot shape' id='0' value='circle'\n"
             "PROPERTY control='mp' name='dot size' id='0' value='8.00'\n"
             "PROPERTY control='mp' name='line width' id='0' value='2.50'\n");
    const std::vector<DrawingRecorder::Shape> dots = drawn().find(Kind::fillCircle, "Dot");
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_FLOAT_EQ(dots[0].width, 4.0f) << "the radius, half the size";
    EXPECT_EQ(recorder.count(Kind::fillRect, "Dot"), 0);
    for (const DrawingRecorder::Shape& piece : recorder.find(Kind::polyline, "Line"))
        EXPECT_FLOAT_EQ(piece.width, 2.5f);

    // Returns what the view writes for its properties, through a temporary file that disappears
    // when closed. At most 8192 characters are read, and the text is then cut to what was there.
    // If no file can be made the result is empty, and the first search fails.
    const auto written = [this]
    {
        std::FILE* file = std::tmpfile();
        std::string text(8192, '\0');
        if (!file) return std::string();
        view->outputProperties(file);
        // A stream must be repositioned between writing and reading, and the text starts at the
        // front of the file.
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        return text;
    };
    EXPECT_NE(written().find("name='dot size'"), std::string::npos) << written();
    EXPECT_NE(written().find("name='line width'"), std::string::npos);
    // Going back to 1.00 must make the entry vanish: what counts is the current value against the
    // default, not whether the property was ever set.
    view->setProperty("line width", 0, "1.00");
    EXPECT_EQ(written().find("name='line width'"), std::string::npos) << "the default is not written";
}
} // namespace MultipointTest
