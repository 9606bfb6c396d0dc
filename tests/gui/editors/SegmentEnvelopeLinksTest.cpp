// The segment envelope view's links: the shape buttons on its listener ports, the magnifier linked by
// property or edit menu that shows and edits the selected segment of its source, and either of the two
// deleted while the other goes on working.
#include "DrawingRecorder.h"
#include "SegmentEnvelopeTestSupport.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_Menu.h"
#include "support/CapturedLog.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace SegmentEnvelopeTest
{
using Kind = DrawingRecorder::Kind;
using Data = ZQ_SegmentEnvelopeData;

namespace
{
class SegmentEnvelopeLinksTest : public Fixture
{
  protected:
    // What the three buttons show.
    std::array<float, 3> buttonStates()
    {
        std::array<float, 3> states{};
        for (size_t i = 0; i < 3; ++i)
            states[i] = editor().findControl(buttons[i])->getValue(0);
        return states;
    }
    bool engineHolds(const Data& expected) { return std::memcmp(&engine(), &expected, sizeof(Data)) == 0; }
    void clickButton(int32_t index) { click(25.0f + 40.0f * float(index), 247.0f); }
    void deleteForGood(ZQ_ViewControl* control)
    {
        ZQ_ViewMan& viewMan = editor().getViewMan();
        viewMan.setEditMode(true);
        control->deleteControl();
        viewMan.commitUndoStep();
        // The history held the control for its undo; now it is gone.
        viewMan.flushUndoHistory();
        viewMan.setEditMode(false);
    }
};
} // namespace

TEST_F(SegmentEnvelopeLinksTest, AShapeButtonWithoutASelectedSegmentIsLoggedAndChangesNothing)
{
    open("hover tools");
    startLogCapture();
    clickButton(1);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_View_SegmentEnvelope::listenerValueChanged but selectedSegment is -1"), std::string::npos)
        << log;
    EXPECT_TRUE(engineHolds(plainRecord()));
    EXPECT_EQ(buttonStates(), (std::array<float, 3>{0, 0, 0})) << "no segment, no shape shown";
}

TEST_F(SegmentEnvelopeLinksTest, AShapeButtonSetsTheSelectedSegmentsShapeInOneUndoStep)
{
    open("hover tools", true);
    click(100, 60); // selects and magnifies slot 8
    ASSERT_EQ(view->getSelectedSegment(), 8);
    EXPECT_EQ(buttonStates(), (std::array<float, 3>{1, 0, 0}));
    const int32_t before = undoSteps();
    clickButton(1);
    EXPECT_EQ(engine().shape[8], Data::shapeSquare);
    EXPECT_EQ(shown().shape[8], Data::shapeSquare);
    EXPECT_EQ(buttonStates(), (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(undoSteps(), before + 1);

    // Undone, the record goes back.
    editor().getViewMan().undo();
    EXPECT_EQ(engine().shape[8], Data::shapeSaw);
    EXPECT_EQ(shown().shape[8], Data::shapeSaw);

    // A button turning off chooses nothing; it shows the segment's shape again.
    clickButton(2);
    ASSERT_EQ(engine().shape[8], Data::shapeTriangle);
    clickButton(2);
    EXPECT_EQ(engine().shape[8], Data::shapeTriangle);
    EXPECT_EQ(buttonStates(), (std::array<float, 3>{0, 0, 1}));

    // A shape changed by the tool shows on the buttons.
    click(100, 60);
    hover(100, 22.5f);
    dragBy(100, 22.5f, 0, 45);
    EXPECT_EQ(shown().shape[8], Data::shapeSaw);
    EXPECT_EQ(buttonStates(), (std::array<float, 3>{1, 0, 0}));
}

TEST_F(SegmentEnvelopeLinksTest, APressMagnifiesTheSegmentWithItsNeighboursAndBothViewsEditOneRecord)
{
    open("hover tools", true);
    ASSERT_NE(magnifier, nullptr);
    EXPECT_EQ(view->getMagnifier(), magnifier);
    EXPECT_EQ(magnifier->getSource(), view);
    click(100, 60);
    EXPECT_EQ(magnifier->getMagnifyStep(), 8);
    EXPECT_EQ(magnifier->getSelectedSegment(), 8);
    const ZQ_Rect enlarged = magnifier->segmentRect(8);
    EXPECT_FLOAT_EQ(enlarged.x, 40.0f);
    EXPECT_FLOAT_EQ(enlarged.w, 240.0f);
    EXPECT_FLOAT_EQ(magnifier->segmentRect(4).x, -200.0f) << "the neighbours are cut by the sides";
    DrawingRecorder recorder;
    magnifier->draw(&recorder);
    EXPECT_EQ(recorder.count(Kind::strokeBezier, "Line") + recorder.count(Kind::strokeBezier, "LineSelected"), 3);
    EXPECT_EQ(recorder.count(Kind::strokeBezier, "LineSelected"), 1);

    // The magnified segment's start-level handle, dragged down by half the height.
    hover(45, 125);
    dragBy(45, 125, 0, 50);
    EXPECT_FLOAT_EQ(engine().startLevel[8], 0.5f);
    EXPECT_TRUE(engineMatchesView());
    EXPECT_EQ(&magnifier->getEnvelope(), &view->getEnvelope());
    // And an edit in the main view shows in the magnifier.
    hover(115, 95);
    dragBy(115, 95, 0, -50);
    EXPECT_FLOAT_EQ(engine().endLevel[8], 0.5f);
    EXPECT_FLOAT_EQ(magnifier->getEnvelope().endLevel[8], 0.5f);

    // A press on a neighbour in the magnifier moves it there.
    click(20, 170);
    EXPECT_EQ(magnifier->getMagnifyStep(), 4);
    EXPECT_EQ(view->getSelectedSegment(), 4);
}

TEST_F(SegmentEnvelopeLinksTest, AMagnifierOffTheGroupGridDrawsOnlyActiveNeighbours)
{
    open("hover tools", true);
    Data record = plainRecord();
    record.active[5] = 1;
    deliver(record);
    click(65, 60);
    ASSERT_EQ(magnifier->getMagnifyStep(), 5);
    startLogCapture();
    DrawingRecorder recorder;
    magnifier->draw(&recorder);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("segmentActive"), std::string::npos) << log;
    EXPECT_EQ(recorder.count(Kind::strokeBezier, "LineSelected"), 1);
    EXPECT_EQ(recorder.count(Kind::strokeBezier, "Line"), 0) << "slots 1 and 9 start no segment";
}

TEST_F(SegmentEnvelopeLinksTest, AMagnifierDrawnWithoutASegmentMagnifiesTheFirst)
{
    open("hover tools", true);
    ASSERT_EQ(magnifier->getMagnifyStep(), 0) << "drawn when the editor opened";
    EXPECT_EQ(view->getSelectedSegment(), 0);
    EXPECT_EQ(buttonStates(), (std::array<float, 3>{1, 0, 0}));
}

TEST_F(SegmentEnvelopeLinksTest, TheMagnifierIsAPropertyAndAnEntryOfTheEditMenu)
{
    open("hover tools", true, control("spare", "0 260 100 30", ""));
    const std::string written = writtenText([this](FILE* file) { view->outputProperties(file); });
    EXPECT_NE(written.find("\nPROPERTY control='seg' name='magnifier' id='0' value='mag'"), std::string::npos)
        << written;

    ZQ_ViewMan& viewMan = editor().getViewMan();
    viewMan.setEditMode(true);
    startLogCapture();
    const auto entries = ViewsTest::shownMenu(editor(), [this] { click(200, 50, right); });
    const std::string log = capturedLog();
    EXPECT_NE(log.find("found 2 Palettes"), std::string::npos) << log;
    const auto entry = [&](const std::string& text)
    {
        for (const auto& e : entries)
            if (e.first == text) return e.second;
        ADD_FAILURE() << "no entry " << text;
        return 0u;
    };
    EXPECT_EQ(entry("mag") & (ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked),
              ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked);
    EXPECT_EQ(entry("spare") & ZQ_Menu::flagChecked, 0u);
    entry("Magnified View");

    editor().chooseInNextMenu({"Magnified View", "spare"});
    click(200, 50, right);
    viewMan.setEditMode(false);
    auto* spare = dynamic_cast<ZQ_View_SegmentEnvelope*>(editor().findControl("spare"));
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(view->getMagnifier(), spare);
    EXPECT_EQ(spare->getSource(), view);
    EXPECT_EQ(magnifier->getSource(), nullptr) << "the former magnifier shows its own record again";
    EXPECT_NE(&magnifier->getEnvelope(), &view->getEnvelope());

    // A magnifier's own edit menu offers no magnifier.
    viewMan.setEditMode(true);
    const auto magnifierEntries = ViewsTest::shownMenu(editor(), [this] { click(50, 275, right); });
    viewMan.setEditMode(false);
    for (const auto& e : magnifierEntries)
        EXPECT_NE(e.first, "Magnified View");
}

TEST_F(SegmentEnvelopeLinksTest, TheMainViewGoesOnWorkingWhenItsMagnifierIsDeleted)
{
    open("hover tools", true);
    click(100, 60);
    deleteForGood(magnifier);
    magnifier = nullptr;
    EXPECT_EQ(view->getMagnifier(), nullptr);
    editor().getViewMan().repaintAll();
    hover(85, 5);
    dragBy(85, 5, 0, 50);
    EXPECT_FLOAT_EQ(engine().startLevel[8], 0.5f);
    click(60, 60);
    EXPECT_EQ(view->getSelectedSegment(), 8) << "no magnifier to select for";
}

TEST_F(SegmentEnvelopeLinksTest, TheMagnifierGoesOnWorkingWithItsOwnRecordWhenItsSourceIsDeleted)
{
    open("hover tools", true);
    click(100, 60);
    deleteForGood(view);
    view = nullptr;
    EXPECT_EQ(magnifier->getSource(), nullptr);
    EXPECT_EQ(magnifier->getMagnifyStep(), -1);
    editor().getViewMan().repaintAll();
    // On its own it edits its own record, which reaches no parameter.
    hover(5, 125);
    dragBy(5, 125, 0, 50);
    EXPECT_FLOAT_EQ(magnifier->getEnvelope().startLevel[0], 0.5f);
    EXPECT_TRUE(engineHolds(plainRecord()));
}
} // namespace SegmentEnvelopeTest
