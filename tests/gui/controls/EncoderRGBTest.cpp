#include "gui/controls/ZQ_View_EncoderRGB.h"

#include "ViewsTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

namespace
{
const char* const encoderScript =
    "CONTROL type='EncoderRGB' name='Enc' bounds='10.00 10.00 40.00 40.00' parent='Main' layerMask='ffffffff'\n"
    "PARAMETER control='Enc' port='EncoderRGB Position' module='Kinds' parameter='Sel39'\n"
    "PARAMETER control='Enc' port='EncoderRGB R' module='Kinds' parameter='Amt'\n"
    "PARAMETER control='Enc' port='EncoderRGB Button' module='Kinds' parameter='Btn'\n";

class EncoderRGBTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ViewsTest::open(editor, encoderScript);
        encoder = ViewsTest::find<ZQ_View_EncoderRGB>(editor, "Enc");
        ASSERT_NE(encoder, nullptr);
    }
    void setPosition(float value) { encoder->setParameterValue(ZQ_View_EncoderRGB::portPosition, &value); }
    float button() { return editor.value("Kinds", "Btn"); }

    EditorFixture editor{EditorFixture::Product::Kinds};
    ZQ_View_EncoderRGB* encoder = nullptr;
};
} // namespace

TEST_F(EncoderRGBTest, TheWheelTurnsThroughTwentyFourPositionsWithoutEnd)
{
    struct Case
    {
        int32_t start, steps, expected;
    };
    for (const Case& c : {Case{23, 1, 0}, Case{0, -1, 23}, Case{0, 30, 6}, Case{5, -29, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.steps);
        setPosition(float(c.start));
        editor.advanceClock(1000);
        editor.wheel(30, 30, c.steps);
        EXPECT_EQ(encoder->getPosition(), c.expected);
        EXPECT_EQ(editor.value("Kinds", "Sel39"), float(c.expected)) << "sent to the position's parameter";
    }
}

TEST_F(EncoderRGBTest, APositionFromItsPortIsRoundedHalfUp)
{
    for (const auto& [given, expected] : {std::pair{7.5f, 8}, std::pair{7.49f, 7}, std::pair{0.5f, 1}})
    {
        setPosition(given);
        EXPECT_EQ(encoder->getPosition(), expected) << given;
    }
}

TEST_F(EncoderRGBTest, AClickPressesTheButtonAndThreeTicksReleaseIt)
{
    editor.press(30, 30);
    EXPECT_EQ(button(), 1.0f);
    EXPECT_TRUE(encoder->isPressed());
    editor.release(30, 30);
    EXPECT_EQ(button(), 1.0f) << "the press is not tracked: only the countdown releases it";
    editor.tick(1);
    EXPECT_EQ(button(), 1.0f);
    editor.tick(2);
    EXPECT_EQ(button(), 0.0f);
    EXPECT_FALSE(encoder->isPressed());
}

TEST_F(EncoderRGBTest, TheSecondaryButtonLatchesUntilTheNextClickWhoseReleaseLetsGo)
{
    editor.click(30, 30, 2);
    EXPECT_TRUE(encoder->isLatched());
    editor.tick(5);
    EXPECT_EQ(button(), 1.0f) << "a latched button does not count down";
    editor.advanceClock(1000);
    editor.press(30, 30);
    EXPECT_FALSE(encoder->isLatched());
    EXPECT_EQ(button(), 1.0f) << "unlatching sends nothing";
    editor.release(30, 30);
    EXPECT_EQ(button(), 0.0f);
    EXPECT_FALSE(encoder->isPressed());
}

TEST_F(EncoderRGBTest, AColourChangedInTheEngineShowsOnTheNextTick)
{
    editor.press(30, 30);
    editor.tick(3);
    ViewsTest::repaint(editor);
    const int32_t before = encoder->getRedrawCount();
    // The engine's value alone, as automation changes it without telling the editor.
    const ZQ_ParameterInfo* red = editor.getBridge().find("Kinds", "Amt");
    ASSERT_NE(red, nullptr);
    editor.getAudioMan().setParameterValue(red->ParamID, 1.0f, false);
    EXPECT_EQ(encoder->getRedrawCount(), before);
    editor.tick();
    EXPECT_GT(encoder->getRedrawCount(), before);
    editor.advanceClock(1000);
    editor.click(30, 30, 2);
    ViewsTest::repaint(editor);
    EXPECT_EQ(ViewsTest::pixelAt(editor, 30, 30), 0xFFFF0000u) << "the middle of the pressed disc";
}
