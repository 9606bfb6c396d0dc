// The patch-wire sockets in the editor on the views test product: wires dragged from a Wire Out into a
// Wire In set its selector, plugs dragged off or onto other sockets, Shift and right drags, the click's
// colour, the wire menu and its preferences.
#include "WireTestSupport.h"

#include "gui/modulation/WireSettings.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using testing::HasSubstr;

const std::string wiresScript =
    "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
    "CONTROL type='Wire Out' name='Wire@Lfo1' bounds='40 20 24 24' parent='Main'\n"
    "CONTROL type='Label' name='lfo1Label' bounds='30 6 40 12' parent='Wire@Lfo1'\n"
    "CONTROL type='Wire Out' name='Wire@Lfo2' bounds='140 20 24 24' parent='Main'\n"
    "CONTROL type='Wire In' name='In1' bounds='40 200 24 24' parent='Main'\n"
    "PARAMETER control='In1' port='Wire Param' module='Wires' parameter='W1'\n"
    "CONTROL type='Wire In' name='In2' bounds='140 200 24 24' parent='Main'\n"
    "PARAMETER control='In2' port='Wire Param' module='Wires' parameter='W2'\n"
    "CONTROL type='Wire In' name='In3' bounds='240 200 24 24' parent='Main'\n"
    "PARAMETER control='In3' port='Wire Param' module='Wires' parameter='W3'\n"
    "CONTROL type='Wire In' name='In21' bounds='340 200 24 24' parent='Main'\n"
    "PARAMETER control='In21' port='Wire Param' module='Wires' parameter='W21'\n"
    "CONTROL type='Wire In' name='In22' bounds='440 200 24 24' parent='Main'\n"
    "PARAMETER control='In22' port='Wire Param' module='Wires' parameter='W22'\n";

// The editor comes first, the gestures on it after.
class WireSocketsTest : public testing::Test, protected ViewsEditor, protected WireGestures
{
  protected:
    WireSocketsTest() : WireGestures{editor} {}
    void SetUp() override
    {
        editor.writeScript(wiresScript);
        editor.open(600, 400);
    }
    float w(const char* key) { return editor.value("Wires", key); }
};
} // namespace

TEST_F(WireSocketsTest, AWireFromTheWireOutSetsTheSelectorInOneUndoStep)
{
    ASSERT_EQ(w("W1"), 0.0f);
    const int32_t before = undoSteps();
    dragOnto("Wire@Lfo1", "In1");
    EXPECT_EQ(w("W1"), lfo1);
    EXPECT_EQ(in("In1")->getSource(), out("Wire@Lfo1"));
    EXPECT_EQ(in("In1")->getColourIndex(), out("Wire@Lfo1")->getColourIndex());
    EXPECT_GE(editor.getViewMan().getOverlayIndex(in("In1")), 0) << "a plugged wire is painted as an overlay";
    EXPECT_EQ(undoSteps(), before + 1);

    editor.getViewMan().undo();
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(in("In1")->getSource(), nullptr);
    EXPECT_LT(editor.getViewMan().getOverlayIndex(in("In1")), 0);
    editor.getViewMan().redo();
    EXPECT_EQ(w("W1"), lfo1);
}

TEST_F(WireSocketsTest, TheHostsValueFindsItsWireOutAndZeroUnplugs)
{
    editor.setValue("Wires", "W2", lfo2);
    EXPECT_EQ(in("In2")->getSource(), out("Wire@Lfo2"));
    // Lfo3 has no Wire Out here.
    editor.setValue("Wires", "W2", 13);
    EXPECT_EQ(in("In2")->getSource(), nullptr);
    editor.setValue("Wires", "W2", 0);
    EXPECT_EQ(in("In2")->getSource(), nullptr);
    EXPECT_LT(editor.getViewMan().getOverlayIndex(in("In2")), 0);
}

TEST_F(WireSocketsTest, ADoubleClickUnplugsAndAPlugDroppedOffEverySocketToo)
{
    dragOnto("Wire@Lfo1", "In1");
    ASSERT_EQ(w("W1"), lfo1);
    editor.advanceClock(1000);
    const ZQ_Point at = centre("In1");
    editor.doubleClick(at.x, at.y);
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(in("In1")->getSource(), nullptr);

    dragOnto("Wire@Lfo1", "In1");
    ASSERT_EQ(w("W1"), lfo1);
    dragTo("In1", {300, 350});
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(in("In1")->getSource(), nullptr);
}

TEST_F(WireSocketsTest, APlugDroppedOntoAnotherSocketMovesTheWireThere)
{
    dragOnto("Wire@Lfo1", "In1");
    dragOnto("In1", "In3");
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(w("W3"), lfo1);
    EXPECT_EQ(in("In3")->getSource(), out("Wire@Lfo1"));
}

TEST_F(WireSocketsTest, APlugDroppedOnASocketOfTheSameSourceIsCircularAndUnplugs)
{
    dragOnto("Wire@Lfo1", "In1");
    dragOnto("Wire@Lfo1", "In2");
    startLogCapture();
    dragOnto("In1", "In2");
    const std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("circular, eh?"));
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(w("W2"), lfo1);
}

TEST_F(WireSocketsTest, AShiftDragFromAPluggedSocketClonesTheWireAndTheFirstStays)
{
    dragOnto("Wire@Lfo1", "In1");
    startLogCapture();
    dragOnto("In1", "In3", 1);
    EXPECT_THAT(capturedLog(), HasSubstr("cloning Wire form source"));
    EXPECT_EQ(w("W1"), lfo1);
    EXPECT_EQ(w("W3"), lfo1);
    EXPECT_EQ(in("In1")->getSource(), out("Wire@Lfo1"));
    EXPECT_EQ(in("In3")->getSource(), out("Wire@Lfo1"));
}

TEST_F(WireSocketsTest, ARightDragMovesEveryWireOfTheWireOutAndElsewhereUnplugsThem)
{
    dragOnto("Wire@Lfo1", "In1");
    dragOnto("Wire@Lfo1", "In2");
    startLogCapture();
    dragOnto("Wire@Lfo1", "Wire@Lfo2", 2);
    EXPECT_THAT(capturedLog(), HasSubstr("numWires: 2"));
    EXPECT_EQ(w("W1"), lfo2);
    EXPECT_EQ(w("W2"), lfo2);
    EXPECT_EQ(in("In1")->getSource(), out("Wire@Lfo2"));

    dragTo("Wire@Lfo2", {400, 350}, 2);
    EXPECT_EQ(w("W1"), 0.0f);
    EXPECT_EQ(w("W2"), 0.0f);
}

TEST_F(WireSocketsTest, AQuickClickChangesTheColourAndASlowOneTakesTheWireOuts)
{
    dragOnto("Wire@Lfo1", "In1");
    ZQ_View_WireIn* wire = in("In1");
    const int32_t source = out("Wire@Lfo1")->getColourIndex();
    ASSERT_EQ(wire->getColourIndex(), source);
    const ZQ_Point at = centre("In1");
    for (int32_t round = 0; round < 3; ++round)
    {
        editor.advanceClock(1000);
        editor.click(at.x, at.y);
        EXPECT_NE(wire->getColourIndex(), source) << round;
        EXPECT_EQ(w("W1"), lfo1);

        editor.advanceClock(1000);
        editor.press(at.x, at.y);
        editor.advanceClock(300);
        editor.release(at.x, at.y);
        EXPECT_EQ(wire->getColourIndex(), source) << round;
        EXPECT_EQ(w("W1"), lfo1);
    }
}

TEST_F(WireSocketsTest, ColourIndexesAreNeverNegative)
{
    WireSettings::setColourSeed(-1000);
    ZQ_View_WireIn made(&editor.getViewMan(), {0, 0, 24, 24});
    EXPECT_GE(made.getColourIndex(), 0);
    EXPECT_LT(made.getColourIndex(), 6);
    in("In1")->setProperty("WireColor", 0, "-3");
    EXPECT_EQ(in("In1")->getColourIndex(), 3);
    EXPECT_EQ(WireSettings::colourIndexOf(-7), 5);
}

TEST_F(WireSocketsTest, TheMenuOffersSourcesUpToTwentyOneValuesWithoutAList)
{
    ZQ_ViewMan& viewMan = editor.getViewMan();
    auto items = [&](const char* name)
    {
        viewMan.beginMenu(in(name), {0, 0}, 0);
        const int32_t first = viewMan.getMenuItemCount();
        in(name)->buildSourceMenuItems();
        const int32_t made = viewMan.getMenuItemCount() - first;
        viewMan.endMenu();
        return made;
    };
    EXPECT_EQ(items("In22"), 0);
    EXPECT_EQ(items("In21"), 21);
    EXPECT_EQ(items("In1"), int32_t(in("In1")->getValueNames().size()));

    // Choosing a value plugs the wire into its Wire Out (none here) and sets the selector.
    editor.advanceClock(1000);
    const ZQ_Point at = centre("In21");
    editor.chooseInNextMenu({"Item7"});
    editor.click(at.x, at.y, 2);
    EXPECT_EQ(w("W21"), 7.0f);
}

// Sees message 101.
class PreferenceRecorder : public ZQ_ViewControl
{
  public:
    explicit PreferenceRecorder(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {0, 0, 1, 1})
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getControlType() const override { return "PreferenceRecorder"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_WirePreferencesChanged) ++seen;
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    int32_t seen = 0;
};

TEST_F(WireSocketsTest, ChoosingAWeightStoresItTellsEverySocketAndANewEditorStartsWithIt)
{
    auto* recorder = new PreferenceRecorder(&editor.getViewMan());
    editor.findControl("Main")->addChildControl(recorder);
    editor.advanceClock(1000);
    const ZQ_Point at = centre("In1");
    editor.chooseInNextMenu({"line"});
    editor.click(at.x, at.y, 2);
    EXPECT_EQ(WireSettings::weight(), WireSettings::line);
    EXPECT_STREQ(editor.getViewMan().getPreference("Wire In", "WireWeight", 1), "line");
    EXPECT_EQ(recorder->seen, 1);

    WireSettings::setWeight(WireSettings::slim);
    ViewsEditor next;
    next.editor.writeScript(wiresScript);
    next.editor.open(600, 400);
    EXPECT_EQ(WireSettings::weight(), WireSettings::line);

    editor.getViewMan().storePreference("Wire In", "WireWeight", "slim", 1, 1, true);
    WireSettings::setWeight(WireSettings::slim);
}

TEST_F(WireSocketsTest, CreateWireSourceClonesMakesAWireOutForEveryValueTheLastToo)
{
    // A labelled Wire Out for Item5 to clone from.
    out("Wire@Lfo1")->setName("Wire@Item5");
    editor.setValue("Wires", "W21", 5);
    ASSERT_EQ(in("In21")->getSource(), out("Wire@Item5"));
    in("In21")->createSourceClones();
    for (int32_t k = 0; k <= 20; ++k)
    {
        const std::string text = "Item" + std::to_string(k);
        ZQ_View_WireOut* made = out(("Wire@" + text).c_str());
        ASSERT_NE(made, nullptr) << text;
        if (k != 5)
        {
            EXPECT_STREQ(made->getLabelText(), text.c_str());
        }
    }
}

TEST_F(WireSocketsTest, AWireEndingOnAnotherLiesBeneathIt)
{
    ZQ_ViewMan& viewMan = editor.getViewMan();
    // Lfo1's wire to In2 hangs through (102, 180); In3 is moved onto it.
    editor.setValue("Wires", "W2", lfo1);
    in("In3")->setBounds({90, 163, 24, 24});
    editor.setValue("Wires", "W3", lfo2);
    EXPECT_GT(viewMan.getOverlayIndex(in("In2")), viewMan.getOverlayIndex(in("In3")));
    ASSERT_GE(viewMan.getOverlayIndex(in("In3")), 0);
}
