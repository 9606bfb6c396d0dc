// The radius dial through the editor: the ball's place for an angle and a radius, dragging the ball,
// turning the angle by a plain drag, and the meter ball that follows its meters through the timer.
#include "RotaryTestSupport.h"
#include "gui/controls/ZQ_View_RadiusDial.h"

#include <gtest/gtest.h>

namespace
{
// A 64 px dial at (20, 20) with a 10 px ball: the ball's centre moves 27 px from the dial's (52, 52).
const char* const dialScript = "CONTROL type='RadiusDial' name='d' bounds='20 20 64 64' parent='Main'\n"
                               "PARAMETER control='d' port='RadiusDial Angle' module='ZOFc1' parameter='Out'\n"
                               "PARAMETER control='d' port='RadiusDial Radius' module='ZOFc1' parameter='Res'\n"
                               "PARAMETER control='d' port='RadiusDial AngleMeter' module='RT1' parameter='Ang'\n"
                               "PARAMETER control='d' port='RadiusDial RadiusMeter' module='RT1' parameter='Rad'\n";

class RadiusDialTest : public RotaryTest
{
  protected:
    void SetUp() override
    {
        dial = open<ZQ_View_RadiusDial>(dialScript, "d");
        ASSERT_NE(dial, nullptr);
        ball = makeGraphic(10, 10);
        dial->setGraphic(ball, 1);
    }
    ZQ_Point ballCentre()
    {
        const ZQ_Rect at = dial->ballRect(*ball, value("ZOFc1", "Out"), value("ZOFc1", "Res"));
        return {at.x + at.w / 2.0f, at.y + at.h / 2.0f};
    }
    ZQ_View_RadiusDial* dial = nullptr;
    RecordingGraphic* ball = nullptr;
};
} // namespace

TEST_F(RadiusDialTest, TheBallCirclesTheCentreFromFortyFiveDegreesLeftOfTwelve)
{
    struct Case
    {
        float angle, radius, x, y;
    } cases[] = {
        {12.5f, 50, 52, 52 - 13.5f},  // an eighth of the turn: straight above
        {37.5f, 100, 52 + 27, 52},    // three o'clock at the rim
        {0, 0, 52, 52},               // the centre
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.radius);
        const ZQ_Rect at = dial->ballRect(*ball, c.angle, c.radius);
        EXPECT_NEAR(at.x + 5, c.x, 1e-4);
        EXPECT_NEAR(at.y + 5, c.y, 1e-4);
    }
    // Drawn there with its own size.
    editor.setValue("ZOFc1", "Out", 12.5f);
    editor.setValue("ZOFc1", "Res", 50);
    forgetDraws();
    ShapeRecordingContext context;
    dial->draw(&context);
    ASSERT_EQ(ball->draws.size(), 1u);
    EXPECT_NEAR(ball->draws[0].rect.y, 52 - 13.5 - 5, 1e-4);
    EXPECT_FLOAT_EQ(ball->draws[0].rect.w, 10);
}

TEST_F(RadiusDialTest, DraggingTheBallSetsBothValues)
{
    // At the rim above the centre the ball's centre lies on whole GUI points: (52, 25).
    editor.setValue("ZOFc1", "Out", 12.5f);
    editor.setValue("ZOFc1", "Res", 100);
    const ZQ_Point start = ballCentre();
    pause();
    editor.press(start.x + 2, start.y + 2);
    editor.drag(start.x + 2, 52 + 2);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 0) << "on the centre";
    editor.drag(200, 52 + 2);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 100) << "past the rim";
    EXPECT_NEAR(value("ZOFc1", "Out"), 37.5, 0.01) << "three o'clock";
    editor.release(200, 52 + 2);
}

TEST_F(RadiusDialTest, APlainDragTurnsTheAngleAndWrapsPastAFullTurn)
{
    editor.setValue("ZOFc1", "Res", 100);
    struct Case
    {
        float start, dy, expected;
    } cases[] = {{20, 100, 70}, {80, 100, 30}, {30, -100, 80}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        editor.setValue("ZOFc1", "Out", c.start);
        dragBy(52, 52, c.dy);
        EXPECT_FLOAT_EQ(value("ZOFc1", "Out"), c.expected);
    }
}

TEST_F(RadiusDialTest, TheMeterBallFollowsOnlyChangesAboveItsThresholds)
{
    writeEngineMeter(editor, "RT1", "Ang", 10);
    writeEngineMeter(editor, "RT1", "Rad", 5);
    editor.tick();
    EXPECT_FLOAT_EQ(dial->getMeterAngle(), 10);
    EXPECT_FLOAT_EQ(dial->getMeterRadius(), 5);
    writeEngineMeter(editor, "RT1", "Ang", 10.005f);
    writeEngineMeter(editor, "RT1", "Rad", 5.5f);
    editor.tick();
    EXPECT_FLOAT_EQ(dial->getMeterAngle(), 10);
    EXPECT_FLOAT_EQ(dial->getMeterRadius(), 5);
    writeEngineMeter(editor, "RT1", "Ang", 10.02f);
    writeEngineMeter(editor, "RT1", "Rad", 6.5f);
    editor.tick();
    EXPECT_FLOAT_EQ(dial->getMeterAngle(), 10.02f);
    EXPECT_FLOAT_EQ(dial->getMeterRadius(), 6.5f);
}

TEST_F(RadiusDialTest, ABallAsWideAsTheDialStaysAtTheRim)
{
    RecordingGraphic* wide = makeGraphic(64, 64);
    dial->setGraphic(wide, 1);
    dragBy(52, 52, 10);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 100);
}
