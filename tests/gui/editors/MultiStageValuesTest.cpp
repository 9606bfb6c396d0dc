// The MSEG view keeps local copies of the envelope records: edits go back whole and are undone as one
// step, the current envelope follows the connections and the shown layer, and records from presets
// and host states are made safe before anything walks their points.
#include "MultiStageTestSupport.h"

#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace MultiStageTest
{

namespace
{
// Tests both directions between the engine's records and the view's copies. A record goes in
// through deliver, which writes it to the audio side and then reports it over the bridge; an edit
// or undo comes back and is read with engine. Comparing the two with memcmp covers the unused
// bytes as well as the points. The fixture opens nothing by itself, because the tests differ in
// which ports are connected: each has to call open before it touches the view, which is null until
// then.
class MultiStageValuesTest : public Fixture
{
};
} // namespace

TEST_F(MultiStageValuesTest, ADragSendsTheWholeRecordKeepingTheUnusedBytesAndOneUndoRestoresIt)
{
    open();
    ZQ_MultiStageEnvelope arrived =
        makeEnvelope({{0, 0, 0, 0}, {2, 1, 0, 0}, {7, 0.5f, 0, 0}, {12, 0, 0, 0}}, 2, 2);
    // Distinct values other than zero in the unused fields, so that a record rebuilt from its
    // known fields, or with words swapped, fails the comparison.
    arrived.reserved0 = 0x11223344;
    arrived.reserved[0] = 5;
    arrived.reserved[1] = -6;
    arrived.reserved[2] = 0x7F000000;
    deliver(0, arrived);
    ASSERT_EQ(std::memcmp(&view->getEnvelope(0), &arrived, sizeof arrived), 0);

    // The drag passes through a halfway place before it reaches (5, 0.25), yet the single undo
    // below has to bring back the record from before the press.
    dragPoint(2, 5.0f, 0.25f);
    EXPECT_FLOAT_EQ(engine(0).points[2].x, 5.0f);
    EXPECT_FLOAT_EQ(engine(0).points[2].level, 0.25f);
    EXPECT_TRUE(engineMatchesView(0));
    EXPECT_EQ(std::memcmp(&engine(0), &arrived, 4), 0) << "bytes 0 to 3";
    EXPECT_EQ(std::memcmp(&engine(0).reserved, &arrived.reserved, sizeof arrived.reserved), 0)
        << "bytes 20 to 31";

    editor().getViewMan().undo();
    EXPECT_EQ(std::memcmp(&engine(0), &arrived, sizeof arrived), 0);
    EXPECT_TRUE(engineMatchesView(0));
}

TEST_F(MultiStageValuesTest, TheFirstEnvelopeConnectedInPortOrderBecomesCurrent)
{
    // No PARAMETER lines, so the test itself decides the order of connection. MSEG2 comes first
    // and is current until MSEG1, earlier in port order, takes over.
    open("");
    EXPECT_EQ(view->getCurrentEnvelope(), 0);
    view->connectParameter("MSEG2", "MSEG2", "Env", nullptr);
    EXPECT_EQ(view->getCurrentEnvelope(), 1);
    view->connectParameter("MSEG1", "MSEG1", "Env", nullptr);
    EXPECT_EQ(view->getCurrentEnvelope(), 0);
    // A later one in the order leaves it.
    view->connectParameter("MSEG3", "MSEG2", "Env", nullptr);
    EXPECT_EQ(view->getCurrentEnvelope(), 0);
}

TEST_F(MultiStageValuesTest, ARefusedConnectionLeavesTheCurrentEnvelope)
{
    open(connectionLines({2}));
    ASSERT_EQ(view->getCurrentEnvelope(), 1);
    testing::internal::CaptureStdout();
    // Offers a phase parameter to an envelope port. Had it been accepted, MSEG1 would have become
    // current as the earlier port, so a current envelope of 1 shows that the refusal comes first.
    view->connectParameter("MSEG1", "MSEG1", "Phs", nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("trying to connect wrong parameter type!"),
              std::string::npos);
    EXPECT_EQ(view->getCurrentEnvelope(), 1);
}

TEST_F(MultiStageValuesTest, ShownOnALayerTheViewEditsTheEnvelopeOfThatLayerLessTheOffset)
{
    open();
    view->setProperty("layerOffset", 0, "3");
    // Mode 2, unit snap 6 and value snap 12, against mode 1 and no snaps for MSEG1, so each case
    // shows whether the settings changed along with the envelope.
    deliver(1, unitEnvelope(4, 1, 2, 2 + 256 * 6 + 65536 * 12));
    deliver(0, unitEnvelope(4, 1, 2, 1));
    struct Case
    {
        uint32_t mask;
        int32_t current, editMode;
        float unitSnap, valueSnap;
    };
    // The mask has one bit for each layer: 16 is layer 4, and less the offset 3 it gives envelope
    // 1; 8 is layer 3 and gives 0. 32 and 4 give 2 and -1, which have no connected envelope.
    for (const Case& c :
         {Case{16, 1, 2, 6, 12}, Case{8, 0, 1, 0, 0}, Case{32, 0, 1, 0, 0}, Case{4, 0, 1, 0, 0}})
    {
        SCOPED_TRACE(c.mask);
        view->setVisible(true, c.mask, false);
        EXPECT_EQ(view->getCurrentEnvelope(), c.current) << "layers 5 and 2 name unconnected envelopes";
        EXPECT_EQ(view->getEditMode(), c.editMode);
        EXPECT_EQ(view->getUnitSnap(), c.unitSnap);
        EXPECT_EQ(view->getValueSnap(), c.valueSnap);
    }
    view->setVisible(false, 16, false);
    EXPECT_EQ(view->getCurrentEnvelope(), 0) << "hiding changes nothing";
}

TEST_F(MultiStageValuesTest, EditSettingsAboveTheThirdModeReadAsTheThird)
{
    open();
    // The last term sets bit 23 and the bits above it, next to a value snap of 127. The snap must
    // still read 127, so those bits may not leak into it.
    deliver(0, unitEnvelope(3, 1, 2, 7 + 256 * 127 + 65536 * 127 + 0x7F800000));
    EXPECT_EQ(view->getEditMode(), 2);
    EXPECT_EQ(view->getUnitSnap(), 127.0f);
    EXPECT_EQ(view->getValueSnap(), 127.0f);
}

// Counts and marks from outside are clamped in the view's copy on arrival, so that nothing walks past
// point 32 or edits a mark off the points in use.
TEST_F(MultiStageValuesTest, HostileCountsAndMarksAreClampedOnArrivalWithTheDiagnosticLine)
{
    open();
    struct Case
    {
        int32_t segments, loopStart, loopEnd;
        int32_t wantSegments, wantStart, wantEnd;
    };
    // The segments are brought into 1 to 32 first, then the loop end into 0 to the segments, then
    // the loop start into 0 to the loop end. So 8, 9, 3 becomes 8, 3, 3: the end holds and the
    // start gives way.
    for (const Case& c : {Case{40, 4, 12, 32, 4, 12}, Case{0, 0, 0, 1, 0, 0}, Case{-1, 0, 0, 1, 0, 0},
                          Case{8, 5, 50, 8, 5, 8}, Case{8, 9, 3, 8, 3, 3}, Case{8, -2, -1, 8, 0, 0}})
    {
        SCOPED_TRACE(c.segments * 10000 + c.loopStart * 100 + c.loopEnd);
        ZQ_MultiStageEnvelope hostile = unitEnvelope(32, 0, 0);
        hostile.numSegments = c.segments;
        hostile.loopStart = c.loopStart;
        hostile.loopEnd = c.loopEnd;
        testing::internal::CaptureStdout();
        deliver(0, hostile);
        const std::string printed = testing::internal::GetCapturedStdout();
        const ZQ_MultiStageEnvelope& copy = view->getEnvelope(0);
        EXPECT_EQ(copy.numSegments, c.wantSegments);
        EXPECT_EQ(copy.loopStart, c.wantStart);
        EXPECT_EQ(copy.loopEnd, c.wantEnd);
        // The line gives the count as it arrived, even where only a mark was wrong: 8, 5, 50
        // prints 8.
        EXPECT_NE(printed.find("oh - env[ 0 ].numSegments " + std::to_string(c.segments)), std::string::npos)
            << printed;
    }
    testing::internal::CaptureStdout();
    // The widest record that is still valid, with 32 segments looped from end to end, so a limit
    // set one too low would print the line.
    deliver(0, unitEnvelope(32, 0, 32));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("oh - env"), std::string::npos) << "a sound record";
}

TEST_F(MultiStageValuesTest, ARecordForAPortWithoutParameterIsIgnoredWithItsLine)
{
    open(connectionLines({1}));
    // A copy, not a reference, since it has to keep the state from before the call.
    const ZQ_MultiStageEnvelope before = view->getEnvelope(1);
    const ZQ_MultiStageEnvelope other = unitEnvelope(2, 0, 1);
    testing::internal::CaptureStdout();
    // Called on the view directly, because an unconnected port has no parameter through which
    // deliver could reach it.
    view->setParameterValue(ZQ_View_MultiStage::envelopePort(1), &other);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ZQ_View_MultiStage::setParameterValue ( int inNumPort, void* inValue ) value NULL"),
              std::string::npos);
    EXPECT_EQ(std::memcmp(&view->getEnvelope(1), &before, sizeof before), 0);
    EXPECT_EQ(before.numSegments, 16) << "the start record";
    EXPECT_EQ(before.loopStart, 4);
    EXPECT_EQ(before.loopEnd, 12);
    EXPECT_FLOAT_EQ(before.points[31].x, 31.0f);
    EXPECT_FLOAT_EQ(before.points[31].curveY, -0.3f);
    EXPECT_FLOAT_EQ(before.points[32].curveY, 0.0f);
}

TEST_F(MultiStageValuesTest, MessageThirtyFiveSetsTheUsageOfTheNamedConnectedEnvelope)
{
    open(connectionLines({2}));
    ZQ_Object* root = editor().getViewMan().getRootObject();
    char mseg1[] = "MSEG1", mseg2[] = "MSEG2";
    root->broadcast(viewGraphics, ZQ_Message_ModSourceUsage, 1, mseg2);
    root->broadcast(viewGraphics, ZQ_Message_ModSourceUsage, 1, mseg1);
    EXPECT_TRUE(view->isInUse(1));
    EXPECT_FALSE(view->isInUse(0)) << "its port holds no parameter";
    // The number before the name switches the usage on or off, so 0 takes back what the first
    // broadcast set.
    root->broadcast(viewGraphics, ZQ_Message_ModSourceUsage, 0, mseg2);
    EXPECT_FALSE(view->isInUse(1));
}
} // namespace MultiStageTest
