// The step editor's values and ports: the start pattern from the shared generator, step counts from the
// chunk size, the count table or a plain count, the playing step, the wave display and its trail, the
// hover status, and hostile chunk sizes, counts and table indexes.
#include "GenericStepTestSupport.h"

#include "foundation/ZQ_Random.h"
#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <memory>

namespace GenericStepTest
{

namespace
{
class GenericStepValuesTest : public Fixture
{
};
} // namespace

TEST_F(GenericStepValuesTest, ANewViewDrawsItsStartStepsFromTheSharedGenerator)
{
    open({});
    ZQ_Random::setState({0, 0});
    const auto fresh = std::make_unique<ZQ_View_GenericStep>(&editor().getViewMan(), ZQ_Rect{0, 0, 170, 74});
    EXPECT_NEAR(fresh->getValues()[0], -0.0091586f, 1e-6f);
    EXPECT_NEAR(fresh->getValues()[1], -0.4224617f, 1e-6f);
    EXPECT_NEAR(fresh->getValues()[2], 0.2520497f, 1e-6f);
    EXPECT_FALSE(fresh->showsSteps()) << "no steps connected: the wave display";
}

TEST_F(GenericStepValuesTest, TheStepCountComesFromTheChunkTheCountTableOrThePlainCount)
{
    struct Case
    {
        std::vector<Connection> connections;
        int32_t count;
        bool table;
    };
    const Case cases[] = {
        {lfoSteps, 32, false},
        {{{"Steps", "Stps"}, {"NumSteps", "NTab", "Stp"}}, 16, true},
        {{{"Steps", "Stps"}, {"NumSteps", "Nstp"}}, 16, false},
    };
    for (const Case& c : cases)
    {
        StepEditor steps;
        steps.open(c.connections);
        EXPECT_EQ(steps.view->getStepCount(), c.count) << c.connections.size();
        EXPECT_EQ(steps.view->usesCountTable(), c.table) << c.connections.size();
    }
}

TEST_F(GenericStepValuesTest, ArrivingStepsAreClampedAndTheStepModeFollowsItsPort)
{
    open({{"Steps", "Stps"}, {"StepMode", "SMode", "Stp"}});
    deliver({0.5f, 3.0f, -7.0f});
    EXPECT_FLOAT_EQ(view->getValues()[0], 0.5f);
    EXPECT_FLOAT_EQ(view->getValues()[1], 1.0f);
    EXPECT_FLOAT_EQ(view->getValues()[2], -1.0f);
    EXPECT_EQ(view->getStepMode(), 2);
    editor().setValue("Stp", "SMode", 0);
    EXPECT_EQ(view->getStepMode(), 0);
}

TEST_F(GenericStepValuesTest, AMeterAboveItsMaximumShowsTheFirstStep)
{
    open({{"Steps", "Stps"}, {"Meter", "Run"}});
    float* running = meter("LFO1", "Run");
    *running = 5.5f;
    editor().tick();
    EXPECT_EQ(view->getPlayingStep(), 5);
    *running = 40.0f;
    editor().tick();
    EXPECT_EQ(view->getPlayingStep(), 0);
}

TEST_F(GenericStepValuesTest, WaveModeZeroShowsTheWaveWhoseTrailFadesForSixtyTicks)
{
    open({{"Steps", "Stps"}, {"WaveMode", "USE"}, {"Meter", "Ph", "Stp"}, {"WaveVal", "VMet"}});
    float* position = meter("Stp", "Ph");
    editor().tick();
    EXPECT_FALSE(view->showsSteps()) << "USE 0";
    *position = 0.5f;
    editor().tick();
    EXPECT_FLOAT_EQ(view->getWavePosition(), 0.5f);
    EXPECT_EQ(view->getTickCounter(), 0);
    editor().tick(59);
    EXPECT_EQ(view->getTickCounter(), 59);
    editor().tick(5);
    EXPECT_EQ(view->getTickCounter(), 64) << "still counting, no longer redrawing";
    float* use = meter("LFO1", "USE");
    *use = 1.0f;
    editor().tick();
    EXPECT_TRUE(view->showsSteps());
}

TEST_F(GenericStepValuesTest, HoveringAStepShowsItsValueInTheStatus)
{
    open();
    deliver({0.0f, 0.0f, -0.45f});
    // The mouse as the window reports it: entering at step 2, then moving on to step 5 and off the view.
    ZQ_ViewMan& viewMan = editor().getViewMan();
    viewMan.handleMouseMoved({xOf(2), yOf(0.0f)});
    EXPECT_EQ(view->getHoverStep(), 2) << "entering hovers the step under the mouse";
    EXPECT_STREQ(viewMan.getStatusInfo(0)->parameterName, "Step Value");
    EXPECT_STREQ(viewMan.getStatusInfo(0)->text, "#3=-45.00");
    viewMan.handleMouseMoved({xOf(5), yOf(0.0f)});
    EXPECT_EQ(view->getHoverStep(), 5) << "moving hovers the step now under the mouse";
    viewMan.handleMouseMoved({300, 150});
    EXPECT_EQ(view->getHoverStep(), -1);
}

TEST_F(GenericStepValuesTest, HostileChunksCountsAndIndexesStayWithinTheSteps)
{
    // Under the sanitizer a copy of 600 bytes, 200 steps or table index 18 would be caught here.
    {
        StepEditor big;
        big.open({{"Steps", "Big", "Stp"}});
        EXPECT_EQ(big.view->getStepCount(), 128);
        big.deliver({0.25f}, "Stp", "Big");
        EXPECT_FLOAT_EQ(big.view->getValues()[0], 0.25f);
        big.click(127, 0.5f);
        EXPECT_FLOAT_EQ(big.view->getValues()[127], 0.5f);
        const auto* chunk = static_cast<const float*>(big.editor().data("Stp", "Big"));
        EXPECT_FLOAT_EQ(chunk[127], 0.5f);
        EXPECT_FLOAT_EQ(chunk[149], 0.0f) << "the chunk past the steps is padded";
    }
    {
        StepEditor count;
        count.open({{"Steps", "S512", "Stp"}, {"NumSteps", "NBig", "Stp"}});
        count.editor().setValue("Stp", "NBig", 200);
        EXPECT_EQ(count.view->getStepCount(), 128);
        count.editor().setValue("Stp", "NBig", 0);
        EXPECT_EQ(count.view->getStepCount(), 1);
    }
    {
        StepEditor index;
        index.open({{"Steps", "S512", "Stp"}, {"NumSteps", "NT20", "Stp"}});
        ASSERT_TRUE(index.view->usesCountTable());
        index.editor().setValue("Stp", "NT20", 18);
        EXPECT_EQ(index.view->getStepCount(), 128);
    }
}
} // namespace GenericStepTest
