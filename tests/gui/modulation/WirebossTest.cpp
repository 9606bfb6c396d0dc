// The Wireboss on the views test product: ids from the selectors' names, the wire sequence and colour map
// texts written by wire gestures and applied from the host's state, chains that follow their plug,
// the orphan check, the texts' limits, the boss search, and "natural" wires shaded by the painter.
// Run under ThreadSanitizer too: the colour text removes queued paint jobs while the painter runs.
#include "WireTestSupport.h"

#include "foundation/ZQ_StringMap.h"
#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/WireSettings.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing::HasSubstr;
using testing::Not;

// In1 is the Wireboss; In2 hangs below the others, so that a wire chained to In1 runs down to it.
const std::string bossLines = "PARAMETER control='In1' port='WireSeqText' module='Wires' parameter='WSeq'\n"
                              "PARAMETER control='In1' port='WireColourText' module='Wires' parameter='WCol'\n";

std::string bossScript(const std::string& extra = bossLines)
{
    return "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
           "CONTROL type='Wire Out' name='Wire@Lfo1' bounds='40 20 24 24' parent='Main'\n"
           "CONTROL type='Wire Out' name='Wire@Lfo2' bounds='240 20 24 24' parent='Main'\n"
           "CONTROL type='Wire In' name='In1' bounds='40 200 24 24' parent='Main'\n"
           "PARAMETER control='In1' port='Wire Param' module='Wires' parameter='W1'\n"
           "CONTROL type='Wire In' name='In2' bounds='140 320 24 24' parent='Main'\n"
           "PARAMETER control='In2' port='Wire Param' module='Wires' parameter='W2'\n"
           "CONTROL type='Wire In' name='In3' bounds='240 200 24 24' parent='Main'\n"
           "PARAMETER control='In3' port='Wire Param' module='Wires' parameter='W3'\n"
           "CONTROL type='Wire In' name='In5' bounds='340 200 24 24' parent='Main'\n"
           "PARAMETER control='In5' port='Wire Param' module='Wires' parameter='W5'\n"
           "CONTROL type='Wire In' name='In6' bounds='440 200 24 24' parent='Main'\n"
           "PARAMETER control='In6' port='Wire Param' module='Wires' parameter='W6'\n" +
           extra;
}

const std::string id1 = expectedWireId("W1", "Wires");
const std::string id2 = expectedWireId("W2", "Wires");
const std::string id3 = expectedWireId("W3", "Wires");

std::string entry(const std::string& chained, const std::string& plug)
{
    return chained + ">" + plug + ":";
}

class WirebossTest : public testing::Test, protected ViewsEditor, protected WireGestures
{
  protected:
    WirebossTest() : WireGestures{editor} {}
    void SetUp() override { open(editor); }
    void TearDown() override
    {
        WirePaintWorker::killWirePaintWorker();
        WireSettings::setWeight(WireSettings::slim);
    }
    // Opened and ticked once, so that the boss has applied its texts.
    static void open(EditorFixture& on, const std::string& script = bossScript())
    {
        on.writeScript(script);
        on.open(600, 400);
        on.tick();
    }
    float w(const char* key) { return editor.value("Wires", key); }
    ZQ_View_WireIn* boss() { return in("In1"); }
    // In1 plugged into Lfo1, In2's new wire onto In1's plug.
    void chainTwoToOne()
    {
        dragOnto("Wire@Lfo1", "In1");
        dragOnto("In2", "In1");
    }
    // The colour map's text of the wires as they are now.
    std::string coloursNow()
    {
        ZQ_StringMap map(ZQ_View_WireIn::maxColourEntries);
        for (const char* name : {"In1", "In2", "In3", "In5", "In6"})
            map.set(in(name)->getWireId(), std::to_string(in(name)->getColourIndex()));
        return map.toString();
    }
};
} // namespace

TEST_F(WirebossTest, EveryWireInCarriesTheIdOfItsSelectorsNamesAndKeepsIt)
{
    const std::string twin = expectedWireId("Twin Source", "Wires");
    const std::string twinNext = expectedWireId("Twin Source", "Wires", 1);
    auto ids = [this]
    {
        std::vector<std::string> made;
        for (const char* name : {"In1", "In2", "In3", "In5", "In6"})
        {
            EXPECT_EQ(in(name)->getBoss(), boss()) << name;
            made.emplace_back(in(name)->getWireId());
        }
        return made;
    };
    const std::vector<std::string> first = ids();
    EXPECT_EQ(first, (std::vector<std::string>{id1, id2, id3, twin, twinNext}));
    EXPECT_NE(twin, twinNext);
    EXPECT_EQ(boss()->getNumTableWires(), 5);
    EXPECT_EQ(boss()->findWireById(id3.c_str()), in("In3"));
    EXPECT_EQ(boss()->findWireById("???"), nullptr);

    // A Wire In made after the set-up stays out of the table until the next one.
    auto* late = new ZQ_View_WireIn(&editor.getViewMan(), {540, 200, 24, 24});
    editor.findControl("Main")->addChildControl(late);
    EXPECT_STREQ(late->getWireId(), "");
    EXPECT_EQ(boss()->getNumTableWires(), 5);

    editor.close();
    open(editor);
    EXPECT_EQ(ids(), first);
}

TEST_F(WirebossTest, AChainedWireIsWrittenToTheTextsAndAStateLoadDrawsItFromItsPlug)
{
    chainTwoToOne();
    ASSERT_EQ(w("W1"), lfo1);
    ASSERT_EQ(w("W2"), lfo1);
    ASSERT_EQ(in("In2")->getProxy(), in("In1"));
    EXPECT_EQ(in("In2")->getColourIndex(), in("In1")->getColourIndex());
    EXPECT_EQ(editor.text("Wires", "WSeq"), entry(id2, id1));
    EXPECT_EQ(editor.text("Wires", "WCol"), coloursNow());

    int32_t length = 0;
    const char* text = editor.getAudioMan().getStateInfo(&length, nullptr);
    const std::string state(text, size_t(length));
    const int32_t colour1 = in("In1")->getColourIndex();
    const int32_t colour3 = in("In3")->getColourIndex();

    ViewsEditor next;
    next.editor.getAudioMan().setStateInfo(state.data(), int32_t(state.size()), 0);
    // One editor open at a time, as the offscreen windows have it.
    editor.close();
    open(next.editor);
    WireGestures loaded{next.editor};
    ZQ_View_WireIn* two = loaded.in("In2");
    ASSERT_EQ(two->getSource(), loaded.out("Wire@Lfo1"));
    EXPECT_EQ(two->getProxy(), loaded.in("In1"));
    const ZQ_Point* points = nullptr;
    int32_t count = 0;
    two->getWirePath(points, count);
    ASSERT_GT(count, 1);
    EXPECT_EQ(points[0].x, loaded.centre("In1").x);
    EXPECT_EQ(points[0].y, loaded.centre("In1").y);
    EXPECT_EQ(loaded.in("In1")->getColourIndex(), colour1);
    EXPECT_EQ(two->getColourIndex(), colour1);
    EXPECT_EQ(loaded.in("In3")->getColourIndex(), colour3);
    EXPECT_EQ(two->getColour(ZQ_View_WireIn::slotWire),
              next.editor.getViewMan().findColour(("WireC" + std::to_string(colour1 + 1)).c_str()));
}

TEST_F(WirebossTest, AWireChainedToARecolouredPlugTakesTheColourTheMapKeepsForIt)
{
    chainTwoToOne();
    // Another colour than the round robin's.
    const int32_t colour = (WireSettings::nextColourIndex() + 3) % 6;
    in("In1")->setProperty("WireColor", 0, std::to_string(colour).c_str());
    EXPECT_EQ(in("In2")->getColourIndex(), colour);
    EXPECT_EQ(boss()->getColourMap()->getValue(id2), std::to_string(colour));
    EXPECT_EQ(editor.text("Wires", "WCol"), coloursNow());
}

TEST_F(WirebossTest, ASequenceEntryChainsOnlyWiresOfOneWireOut)
{
    struct Case
    {
        const char* what;
        float w2, w3;
        std::string text;
        bool chained;
    };
    const Case cases[] = {
        {"one Wire Out", lfo1, lfo1, entry(id3, id2), true},
        {"two values", lfo2, lfo1, entry(id3, id2), false},
        {"both unplugged", 0, 0, entry(id3, id2), false},
        {"unknown ids", lfo1, lfo1, entry("zzz", id2) + entry(id3, "zzz"), false},
        {"onto itself", lfo1, lfo1, entry(id3, id3), false},
        {"no separator at the end", lfo1, lfo1, id3 + ">" + id2, false},
        {"a ring", lfo1, lfo1, entry(id2, id3) + entry(id3, id2), false},
    };
    for (const Case& c : cases)
    {
        editor.setValue("Wires", "W2", c.w2);
        editor.setValue("Wires", "W3", c.w3);
        editor.setText("Wires", "WSeq", c.text);
        editor.tick();
        EXPECT_EQ(in("In3")->getProxy() == in("In2"), c.chained) << c.what;
        if (c.w3 != 0)
        {
            EXPECT_EQ(in("In3")->getSource(), out(c.w3 == lfo1 ? "Wire@Lfo1" : "Wire@Lfo2")) << c.what;
        }
    }
    // The ring's first entry stands, its second would have closed it.
    EXPECT_EQ(in("In2")->getProxy(), in("In3"));
}

TEST_F(WirebossTest, UnpluggingAWireUnplugsItsChainAndTheOrphansInOneUndoStep)
{
    chainTwoToOne();
    dragOnto("In3", "In2");
    ASSERT_EQ(in("In3")->getProxy(), in("In2"));
    ASSERT_EQ(w("W3"), lfo1);
    EXPECT_EQ(editor.text("Wires", "WSeq"), entry(id2, id1) + entry(id3, id2));

    const int32_t before = undoSteps();
    startLogCapture();
    dragTo("In1", {300, 380});
    const std::string log = capturedLog();
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(w("W2"), 0.0f) << "the wire chained to the plug follows it";
    EXPECT_EQ(w("W3"), 0.0f) << "its chain no longer reaches a Wire Out";
    EXPECT_THAT(log, HasSubstr("will remove orphan wire: " + id3));
    EXPECT_THAT(log, Not(HasSubstr("will remove orphan wire: " + id2)));
    EXPECT_EQ(undoSteps(), before + 1);

    editor.getViewMan().undo();
    EXPECT_EQ(w("W1"), lfo1);
    EXPECT_EQ(w("W2"), lfo1);
    EXPECT_EQ(w("W3"), lfo1);
}

TEST_F(WirebossTest, UndoingTheOrphanCheckBringsBackTheChainsAndTheTexts)
{
    // In2 straight into Lfo1, In3 on In2's plug, In5 on In3's plug; none of them is the boss.
    dragOnto("Wire@Lfo1", "In2");
    dragOnto("In3", "In2");
    dragOnto("In5", "In3");
    ASSERT_EQ(in("In5")->getProxy(), in("In3"));
    const std::string chained = editor.text("Wires", "WSeq");
    const std::string colours = editor.text("Wires", "WCol");
    ASSERT_EQ(chained, entry(id3, id2) + entry(expectedWireId("Twin Source", "Wires"), id3));

    startLogCapture();
    dragTo("In2", {300, 380});
    EXPECT_THAT(capturedLog(), HasSubstr("will remove orphan wire: "));
    ASSERT_EQ(w("W5"), 0.0f);
    const std::string unplugged = editor.text("Wires", "WSeq");

    editor.getViewMan().undo();
    EXPECT_EQ(w("W2"), lfo1);
    EXPECT_EQ(w("W3"), lfo1);
    EXPECT_EQ(w("W5"), lfo1);
    EXPECT_EQ(editor.text("Wires", "WSeq"), chained);
    EXPECT_EQ(editor.text("Wires", "WCol"), colours);
    editor.tick();
    EXPECT_EQ(in("In3")->getProxy(), in("In2"));
    EXPECT_EQ(in("In5")->getProxy(), in("In3"));

    editor.getViewMan().redo();
    editor.tick();
    EXPECT_EQ(w("W5"), 0.0f);
    EXPECT_EQ(editor.text("Wires", "WSeq"), unplugged);
    EXPECT_EQ(in("In5")->getProxy(), nullptr);
}

TEST_F(WirebossTest, TheTextsLimits)
{
    editor.setValue("Wires", "W2", lfo1);
    editor.setValue("Wires", "W3", lfo1);
    const std::string chain = entry(id3, id2);
    for (const size_t length : {size_t(9999), size_t(10000)})
    {
        editor.setText("Wires", "WSeq", std::string(length - chain.size(), ':') + chain);
        startLogCapture();
        editor.tick();
        const bool refused = capturedLog().find("ZQ_View_WireIn::reSequenceWires exceeds max length of 10kB") !=
                             std::string::npos;
        EXPECT_EQ(refused, length == 10000) << length;
        EXPECT_EQ(in("In3")->getProxy() == in("In2"), length == 9999) << length;
    }

    const std::string colours = boss()->getColourMap()->toString();
    ASSERT_FALSE(colours.empty());
    editor.setText("Wires", "WCol", "");
    editor.tick();
    EXPECT_EQ(boss()->getColourMap()->toString(), colours);

    std::string many;
    for (int32_t k = 0; k < 129; ++k)
        many += "k" + std::to_string(1000 + k) + ">1:";
    startLogCapture();
    editor.setText("Wires", "WCol", many);
    EXPECT_THAT(capturedLog(), HasSubstr("can't add new entry. max size of 128 entries reached."));
    EXPECT_EQ(boss()->getColourMap()->getKeys().size(), 128u);
    EXPECT_FALSE(boss()->getColourMap()->containsKey("k1128"));
}

TEST_F(WirebossTest, WithoutABossLineTheFirstColouredWireFindsTheTextsAndKeepsItsColour)
{
    editor.close();
    open(editor, bossScript(""));
    ASSERT_EQ(in("In1")->getBoss(), nullptr);
    startLogCapture();
    dragOnto("Wire@Lfo1", "In3");
    const std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("no wire boss found!!!"));
    EXPECT_THAT(log, HasSubstr("nope, none here"));
    EXPECT_THAT(log, HasSubstr("You, In3 Wireboss is In3"));
    EXPECT_TRUE(in("In3")->isWireboss());
    EXPECT_EQ(in("In1")->getBoss(), in("In3"));
    EXPECT_EQ(in("In3")->getColourIndex(), out("Wire@Lfo1")->getColourIndex());

    dragOnto("In2", "In3");
    EXPECT_EQ(editor.text("Wires", "WSeq"), entry(id2, id3));
}

TEST_F(WirebossTest, TwoBossesAnswerTheSearchOfALateWire)
{
    editor.close();
    const std::string secondBoss = "PARAMETER control='In3' port='WireSeqText' module='Wires' parameter='WSeq'\n";
    open(editor, bossScript(bossLines + secondBoss));
    auto* late = new ZQ_View_WireIn(&editor.getViewMan(), {540, 200, 24, 24});
    editor.findControl("Main")->addChildControl(late);
    ASSERT_EQ(late->getBoss(), nullptr);
    startLogCapture();
    late->setProperty("WireColor", 0, "2");
    const std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("ALERT: Multiple Wirebosses!"));
    EXPECT_THAT(log, HasSubstr("ALERT! Wireboss was not propagated!"));
    EXPECT_NE(late->getBoss(), nullptr);
}

TEST(WirebossProductsTest, WithoutTheTextsWiresPlugAndUnplugWithNothingStored)
{
    EditorFixture editor(std::make_unique<WiresWithoutTextsProduct>());
    editor.getBridge().listsModulators = true;
    editor.writeScript(bossScript(""));
    editor.open(600, 400);
    WireGestures wires{editor};
    startLogCapture();
    wires.dragOnto("Wire@Lfo1", "In1");
    EXPECT_THAT(capturedLog(), HasSubstr("can't find wire parameters..."));
    EXPECT_EQ(editor.value("Wires", "W1"), lfo1);
    wires.dragOnto("In2", "In1");
    EXPECT_EQ(editor.value("Wires", "W2"), lfo1);
    EXPECT_EQ(wires.in("In1")->getBoss(), nullptr);
    EXPECT_FALSE(wires.in("In1")->isWireboss());

    wires.dragTo("In1", {300, 380});
    EXPECT_EQ(editor.value("Wires", "W1"), 0.0f);
    EXPECT_EQ(editor.value("Wires", "W2"), 0.0f);
}

TEST_F(WirebossTest, ANaturalWireShowsTheFlatStyleUntilThePainterAndTheBossesTimerHaveRun)
{
    editor.setValue("Wires", "W3", lfo1);
    WireSettings::setWeight(WireSettings::natural);
    ZQ_View_WireIn* wire = in("In3");
    ASSERT_TRUE(wire->isSequenced());
    const ZQ_Rect area = wire->getBoundsRect();
    auto picture = [&]
    {
        const ZQ_Context& screen = *editor.getViewMan().getScreenContext();
        std::vector<uint32_t> pixels;
        for (int32_t y = int32_t(area.y); y < int32_t(area.y + area.h); ++y)
            for (int32_t x = int32_t(area.x); x < int32_t(area.x + area.w); ++x)
                pixels.push_back(screen.getPixels()[size_t(y) * size_t(screen.getWidth()) + size_t(x)]);
        return pixels;
    };
    std::vector<uint32_t> flat;
    {
        // The drawing queues the wire's job; its image must not be ready before the boss's timer runs.
        const PainterHold hold;
        editor.getViewMan().repaintAll();
        editor.tick();
        EXPECT_FALSE(wire->getCache().isShown());
        flat = picture();
    }

    ASSERT_TRUE(settles({wire}));
    // No job runs after the painter's stop, not even one more of the wire's drawings queued.
    WirePaintWorker::killWirePaintWorker();
    ASSERT_TRUE(wire->getCache().hasImage());
    EXPECT_FALSE(wire->getCache().isShown()) << "nothing is drawn before the boss's timer";
    editor.tick();
    EXPECT_TRUE(wire->getCache().isShown());
    EXPECT_NE(picture(), flat);
}

TEST_F(WirebossTest, AColourTextRemovesTheTablesQueuedPaintJobsUnrun)
{
    const std::vector<ZQ_View_WireIn*> sockets = {in("In1"), in("In2"), in("In3"), in("In5"), in("In6")};
    for (const char* key : {"W1", "W2", "W3", "W5", "W6"})
        editor.setValue("Wires", key, lfo1);
    WireSettings::setWeight(WireSettings::natural);
    {
        // All five jobs are still queued when the text comes.
        const PainterHold hold;
        for (ZQ_View_WireIn* socket : sockets)
        {
            ASSERT_NE(socket->getSource(), nullptr);
            socket->queueWirePaintJob();
        }
        editor.setText("Wires", "WCol", id1 + ">3");
        for (const ZQ_View_WireIn* socket : sockets)
            EXPECT_FALSE(WirePaintWorker::hasJobFor(socket));
        EXPECT_EQ(boss()->getColourMap()->toString(), id1 + ">3");
    }

    // Once the painter has stopped no job runs any more: the sockets whose jobs went wait for them still,
    // to queue them again when they are drawn.
    WirePaintWorker::killWirePaintWorker();
    for (const ZQ_View_WireIn* socket : sockets)
        EXPECT_TRUE(socket->isCacheBusy());
    editor.getViewMan().repaintAll();
    editor.tick();
    ASSERT_TRUE(settles(sockets));
    for (const ZQ_View_WireIn* socket : sockets)
        EXPECT_TRUE(socket->getCache().hasImage());
}

TEST_F(WirebossTest, AWireInThatGoesLeavesTheTableAndTheBossThatGoesLeavesNoBossBehind)
{
    chainTwoToOne();
    ZQ_View_WireIn* two = in("In2");
    two->unlink();
    delete two;
    EXPECT_EQ(boss()->getNumTableWires(), 4);
    EXPECT_EQ(boss()->findWireById(id2.c_str()), nullptr);
    // The texts are written from the table again, and applied, without the wire that went.
    dragOnto("In3", "In1");
    EXPECT_EQ(editor.text("Wires", "WSeq"), entry(id3, id1));
    editor.setText("Wires", "WSeq", entry(id2, id1) + entry(id3, id1));
    editor.tick();
    EXPECT_EQ(in("In3")->getProxy(), in("In1"));

    ZQ_View_WireIn* gone = boss();
    gone->unlink();
    delete gone;
    EXPECT_EQ(in("In3")->getBoss(), nullptr);
    dragTo("In3", {300, 380});
    EXPECT_EQ(w("W3"), 0.0f);
}
