// The multipoint order strip: tiles flying to their places, selecting and the tween walk, reordering with
// control, morphing a range with alt, the tile menu and the control-alt copy, the client by script and
// edit menu, and either control going while the other stays.
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/displays/ZQ_View_MultiOrder.h"
#include "gui/editors/ZQ_View_Multipoint.h"
#include "platform/ZQ_ModifierKeys.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The multipoint "mp" at (0, 0, 330, 170) on module MP, and the strip "order" at (0, 200, 356, 40): at its
// places tile i spans x 3.5 + 21.875 i to 20 more, y 200.5 to 239.5.
const std::string orderScript =
    "CONTROL type='MultiPoint' name='mp' bounds='0.00 0.00 330.00 170.00' parent='root'\n"
    "PARAMETER control='mp' port='Curve' module='MP' parameter='Crv'\n"
    "PARAMETER control='mp' port='Wavetables' module='MP' parameter='Tab'\n"
    "PARAMETER control='mp' port='Select' module='MP' parameter='Sel'\n"
    "PARAMETER control='mp' port='Mode' module='MP' parameter='Mode'\n"
    "CONTROL type='MultiPoint' name='mp2' bounds='0.00 260.00 330.00 100.00' parent='root'\n"
    "CONTROL type='MultiOrder' name='order' bounds='0.00 200.00 356.00 40.00' parent='root'\n";
const std::string attached = "PROPERTY control='order' name='clientmultipoint' id='1' value='mp'\n";

float tileX(int32_t tile)
{
    return 13.5f + 21.875f * float(tile);
}
constexpr float tileY = 220.0f;

// Points at fifths whose values differ from wave to wave.
ZQ_MultipointCurveSet distinctWaves()
{
    ZQ_MultipointCurveSet set{};
    set.numPoints = 5;
    for (int32_t wave = 0; wave < 16; ++wave)
        for (int32_t i = 0; i < 5; ++i)
        {
            set.pointX[wave][i] = float(i) / 5.0f;
            set.pointY[wave][i] = std::sin(float(wave * 5 + i * 3)) * 0.9f;
        }
    return set;
}

class MultiOrderTest : public testing::Test
{
  protected:
    void SetUp() override { open(orderScript + attached); }
    void open(const std::string& text)
    {
        editor().writeScript(text);
        editor().open(400, 400);
        multipoint = dynamic_cast<ZQ_View_Multipoint*>(editor().findControl("mp"));
        strip = dynamic_cast<ZQ_View_MultiOrder*>(editor().findControl("order"));
        ASSERT_NE(multipoint, nullptr);
        ASSERT_NE(strip, nullptr);
    }
    EditorFixture& editor() { return views.editor; }
    // The waves arrive, every tile reaches its place and every thumbnail is drawn.
    void settle()
    {
        const ZQ_MultipointCurveSet set = distinctWaves();
        const ZQ_ParameterInfo* parameter = editor().getBridge().find("MP", "Crv");
        editor().getAudioMan().setParameterValueComplex(parameter->ParamID, &set, int32_t(sizeof set));
        editor().getBridge().extern_setParameter(parameter->ParamID, editor().data("MP", "Crv"), false);
        editor().tick(60);
        ASSERT_EQ(strip->getPendingCount(), 0);
    }
    const ZQ_MultipointCurveSet& engine()
    {
        return *static_cast<const ZQ_MultipointCurveSet*>(editor().data("MP", "Crv"));
    }
    bool thumbnailShowsItsWave(int32_t tile)
    {
        const float* summary = multipoint->getWaveSummary(tile, ZQ_View_MultiOrder::thumbnailPoints);
        for (int32_t j = 0; j < ZQ_View_MultiOrder::thumbnailPoints; ++j)
            if (std::fabs(strip->getThumbnail(tile)[j] - (0.5f - 0.4f * summary[j])) > 1e-6f) return false;
        return true;
    }
    // A second after the last press, so that none makes a double click; the timer catches up before.
    void press(int32_t tile, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().tick();
        editor().press(tileX(tile), tileY, modifiers);
    }
    void click(int32_t tile, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().tick();
        editor().click(tileX(tile), tileY, modifiers);
    }
    // A drag in small steps from tile to tile, then the release.
    void dragBetween(int32_t from, int32_t to, int32_t modifiers)
    {
        press(from, modifiers);
        const int32_t steps = 8;
        for (int32_t k = 1; k <= steps; ++k)
            editor().drag(tileX(from) + (tileX(to) - tileX(from)) * float(k) / float(steps), tileY);
        editor().release(tileX(to), tileY);
    }
    void choose(const std::string& entry, int32_t tile)
    {
        editor().chooseInNextMenu({entry});
        click(tile, modifierSecondary);
    }
    void expectWave(int32_t wave, const ZQ_MultipointCurveSet& from, int32_t source)
    {
        EXPECT_EQ(std::memcmp(engine().pointY[wave], from.pointY[source], sizeof from.pointY[0]), 0)
            << "wave " << wave << " holds " << source;
    }

    ViewsEditor views;
    ZQ_View_Multipoint* multipoint = nullptr;
    ZQ_View_MultiOrder* strip = nullptr;
};
} // namespace

TEST_F(MultiOrderTest, TilesFlyOutFromTheMiddleAndCreepTheLastBit)
{
    strip->setVisible(true, ZQ_ViewControl::allLayers, false);
    for (int32_t i = 0; i < 16; ++i)
    {
        ASSERT_FLOAT_EQ(strip->getPosition(i), 8.0f / 17.0f);
        ASSERT_FLOAT_EQ(strip->getTarget(i), float(i) / 16.0f);
    }
    EXPECT_EQ(strip->getPendingCount(), 16) << "a re-shown strip refreshes every thumbnail";
    bool crept = false;
    for (int32_t tick = 0; tick < 40; ++tick)
    {
        float before[16];
        for (int32_t i = 0; i < 16; ++i)
            before[i] = strip->getTarget(i) - strip->getPosition(i);
        editor().tick();
        for (int32_t i = 0; i < 16; ++i)
        {
            const float d = before[i], now = strip->getTarget(i) - strip->getPosition(i);
            const float expected = std::fabs(d) > 0.01f ? 0.6f * d : d - std::clamp(d, -0.005f, 0.005f);
            ASSERT_NEAR(now, expected, 1e-6f) << "tile " << i << " tick " << tick;
            crept = crept || (std::fabs(d) > 0.005f && std::fabs(d) <= 0.01f);
        }
    }
    EXPECT_TRUE(crept) << "some tile came within 0.01 and crept 0.005";
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(strip->getPosition(i), float(i) / 16.0f);
    EXPECT_FLOAT_EQ(strip->getTile(5).x, 3.5f + 5.0f * 21.875f);
    EXPECT_FLOAT_EQ(strip->getTile(5).w, 20.0f);
}

TEST_F(MultiOrderTest, AClickMakesTheWaveCurrentAndTheTweenWalksAfterAMorphFromTheSecondTick)
{
    settle();
    click(12);
    EXPECT_EQ(multipoint->getCurrentWave(), 12);
    EXPECT_EQ(strip->getSelected(), 12);

    click(2);
    dragBetween(2, 6, modifierAlt);
    EXPECT_EQ(strip->getSelected(), 6);
    EXPECT_EQ(strip->getTweenWave(), 2);
    EXPECT_EQ(multipoint->getCurrentWave(), 6);
    // The window runs the timer once after a release: the morph's delay holds the tween there.
    EXPECT_EQ(strip->getTweenWave(), 2);
    std::vector<int32_t> seen;
    for (int32_t tick = 0; tick < 5; ++tick)
    {
        editor().tick();
        seen.push_back(strip->getTweenWave());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 6, 6})) << "one tile a tick from the second timer run on";
}

TEST_F(MultiOrderTest, AnAltDragMorphsTheWavesBetweenAndRefreshesTheirThumbnailsOnePerTick)
{
    settle();
    const ZQ_MultipointCurveSet before = engine();
    click(2);
    dragBetween(2, 6, modifierAlt);
    for (int32_t wave = 3; wave <= 5; ++wave)
    {
        const float weight = float(wave - 2) / 4.0f;
        EXPECT_NEAR(engine().pointY[wave][1],
                    before.pointY[2][1] + (before.pointY[6][1] - before.pointY[2][1]) * weight, 1e-6f);
    }
    EXPECT_FALSE(strip->isRefreshPending(3));
    EXPECT_TRUE(strip->isRefreshPending(4));
    EXPECT_TRUE(strip->isRefreshPending(5));
    // The window's timer run after the release drew the first of them.
    EXPECT_EQ(strip->getPendingCount(), 2);
    for (int32_t left = 1; left >= 0; --left)
    {
        editor().tick();
        EXPECT_EQ(strip->getPendingCount(), left);
    }
    for (int32_t wave = 0; wave < 16; ++wave)
        EXPECT_TRUE(thumbnailShowsItsWave(wave)) << wave;
}

TEST_F(MultiOrderTest, AControlDragDropsTheWaveIntoItsSlotWithTheThumbnailsFollowing)
{
    settle();
    const ZQ_MultipointCurveSet before = engine();
    click(3);
    dragBetween(3, 7, modifierControl);
    EXPECT_EQ(strip->getSelected(), 7);
    EXPECT_EQ(multipoint->getCurrentWave(), 7);
    expectWave(7, before, 3);
    for (int32_t wave = 3; wave < 7; ++wave)
        expectWave(wave, before, wave + 1);
    expectWave(2, before, 2);
    expectWave(8, before, 8);
    for (int32_t wave = 3; wave <= 7; ++wave)
        EXPECT_TRUE(thumbnailShowsItsWave(wave)) << wave;
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(strip->getTarget(i), float(i) / 16.0f);
    editor().tick(40);
    EXPECT_FLOAT_EQ(strip->getTile(7).x, 3.5f + 7.0f * 21.875f);
}

TEST_F(MultiOrderTest, TheTileMenuAndTheControlAltPressActOnTheSelectedWave)
{
    settle();
    click(4);
    EXPECT_TRUE(ViewsTest::shownMenu(editor(), [this] { click(4, modifierSecondary); }).empty())
        << "the selected tile";

    ZQ_MultipointCurveSet before = engine();
    choose("Duplicate", 9);
    expectWave(9, before, 4);
    EXPECT_EQ(strip->getSelected(), 4);

    before = engine();
    choose("Exchange", 1);
    expectWave(1, before, 4);
    expectWave(2, before, 1);
    expectWave(4, before, 3);
    expectWave(5, before, 5);

    before = engine();
    choose("Morph", 8);
    // The tween starts at the chosen tile and walks towards the selected one from the tick that chose.
    EXPECT_LE(strip->getTweenWave(), 8);
    EXPECT_GT(strip->getTweenWave(), 4);
    EXPECT_NEAR(engine().pointY[6][2],
                before.pointY[4][2] + (before.pointY[8][2] - before.pointY[4][2]) * 0.5f, 1e-6f);

    before = engine();
    press(13, modifierControl | modifierAlt);
    editor().release(tileX(13), tileY);
    expectWave(13, before, 4);
    EXPECT_TRUE(strip->isRefreshPending(13));
}

TEST_F(MultiOrderTest, TheClientComesFromTheScriptOrTheEditMenuAndIsWrittenBack)
{
    EXPECT_EQ(strip->getClient(), multipoint);
    EXPECT_EQ(multipoint->getOrderView(), strip);
    // An index its client announces becomes the selection; another control's does not.
    multipoint->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_LayerChanged, 9, nullptr);
    EXPECT_EQ(strip->getSelected(), 9);
    EXPECT_EQ(strip->getTweenWave(), 9);
    editor().findControl("mp2")->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_LayerChanged, 4,
                                           nullptr);
    EXPECT_EQ(strip->getSelected(), 9);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    strip->outputProperties(file);
    std::rewind(file);
    std::string written(4096, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_NE(written.find("PROPERTY control='order' name='clientmultipoint' id='1' value='mp'"),
              std::string::npos)
        << written;

    testing::internal::CaptureStdout();
    strip->setProperty("clientmultipoint", 1, "nowhere");
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "WOOOPS... order wants clientpane nowhere, but it doesn't exist..."),
              std::string::npos);
    EXPECT_EQ(strip->getClient(), nullptr);
    EXPECT_EQ(multipoint->getOrderView(), nullptr);
    click(5);
    EXPECT_EQ(multipoint->getCurrentWave(), 0) << "detached, a click changes no wave";

    // The edit menu lists both multipoints, the client ticked.
    strip->setEditMode(true);
    editor().chooseInNextMenu({"Attach MultiPoint", "mp2"});
    click(8, modifierSecondary);
    auto* second = dynamic_cast<ZQ_View_Multipoint*>(editor().findControl("mp2"));
    EXPECT_EQ(strip->getClient(), second);
    EXPECT_EQ(second->getOrderView(), strip);
    bool ticked = false, listed = false;
    click(8, modifierSecondary);
    ASSERT_NE(editor().shownMenu(), nullptr);
    const ZQ_MenuEntry* entries = editor().getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor().getViewMan().getMenuItemCount(); ++i)
        if (entries[i].text && std::string(entries[i].text) == "mp2")
            ticked = (entries[i].flags & ZQ_Menu::flagChecked) != 0;
        else if (entries[i].text && std::string(entries[i].text) == "mp")
            listed = true;
    editor().chooseInNextMenu({"Attach MultiPoint", "mp"});
    editor().tick();
    strip->setEditMode(false);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(listed);
    EXPECT_EQ(strip->getClient(), multipoint);
    EXPECT_EQ(second->getOrderView(), nullptr) << "the old client let go";
}

TEST_F(MultiOrderTest, EitherControlDeletedInTheEditorLeavesTheOtherWorking)
{
    settle();
    ZQ_ViewMan& viewMan = editor().getViewMan();
    viewMan.setEditMode(true);
    strip->deleteControl();
    viewMan.commitUndoStep();
    viewMan.flushUndoHistory();
    viewMan.setEditMode(false);
    EXPECT_EQ(multipoint->getOrderView(), nullptr);
    multipoint->setCurrentWave(3);
    multipoint->moveWave(1, 2);
    editor().tick(3);

    open(orderScript + attached);
    settle();
    editor().getViewMan().setEditMode(true);
    multipoint->deleteControl();
    editor().getViewMan().commitUndoStep();
    editor().getViewMan().flushUndoHistory();
    editor().getViewMan().setEditMode(false);
    EXPECT_EQ(strip->getClient(), nullptr);
    click(6);
    dragBetween(6, 9, modifierAlt);
    choose("Morph", 2);
    editor().tick(20);
    EXPECT_EQ(strip->getSelected(), 9);
}
