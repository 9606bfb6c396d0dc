// The modulation client through the editor: an assigner's message 29 links it to a depth parameter,
// the spot then takes presses, drags, wheel steps and double clicks to edit that depth, and the
// foreground draws the depth while the link lasts.
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using testing::HasSubstr;

constexpr int32_t floatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
// The 2 matches the two entries of floatTypes, so both have to change together.
constexpr ZQ_PortDefinition valuePort[] = {{0, "Value", 2, floatTypes}};

// A client with the knob's calling protocol and nothing else; it counts the depth drawings.
class SpotClient : public ZQ_View_ModClient
{
  public:
    SpotClient(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_View_ModClient(viewMan, bounds)
    {
        // Port 0 is the one SetUp binds to Res; the ID of the parameter bound there decides which
        // link messages concern this client.
        setupControl(0, 1, valuePort, 0, nullptr, 0, nullptr, 0, nullptr, false);
        acceptsWheel = true;
    }
    const char* getControlType() const override { return "SpotClient"; }
    // The result is passed on unchanged: false when the spot refuses the press, as it does while
    // unlinked.
    bool mouseDown(ZQ_Point point, int32_t modifiers) override { return matrixSpotMouseDown(point, modifiers); }
    void mouseDrag(ZQ_Point point, int32_t) override
    {
        // A drag may follow a press that the spot did not take, so it moves the depth only once a
        // depth drag is running. The drag's own modifiers are ignored, because Shift counts at the
        // press.
        if (isDepthDragging()) continueDepthDrag(point);
    }
    void mouseUp(ZQ_Point) override { endDepthDrag(); }
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override { matrixSpotDoubleClick(point, modifiers); }
    void mouseWheel(int32_t amount, int32_t modifiers) override { matrixSpotWheel(amount, modifiers); }
    // Records the call instead of painting. The colours are kept only as "both pointers were
    // given", which is all the tests ask about them.
    void drawModulationRing(ZQ_Context*, float depth, bool halfLength, ZQ_Colour* outer, ZQ_Colour* inner) override
    {
        ++ringsDrawn;
        ringDepth = depth;
        ringHalf = halfLength;
        ringColours = outer && inner;
    }

    // The starting values are the opposite of what the foreground test expects after a drawing:
    // depth 0 against 40, half true against false, colours false against true. A drawing that
    // never happened therefore cannot pass its checks.
    int32_t ringsDrawn = 0;
    float ringDepth = 0.0f;
    bool ringHalf = true;
    bool ringColours = false;
};

// The spot of a 100 x 100 client at (100, 100) lies at (190, 110), 10 px across its active circle.
constexpr float spotX = 190.0f, spotY = 110.0f;

class ModClientTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The script has to be written before open(), which is what brings the assigner into being
        // for findControl().
        editor.writeScript(inMainPane("CONTROL type='ModAssigner' name='assigner' bounds='300 300 64 12' "
                                      "parent='Main'\n"));
        editor.open();
        assigner = editor.findControl("assigner");
        ASSERT_NE(assigner, nullptr);
        client = new SpotClient(&editor.getViewMan(), {100, 100, 100, 100});
        editor.findControl("Main")->addChildControl(client);
        // Controls are made in edit mode; the editor switched its tree to play before this one came.
        client->setEditMode(false);
        // Res is the modulated target and Out plays the part of its depth, so a test can name one
        // by ID and watch the value of the other.
        client->connectParameterPort(0, editor.getBridge().find("ZOFc1", "Res"));
        depth = editor.getBridge().find("ZOFc1", "Out");
        // The expected depths in the tests, such as 45 after a 5 px drag, count from this 40.
        editor.setValue("ZOFc1", "Out", 40);
    }
    // Sends the message as the assigner, so a client that links also has a sender to remember. The
    // target's ID travels as the number and the depth parameter as the pointer; a target of -1
    // with a null pointer ends the link. The const_cast only fits the pointer to broadcast().
    void announce(int32_t target, const ZQ_ParameterInfo* depthParameter)
    {
        assigner->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_ModulationLink, target,
                            const_cast<ZQ_ParameterInfo*>(depthParameter));
    }
    // Port 0 must be connected here, since its parameter info is dereferenced. The test that
    // disconnects the port therefore calls announce() with Res's ID itself.
    void link() { announce(client->getParamInfo(0)->ParamID, depth); }
    float depthValue() { return editor.value("ZOFc1", "Out"); }
    // Presses apart from each other, so none makes a double click.
    void pause() { editor.advanceClock(1000); }

    EditorFixture editor;
    ZQ_ViewControl* assigner = nullptr;
    SpotClient* client = nullptr;
    const ZQ_ParameterInfo* depth = nullptr;
};
} // namespace

TEST_F(ModClientTest, AnUnlinkedSpotTakesNothing)
{
    // These two are called directly rather than through the editor, because their return values
    // are what is being checked.
    EXPECT_FALSE(client->matrixSpotMouseDown({spotX, spotY}, 0));
    EXPECT_FALSE(client->matrixSpotDoubleClick({spotX, spotY}, 0));
    editor.wheel(spotX, spotY, 1);
    EXPECT_FLOAT_EQ(depthValue(), 40);
    EXPECT_EQ(client->getControlInPoint({spotX, spotY}, false, nullptr), client) << "the bounds still hit";
    startLogCapture();
    // Without a link there is no depth parameter to adjust: the call is expected to log the null
    // pointer and leave the depth at 40.
    client->MC_adjustMatrixParameter(5);
    EXPECT_THAT(capturedLog(), HasSubstr("ZQ_View_ModClient::MC_adjustMatrixParameter /w nullptr"));
    EXPECT_FLOAT_EQ(depthValue(), 40);
}

TEST_F(ModClientTest, MessageTwentyNineLinksOnlyTheNamedTargetAndANegativeOneUnlinks)
{
    startLogCapture();
    // Pan is a real parameter of the same module but not the one on port 0, so the ID comparison
    // alone has to reject it.
    announce(editor.getBridge().find("ZOFc1", "Pan")->ParamID, depth);
    EXPECT_FALSE(client->isLinked()) << "another parameter's routing";
    announce(client->getParamInfo(0)->ParamID, nullptr);
    EXPECT_FALSE(client->isLinked()) << "no depth parameter";
    link();
    EXPECT_TRUE(client->isLinked());
    EXPECT_EQ(client->getLinkedDepth(), depth);
    EXPECT_EQ(client->getLinkedAssigner(), assigner);
    // The -1 is not the client's own target ID, yet it must still end the link.
    announce(-1, nullptr);
    EXPECT_FALSE(client->isLinked());
    // Read once, so both checks look at the same text. The log is expected to call the depth
    // "Output", not by its key "Out".
    const std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("Knob " + std::string(client->getName()) + " will now show Output"));
    EXPECT_THAT(log, HasSubstr("will not show Output anymore"));
}

TEST_F(ModClientTest, AClientWithoutATargetIsNeverLinked)
{
    // Res's ID would have matched before this; with the port empty there is nothing left to
    // compare it with.
    client->connectParameterPort(0, nullptr);
    announce(editor.getBridge().find("ZOFc1", "Res")->ParamID, depth);
    EXPECT_FALSE(client->isLinked());
}

TEST_F(ModClientTest, TheSpotEditsTheLinkedDepth)
{
    link();
    // 5 px up add 5; with Shift held at the press a hundredth of that.
    editor.press(spotX, spotY);
    // Y grows downwards, so y - 5 is an upward drag and raises the depth from 40 to 45.
    editor.drag(spotX, spotY - 5);
    editor.release(spotX, spotY - 5);
    EXPECT_FLOAT_EQ(depthValue(), 45);
    // Without the gap the next press on the same point could count as a double click and reset the
    // depth.
    pause();
    // Modifier 1 is Shift: the same 5 px now add 5 / 100 = 0.05, giving 45.05.
    editor.press(spotX, spotY, 1);
    editor.drag(spotX, spotY - 5);
    editor.release(spotX, spotY - 5);
    EXPECT_NEAR(depthValue(), 45.05, 1e-4);
    pause();
    // A wheel step without Shift is worth a whole unit, so 45.05 becomes 44.05.
    editor.wheel(spotX, spotY, -1);
    EXPECT_NEAR(depthValue(), 44.05, 1e-4);
    // A double click restores the depth's default.
    pause();
    editor.doubleClick(spotX, spotY);
    EXPECT_FLOAT_EQ(depthValue(), depth->defaultValue);
    // Each change is its own undo step.
    editor.getViewMan().undo();
    // One undo takes back the double click alone; the wheel step before it stays in place.
    EXPECT_NEAR(depthValue(), 44.05, 1e-4);
}

TEST_F(ModClientTest, TheSpotIsAStrictCircleOfTheActiveRadius)
{
    link();
    // Distances are taken from the centre (190, 110) against radius 10. The diagonal 7, 7 is about
    // 9.9 away and inside, while 8, 8 is about 11.3 away and outside, though a square of the same
    // half-width would accept it.
    struct Case
    {
        float x, y;
        bool inside;
    } cases[] = {
        {spotX, spotY, true},
        {spotX + 9, spotY, true},
        {spotX + 10, spotY, false}, // exactly on the edge
        {spotX - 7, spotY + 7, true},
        {spotX - 8, spotY - 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(client->isInMatrixSpot({c.x, c.y}), c.inside);
    }
}

TEST_F(ModClientTest, TheLinkedSpotWinsOverAChildButNotInEditMode)
{
    // The child covers the spot, so both controls compete for the point. Its port stays
    // unconnected, so link() cannot link it as well.
    auto* child = new SpotClient(&editor.getViewMan(), {170, 100, 30, 30});
    client->addChildControl(child);
    // Repeated after adding the child, because that control too is made in edit mode.
    client->setEditMode(false);
    EXPECT_EQ(client->getControlInPoint({spotX, spotY}, false, nullptr), child);
    link();
    EXPECT_EQ(client->getControlInPoint({spotX, spotY}, false, nullptr), client);
    // Adds the edit bit and keeps the other flags. The link is still there, so the changed hit
    // result comes from edit mode.
    client->setEditFlags(client->getEditFlags() | ZQ_ViewControl::editMode);
    EXPECT_NE(client->getControlInPoint({spotX, spotY}, false, nullptr), client);
}

TEST_F(ModClientTest, TheForegroundDrawsTheDepthOnlyWhileLinked)
{
    editor.getViewMan().repaintAll();
    EXPECT_EQ(client->ringsDrawn, 0);
    link();
    editor.getViewMan().repaintAll();
    // A repaint may draw more than once, so the check asks for at least one drawing rather than an
    // exact count.
    EXPECT_GE(client->ringsDrawn, 1);
    EXPECT_FLOAT_EQ(client->ringDepth, 40);
    EXPECT_FALSE(client->ringHalf);
    EXPECT_TRUE(client->ringColours) << "orange and white are colours of every editor";
    announce(-1, nullptr);
    // Counted after the unlink, so that any drawing during the next repaint shows as a difference.
    const int32_t drawn = client->ringsDrawn;
    editor.getViewMan().repaintAll();
    EXPECT_EQ(client->ringsDrawn, drawn);
}

TEST_F(ModClientTest, TheFourSpotRecordsInTheirOrderWithTheirDefaults)
{
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    // Stops the test on a wrong count, since the loop below reads four records.
    ASSERT_EQ(client->getMatrixSpotProperties(records), 4);
    const char* names[] = {"MatrixSpot X", "MatrixSpot Y", "MatrixSpot Active", "MatrixSpot Radius"};
    // X 90 and Y 10 added to the client's origin (100, 100) give the spot centre (190, 110);
    // Active 10 is the radius the circle test uses.
    const float defaults[] = {90, 10, 10, 8};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(records[i].name, names[i]);
        EXPECT_FLOAT_EQ(*static_cast<float*>(records[i].value), defaults[i]);
    }
}

TEST_F(ModClientTest, ADestroyedAssignerIsForgottenButTheLinkStays)
{
    link();
    ASSERT_EQ(client->getLinkedAssigner(), assigner);
    // The message is delivered by hand and the assigner itself stays alive in the editor, so this
    // checks the client's handling alone.
    client->receiveMessage(assigner, ZQ_Message_Destroyed, 0, assigner);
    EXPECT_EQ(client->getLinkedAssigner(), nullptr);
    // The link rests on the depth parameter, not on the assigner, so drawing has to work with a
    // null assigner too.
    EXPECT_TRUE(client->isLinked());
    editor.getViewMan().repaintAll();
    EXPECT_GE(client->ringsDrawn, 1) << "drawn in the editor's own colours";
}
