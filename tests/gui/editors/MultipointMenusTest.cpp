// The multipoint editor's menus and wave services: which entries show, the alt shortcuts, inserting and
// removing points in every wave, the bend, spacing and alignment commands, the table filters, the
// waveset clipboard between two views, pinning the current wave, and moving, copying and morphing waves.
#include "MultipointTestSupport.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/editors/ZQ_MultipointSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MultipointTest
{

namespace
{
using Entries = std::vector<std::pair<std::string, uint32_t>>;

// A place far from every dot of the sets below.
const ZQ_Point emptyPlace = {xOf(0.75f), yOf(0.9f)};

// Drops the flags so that menus compare by text and order alone; separators stay in the list as
// "-".
std::vector<std::string> textsOf(const Entries& entries)
{
    std::vector<std::string> texts;
    for (const auto& [text, flags] : entries)
        texts.push_back(text);
    return texts;
}
bool offers(const Entries& entries, const std::string& text)
{
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == text; });
}

// Waves that differ in their values and bends, points at 0, 0.1, 0.5 and 0.9.
ZQ_MultipointCurveSet variedSet()
{
    // Only the x positions of this set survive, as the loop replaces every y. The values depend on
    // both wave and point, for instance wave 4, point 1 gives 17 % 9 = 8 and 8 / 4.5 - 1 = 0.78.
    // The inner bends differ by wave and the outer ones by point.
    ZQ_MultipointCurveSet set = makeSet({{0, 0}, {0.1f, 0.5f}, {0.5f, 0}, {0.9f, -0.5f}});
    for (int32_t wave = 0; wave < 16; ++wave)
        for (int32_t i = 0; i < 4; ++i)
        {
            set.pointY[wave][i] = float((i * 5 + wave * 3) % 9) / 4.5f - 1.0f;
            set.inCurvature[wave][i] = float(wave % 4) / 4.0f - 0.3f;
            set.outCurvature[wave][i] = float(i % 3) / 3.0f;
        }
    return set;
}

// No curve is delivered here, so a test that delivers none works on the view's own default points,
// four of them.
class MultipointMenusTest : public Fixture
{
  protected:
    void SetUp() override { open(); }
    // The click has to happen inside the callback, since that is the span in which the menu it
    // opens is recorded. The modifiers replace the default, so a caller adding alt must pass the
    // right button too.
    Entries menuAt(ZQ_Point at, int32_t modifiers = right)
    {
        return ViewsTest::shownMenu(editor(), [&] { click(at.x, at.y, modifiers); });
    }
    void chooseHere(const std::string& entry) { choose(entry, emptyPlace); }
    // Hands the command straight to the view, packed as a control specific code, without opening a
    // menu. A value below 16 pins that wave, as run(5) shows.
    void run(int32_t command)
    {
        ZQ_MenuEntry entry;
        entry.value = ZQ_ControlMenuItems::code(command, ZQ_ControlMenuItems::commandControlSpecific);
        view->menuCommand({}, 0, 1, &entry);
    }
    // The plain click clears the old selection first, because the shift clicks toggle: a point
    // that was still selected, or listed twice, would end up unselected. An empty list just
    // clears.
    void selectPoints(std::initializer_list<int32_t> points)
    {
        click(emptyPlace.x, emptyPlace.y);
        for (int32_t point : points)
            click(view->dotPosition(point).x, view->dotPosition(point).y, shift);
    }
};
} // namespace

TEST_F(MultipointMenusTest, ThePointsMenuOffersItsEntriesInOrderByTheSelection)
{
    const std::vector<std::string> plain = {
        "insert point",   "-",     "all smooth", "all linear",  "all peaks", "-",
        "distribute all", "clear", "-",          "copy waveset"};
    std::vector<std::string> shown = textsOf(menuAt(emptyPlace));
    // The size check must stop the test here, as the prefix below would otherwise be read past the
    // end of a shorter list. Entries after the prefix are not compared.
    ASSERT_GE(shown.size(), plain.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + long(plain.size())), plain);

    // Six points allow a removal, which four do not. The right click on dot 2 keeps the selection
    // it belongs to, and the bend entries then speak of the selected points.
    deliver(spreadSet(6));
    selectPoints({1, 2, 4});
    shown = textsOf(menuAt(view->dotPosition(2)));
    const std::vector<std::string> selected = {"remove point",
                                               "-",
                                               "smooth selected",
                                               "linear selected",
                                               "peaks selected",
                                               "-",
                                               "distribute all",
                                               "line up selected",
                                               "-",
                                               "copy waveset"};
    ASSERT_GE(shown.size(), selected.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + long(selected.size())), selected);

    chooseHere("copy waveset");
    EXPECT_TRUE(offers(menuAt(emptyPlace), "paste waveset"));
    setMode(2);
    // This compares the complete menu, so table mode must offer none of the point entries.
    EXPECT_EQ(textsOf(menuAt(emptyPlace)), (std::vector<std::string>{"blur", "sharpen", "maximize", "-",
                                                                     "copy waveset", "paste waveset"}));
}

TEST_F(MultipointMenusTest, InsertingAndRemovingIsOfferedWithinFourToThirtyTwoPoints)
{
    // Four points: no removal, and alt with the right button opens the menu on a point.
    EXPECT_FALSE(offers(menuAt(view->dotPosition(2)), "remove point"));
    // Alt with the right button normally removes the point under the mouse. At the minimum of four
    // it falls back to the menu and the count stays.
    const Entries altMenu = menuAt(view->dotPosition(2), right | alt);
    EXPECT_TRUE(offers(altMenu, "all smooth"));
    EXPECT_EQ(view->getCurveSet().numPoints, 4);

    deliver(spreadSet(6));
    EXPECT_TRUE(offers(menuAt(view->dotPosition(3)), "remove point"));
    EXPECT_FALSE(offers(menuAt(view->dotPosition(0)), "remove point")) << "point 0 stays";
    EXPECT_FALSE(offers(menuAt(view->dotPosition(6)), "remove point")) << "the end dot stands for point 0";
    EXPECT_FALSE(offers(menuAt(view->dotPosition(3)), "insert point"));

    deliver(spreadSet(32));
    // The values of spreadSet reach at most 10 / 5.5 - 1 = 0.82, so a click at 0.95 is over ten
    // pixels below every dot. The entry is therefore missing because of the limit of 32 and not
    // because a dot was hit.
    EXPECT_FALSE(offers(menuAt({xOf(0.5f), yOf(0.95f)}), "insert point"));
    click(xOf(0.5f), yOf(0.95f), right | alt);
    EXPECT_EQ(view->getCurveSet().numPoints, 32);
}

TEST_F(MultipointMenusTest, AltWithTheRightButtonInsertsOnEmptySpaceAndRemovesAPoint)
{
    // The spy is attached before the curve arrives, so its list includes the 16 marks of the
    // arrival.
    OrderViewSpy spy;
    view->attachOrderView(&spy);
    deliver(spreadSet(5));
    const int32_t steps = undoSteps();
    click(xOf(0.5f), yOf(0.85f), right | alt);
    EXPECT_EQ(view->getCurveSet().numPoints, 6);
    EXPECT_EQ(engineCurve().numPoints, 6);
    // The insertion changes all 16 waves but makes a single undo step.
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_GE(spy.dirty.size(), 16u + 16u) << "the arrival and the insertion mark every wave";

    // The points are now at 0, 0.2, 0.4, 0.5, 0.6 and 0.8. Removing index 2 takes out 0.4, and 0.5
    // moves into its place.
    const float removedX = x(2);
    click(view->dotPosition(2).x, view->dotPosition(2).y, right | alt);
    EXPECT_EQ(view->getCurveSet().numPoints, 5);
    EXPECT_NE(x(2), removedX);
    EXPECT_TRUE(engineMatchesView());
    // The spy is a local variable while the view lives on until the fixture goes, so it has to be
    // detached before the test returns.
    view->attachOrderView(nullptr);
}

TEST_F(MultipointMenusTest, InsertingAPointKeepsEveryOtherWavesValueThere)
{
    const ZQ_MultipointCurveSet set = variedSet();
    deliver(set);
    // Makes wave 4 the current one, the only wave to take the height of the click.
    moveSelect(4.0f);
    chooseHere("copy waveset"); // a selection to be replaced
    selectPoints({1, 3});
    choose("insert point", {xOf(0.3f), yOf(0.6f)});
    const ZQ_MultipointCurveSet& now = view->getCurveSet();
    ASSERT_EQ(now.numPoints, 5);
    for (int32_t wave = 0; wave < 16; ++wave)
    {
        SCOPED_TRACE(wave);
        EXPECT_FLOAT_EQ(now.pointX[wave][2], 0.3f);
        EXPECT_FLOAT_EQ(now.pointX[wave][3], 0.5f);
        EXPECT_EQ(now.inCurvature[wave][2], 0.0f);
        // The expected value comes from the set as it was before the insertion: in the other waves
        // the new point sits on the old curve at x 0.3. In wave 4 it sits where the mouse was, at
        // 0.6.
        const float expected = wave == 4 ? 0.6f : ZQ_MultipointSegment::waveValueAt(set, wave, 0.3f, false);
        EXPECT_NEAR(now.pointY[wave][2], expected, 1e-6f);
    }
    // The new point replaces the selection of 1 and 3 and is found at index 2, between 0.1 and
    // 0.5.
    EXPECT_EQ(view->getSelection().count, 1);
    EXPECT_TRUE(view->getSelection().has(2));
    EXPECT_TRUE(engineMatchesView());
}

TEST_F(MultipointMenusTest, TheBendCommandsSetTheSelectedOrAllThirtyTwoEntries)
{
    ZQ_MultipointCurveSet set = spreadSet(6);
    // Entries 6 to 31 belong to no point yet. Filling them with 0.7 shows that an "all" command
    // resets the whole array and not just the first numPoints entries.
    for (int32_t i = 6; i < 32; ++i)
        set.inCurvature[0][i] = set.outCurvature[0][i] = 0.7f;
    deliver(set);
    const int32_t steps = undoSteps();
    chooseHere("all linear");
    for (int32_t i = 0; i < 32; ++i)
    {
        ASSERT_EQ(engineCurve().inCurvature[0][i], 0.0f) << i;
        ASSERT_EQ(engineCurve().outCurvature[0][i], 0.0f) << i;
    }
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(engineCurve().inCurvature[1][3], set.inCurvature[1][3]) << "only the current wave";

    selectPoints({2, 4});
    chooseHere("peaks selected");
    // Peaks stand for -1, linear for 0 and smooth for 1/3, on both sides of a point. Point 3 is
    // not selected and keeps the 0 from "all linear".
    EXPECT_FLOAT_EQ(engineCurve().inCurvature[0][2], -1.0f);
    EXPECT_FLOAT_EQ(engineCurve().outCurvature[0][4], -1.0f);
    EXPECT_EQ(engineCurve().outCurvature[0][3], 0.0f);
    chooseHere("smooth selected");
    EXPECT_FLOAT_EQ(engineCurve().outCurvature[0][2], 1.0f / 3.0f);
}

TEST_F(MultipointMenusTest, DistributeClearAndLineUpSelected)
{
    deliver(makeSet({{0, 0.2f}, {0.1f, -0.5f}, {0.15f, 0.4f}, {0.3f, -0.8f}, {0.35f, 0.9f}, {0.4f, -0.1f}}));
    // Distributing changes x alone, point i going to i / 6, so the heights from the set above
    // still hold in the steps below.
    chooseHere("distribute all");
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(x(i), float(i) / 6.0f);

    // With point 0 selected, the other selected points take its height: point 2 drops from 0.4 and
    // point 5 rises from -0.1, both to 0.2.
    selectPoints({0, 2, 5});
    chooseHere("line up selected");
    EXPECT_FLOAT_EQ(y(2), 0.2f);
    EXPECT_FLOAT_EQ(y(5), 0.2f);
    EXPECT_FLOAT_EQ(y(3), -0.8f) << "unselected points stay";

    selectPoints({1, 3, 4});
    chooseHere("line up selected");
    // Without point 0, the first and last selected points stay and those between move onto the
    // line joining them. From (1/6, -0.5) to (4/6, 0.9) the slope is 2.8, so point 3 at 3/6 goes
    // from -0.8 to about 0.43.
    const float slope = (0.9f - -0.5f) / (4.0f / 6.0f - 1.0f / 6.0f);
    EXPECT_NEAR(y(3), -0.5f + slope * (2.0f / 6.0f), 1e-5f);
    EXPECT_FLOAT_EQ(y(4), 0.9f);

    // The selection has to go first, because with these points selected the menu shows "line up
    // selected" where "clear" would be. Clearing then flattens the wave to the height of point 0,
    // which is 0.2.
    selectPoints({});
    chooseHere("clear");
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(y(i), 0.2f);
    EXPECT_TRUE(engineMatchesView());
}

TEST_F(MultipointMenusTest, TheTableFiltersKeepAPeakAndAConstantTable)
{
    setMode(2);
    ZQ_MultipointWaveTables waveTables{};
    // A single spike shows the filter's weights directly, and being at sample 0 it also tests the
    // wrap round to sample 127.
    waveTables.value[0][0] = 1.0f;
    for (float& v : waveTables.value[1])
        v = 0.3f;
    for (int32_t k = 0; k < 128; ++k)
        waveTables.value[2][k] = float(k) / 254.0f;
    deliver(waveTables);
    chooseHere("blur");
    const float* blurred = engineTables().value[0];
    EXPECT_FLOAT_EQ(*std::max_element(blurred, blurred + 128), 1.0f);
    EXPECT_FLOAT_EQ(blurred[0], 1.0f);
    EXPECT_NEAR(blurred[127], blurred[1], 1e-6f) << "circular";
    // The neighbour keeps 4/6 of the peak, which fits weights of 1, 4, 6, 4, 1. The result is
    // scaled so that the largest sample is again 1, as it was before the blur.
    EXPECT_NEAR(blurred[1] / blurred[0], 4.0f / 6.0f, 1e-5f);
    EXPECT_GT(blurred[2], 0.0f);

    chooseHere("sharpen");
    EXPECT_FLOAT_EQ(engineTables().value[0][0], 1.0f) << "the peak again";

    // The filters work on the current wave, so it is switched before each command. A constant
    // table has no range to stretch and stays at 0.3.
    view->setCurrentWave(1);
    chooseHere("maximize");
    for (int32_t k = 0; k < 128; ++k)
        ASSERT_FLOAT_EQ(engineTables().value[1][k], 0.3f);
    view->setCurrentWave(2);
    chooseHere("maximize");
    // This table rises from 0 to 127 / 254 = 0.5, and maximizing shifts and stretches it to the
    // full range of -1 to 1.
    EXPECT_FLOAT_EQ(engineTables().value[2][0], -1.0f);
    EXPECT_FLOAT_EQ(engineTables().value[2][127], 1.0f);
    EXPECT_EQ(std::memcmp(&engineTables(), &view->getWaveTables(), sizeof(ZQ_MultipointWaveTables)), 0);
}

TEST(MultipointClipboardTest, PastingTheWavesetIntoASecondViewCopiesPointsAndTablesAndClearsItsSelection)
{
    MultipointEditor two;
    // The second view sits 180 pixels lower and has no ports, so records delivered to the module
    // do not reach it. Whatever it holds after the paste came through the clipboard.
    two.open(allPorts, viewLines("mp2", 180.0f, {}));
    auto* second = dynamic_cast<ZQ_View_Multipoint*>(two.editor().findControl("mp2"));
    ASSERT_NE(second, nullptr);
    ZQ_MultipointWaveTables waveTables{};
    for (int32_t k = 0; k < 128; ++k)
        waveTables.value[7][k] = float(k % 5) / 5.0f;
    two.deliver(spreadSet(9));
    two.deliver(waveTables);
    two.choose("copy waveset", emptyPlace);

    const ZQ_Point dot = second->dotPosition(1);
    two.click(dot.x, dot.y);
    ASSERT_EQ(second->getSelection().count, 1);
    // The choice is set up before the right click that opens the menu. The click adds 180 to reach
    // the same empty place in the lower view.
    two.editor().chooseInNextMenu({"paste waveset"});
    two.click(xOf(0.75f), 180.0f + yOf(0.9f), right);
    EXPECT_EQ(std::memcmp(&second->getCurveSet(), &two.view->getCurveSet(), sizeof(ZQ_MultipointCurveSet)),
              0);
    EXPECT_EQ(std::memcmp(&second->getWaveTables(), &waveTables, sizeof waveTables), 0);
    // The selection holds indices of the old points, which would mean other points in the pasted
    // set, so it is emptied.
    EXPECT_EQ(second->getSelection().count, 0);
    EXPECT_FALSE(second->getSelection().has(1));
}

TEST_F(MultipointMenusTest, APinnedWaveStaysCurrentWhileTheSelectPortMovesOnlyThePreview)
{
    run(5);
    EXPECT_EQ(view->getPinnedWave(), 5);
    EXPECT_EQ(view->getCurrentWave(), 5);
    moveSelect(9.0f);
    EXPECT_EQ(view->getCurrentWave(), 5);
    EXPECT_FLOAT_EQ(view->getWavePosition(), 9.0f);
    // Read after the port has moved to wave 9, so the comparison would show any write made by
    // setCurrentWave.
    const float before = editor().value("MP", "Sel");
    view->setCurrentWave(2);
    EXPECT_EQ(editor().value("MP", "Sel"), before) << "a pinned view leaves the port";
    run(ZQ_View_Multipoint::commandFollowSelect);
    // 16 is one past the last wave and means that none is pinned. The current wave then follows
    // the port again, which still stands at 9.
    EXPECT_EQ(view->getPinnedWave(), 16);
    EXPECT_EQ(view->getCurrentWave(), 9);
}

TEST_F(MultipointMenusTest, WavesMoveCopyAndMorphWhole)
{
    deliver(spreadSet(7));
    // A copy, because the morph changes the set that the view's reference leads to.
    const ZQ_MultipointCurveSet set = view->getCurveSet();
    // The ends may come in either order. Waves 4, 5 and 6 get weights 1/4, 1/2 and 3/4 towards
    // wave 7; point 1 has about -0.09 in wave 3 and 0.09 in wave 7, so wave 5 gets 0. All 32
    // entries are blended, whether or not they are in use.
    view->morphWaves(7, 3);
    const ZQ_MultipointCurveSet& now = engineCurve();
    for (int32_t wave = 4; wave <= 6; ++wave)
    {
        const float weight = float(wave - 3) / 4.0f;
        for (int32_t i = 0; i < 32; ++i)
        {
            ASSERT_NEAR(now.pointY[wave][i],
                        set.pointY[3][i] + (set.pointY[7][i] - set.pointY[3][i]) * weight, 1e-6f);
            ASSERT_NEAR(now.inCurvature[wave][i],
                        set.inCurvature[3][i] + (set.inCurvature[7][i] - set.inCurvature[3][i]) * weight,
                        1e-6f);
        }
    }
    EXPECT_EQ(std::memcmp(now.pointY[7], set.pointY[7], sizeof set.pointY[7]), 0);
    const ZQ_MultipointCurveSet morphed = view->getCurveSet();
    view->morphWaves(3, 4);
    EXPECT_EQ(std::memcmp(&engineCurve(), &morphed, sizeof morphed), 0) << "nothing between";

    // Moving wave 2 to place 5 shifts waves 3 to 5 down by one, so the old wave 3 is found at 2.
    // The opposite move must restore the set byte for byte.
    view->moveWave(2, 5);
    EXPECT_EQ(std::memcmp(engineCurve().pointY[5], morphed.pointY[2], sizeof morphed.pointY[2]), 0);
    EXPECT_EQ(std::memcmp(engineCurve().pointX[2], morphed.pointX[3], sizeof morphed.pointX[3]), 0);
    view->moveWave(5, 2);
    EXPECT_EQ(std::memcmp(&engineCurve(), &morphed, sizeof morphed), 0);

    setMode(2);
    ZQ_MultipointWaveTables waveTables{};
    for (int32_t k = 0; k < 128; ++k)
        waveTables.value[9][k] = float(k) / 128.0f;
    deliver(waveTables);
    view->copyWave(9, 2);
    EXPECT_EQ(std::memcmp(engineTables().value[2], waveTables.value[9], sizeof waveTables.value[9]), 0)
        << "a copy to a lower index copies";
    // Wave 0 is all zero and wave 2 now holds 64 / 128 = 0.5 at sample 64, so wave 1, halfway
    // between, gets 0.25.
    view->morphWaves(2, 0);
    EXPECT_FLOAT_EQ(engineTables().value[1][64], 0.25f);
    EXPECT_TRUE(engineMatchesView());
}

TEST_F(MultipointMenusTest, TheOrderViewHearsOfChangesAndOfTheViewGoing)
{
    OrderViewSpy spy;
    view->attachOrderView(&spy);
    dragPoint(2, 0.55f, 0.1f);
    // The whole list is compared, so a drag in two steps and a release marks the wave once and no
    // other wave at all.
    EXPECT_EQ(spy.dirty, std::vector<int32_t>{0}) << "the current wave after a drag";
    spy.dirty.clear();
    setMode(1);
    EXPECT_EQ(spy.dirty.size(), 16u);
    view->attachOrderView(nullptr);

    // The default points after a zero record: all at 0, so one-shot rises over the whole wave to +1.
    const std::vector<float> summary(view->getWaveSummary(0, 3), view->getWaveSummary(0, 3) + 3);
    const float* rendered = view->renderWave(0);
    EXPECT_NEAR(rendered[0], 0.0f, 1e-6f);
    // Sample 128 is half of 256, where the line from 0 to +1 has reached 0.5; rendering turns the
    // sign round.
    EXPECT_NEAR(rendered[128], -0.5f, 1e-6f) << "up positive";
    // Three runs over 256 samples end at 256 / 3 and 512 / 3, rounded down to 85 and 170. On this
    // steady slope each summary value equals the last sample of its run.
    EXPECT_FLOAT_EQ(summary[0], rendered[84]) << "runs end at 85, 170 and 256";
    EXPECT_FLOAT_EQ(summary[1], rendered[169]);
    EXPECT_FLOAT_EQ(summary[2], rendered[255]);

    auto made = std::unique_ptr<ZQ_View_Multipoint>(
        dynamic_cast<ZQ_View_Multipoint*>(editor().getViewMan().createControl("MultiPoint", nullptr)));
    ASSERT_NE(made, nullptr);
    made->attachOrderView(&spy);
    // The address is kept only for comparison, since the view is gone by the time it is checked.
    // Destroying the view must tell the order view that is still attached.
    ZQ_View_Multipoint* address = made.get();
    made.reset();
    EXPECT_EQ(spy.forgotten, address);
}
} // namespace MultipointTest
