// The step editor's context menu: selection rotation, quantisation, shapes, Normalize, Straighten,
// Spectralize with its step count, the step-count entries and the clipboard every step editor of the
// process shares.
#include "GenericStepTestSupport.h"

#include "foundation/ZQ_Random.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_Menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace GenericStepTest
{

namespace
{
class GenericStepMenusTest : public Fixture
{
  protected:
    bool offers(const std::string& text)
    {
        const auto entries = ViewsTest::shownMenu(editor(), [this] { click(0, 0.0f, right); });
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == text; });
    }
    // Selects the first of four steps only.
    void selectFirstOfFour()
    {
        choose({"Selection", "Select every 4th"});
        ASSERT_TRUE(view->isSelected(0));
    }
};
} // namespace

TEST_F(GenericStepMenusTest, ShiftRightAndLeftRotateTheSelection)
{
    open({{"Steps", "Stps"}, {"NumSteps", "NTab", "Stp"}});
    editor().setValue("Stp", "NTab", 2); // 4 steps
    ASSERT_EQ(view->getStepCount(), 4);
    selectFirstOfFour();
    choose({"Selection", "Shift Right"});
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(view->isSelected(i), i == 1) << i;
    choose({"Selection", "Shift Left"});
    choose({"Selection", "Shift Left"});
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(view->isSelected(i), i == 3) << i;
}

TEST_F(GenericStepMenusTest, QuantiseRampTriangleAndAFlatNormalize)
{
    open({{"Steps", "Stps"}, {"NumSteps", "Nstp"}});
    deliver({0.3f, -0.9f});
    choose({"Quantise 4"});
    EXPECT_FLOAT_EQ(engine()[0], 0.25f);
    EXPECT_FLOAT_EQ(engine()[1], -1.0f);

    choose({"Shapes", "Ramp"});
    EXPECT_FLOAT_EQ(engine()[0], -1.0f);
    EXPECT_FLOAT_EQ(engine()[15], 1.0f);
    EXPECT_FLOAT_EQ(engine()[16], -1.0f) << "the shape repeats past the steps";
    choose({"Shapes", "Triangle"});
    EXPECT_FLOAT_EQ(engine()[0], -1.0f);
    EXPECT_FLOAT_EQ(engine()[8], 1.0f);

    deliver({});
    ZQ_StatusInfo* status = editor().getViewMan().getStatusInfo(0);
    status->parameterName[0] = '\0';
    choose({"Normalize"});
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(engine()[i], 0.0f) << i;
    EXPECT_STREQ(status->parameterName, "Step Value") << "still sent";
}

TEST_F(GenericStepMenusTest, StraightenWithOneSelectedStepChangesNothing)
{
    open();
    deliver({0.1f, 0.7f, -0.3f});
    click(1, 0.0f, shift);
    choose({"Straighten"});
    EXPECT_FLOAT_EQ(engine()[1], 0.7f);
    choose({"Selection", "Deselect"});
    choose({"Straighten"});
    EXPECT_FLOAT_EQ(engine()[0], 0.1f);
    EXPECT_NEAR(engine()[1], 0.1f * 30.0f / 31.0f, 1e-6f) << "on the line from the first step to the last";
}

TEST_F(GenericStepMenusTest, SpectralizeLeavesAllStepsAtMagnitudeOneInOneUndoStep)
{
    open({{"Steps", "S512", "Stp"}, {"NumSteps", "NTab", "Stp"}});
    EXPECT_TRUE(offers("Spectralize"));
    EXPECT_TRUE(offers("128"));
    deliver({0.5f, 0.0f, 0.25f}, "Stp", "S512");
    ZQ_Random::setState({0, 0});
    const int32_t before = undoSteps();
    choose({"Shapes", "Spectralize"});
    EXPECT_EQ(view->getStepCount(), 128);
    EXPECT_FLOAT_EQ(editor().value("Stp", "NTab"), 17.0f);
    const auto* chunk = static_cast<const float*>(editor().data("Stp", "S512"));
    float largest = 0.0f;
    for (int32_t i = 0; i < 128; ++i)
        largest = std::max(largest, std::fabs(chunk[i]));
    EXPECT_FLOAT_EQ(largest, 1.0f);
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(GenericStepMenusTest, TheStepCountEntriesShowOnlyWithTheCountTable)
{
    open({{"Steps", "Stps"}, {"NumSteps", "Nstp"}});
    EXPECT_FALSE(offers("Spectralize"));
    EXPECT_FALSE(offers("128"));
    EXPECT_TRUE(offers("Quantise 24"));
    EXPECT_FALSE(offers("Deselect")) << "no selection";
}

TEST_F(GenericStepMenusTest, CopyInOneEditorPastesInAnother)
{
    open();
    deliver({0.5f, -0.25f});
    choose({"Copy"});
    // The offscreen window system shows one editor at a time: the first one closes, its product stays.
    editor().close();
    StepEditor second;
    second.open();
    second.deliver({});
    second.choose({"Paste"});
    EXPECT_FLOAT_EQ(second.engine()[0], 0.5f);
    EXPECT_FLOAT_EQ(second.engine()[1], -0.25f);
}
} // namespace GenericStepTest
