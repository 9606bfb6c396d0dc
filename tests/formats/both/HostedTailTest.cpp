// The tail hosts read to decide how long to keep a plug-in running after its input fell silent.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Factory = HostedPlugin::Factory;

class HostedTail : public ::testing::TestWithParam<Factory>
{
  protected:
    void SetUp() override { plugin = GetParam()(); }

    // Sets the master feedback and runs blocks until the engine has run with it.
    int runWithFeedback(double position)
    {
        plugin->setPosition(feedbackID(), position);
        int status = 0;
        for (int block = 0; block < 20; ++block)
            status = plugin->process();
        return status;
    }
    uint32_t feedbackID()
    {
        for (const HostedPlugin::Parameter& p : plugin->parameters())
            if (p.name == "MasterFeedback") return p.id;
        ADD_FAILURE() << "no MasterFeedback";
        return 0;
    }

    std::unique_ptr<HostedPlugin> plugin;
};
} // namespace

TEST_P(HostedTail, FollowsTheFeedbackAndIsInfiniteWhileTheEchoesSustain)
{
    const bool clap = std::string(plugin->format()) == "CLAP";
    int status = runWithFeedback(0.0);
    const uint64_t dry = plugin->tail();
    EXPECT_GT(dry, 0u) << "the delay lines still hold one pass";
    EXPECT_LT(dry, 48000u * 30) << "no feedback: the longest delay twice and a margin";
    if (clap)
    {
        EXPECT_EQ(status, CLAP_PROCESS_TAIL);
    }
    const int noticesBefore = plugin->tailNotices();

    runWithFeedback(0.6);
    const uint64_t ringing = plugin->tail();
    EXPECT_GT(ringing, dry);
    EXPECT_NE(ringing, HostedPlugin::infiniteTail);
    EXPECT_GT(plugin->tailNotices(), noticesBefore);

    const int noticesFinite = plugin->tailNotices();
    status = runWithFeedback(1.0);
    EXPECT_EQ(plugin->tail(), HostedPlugin::infiniteTail) << "full feedback never decays";
    EXPECT_GT(plugin->tailNotices(), noticesFinite);
    if (clap)
    {
        EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
    }

    // Blocks that change nothing tell the host nothing.
    const int noticesInfinite = plugin->tailNotices();
    runWithFeedback(1.0);
    EXPECT_EQ(plugin->tailNotices(), noticesInfinite);

    // Back to a finite tail; the modulated delays move it a little.
    status = runWithFeedback(0.0);
    EXPECT_LE(plugin->tail(), ringing);
    EXPECT_GE(plugin->tail(), dry / 2);
    if (clap)
    {
        EXPECT_EQ(status, CLAP_PROCESS_TAIL);
    }
}

INSTANTIATE_TEST_SUITE_P(BothFormats, HostedTail,
                         ::testing::Values(Factory(HostedPlugin::clap), Factory(HostedPlugin::vst3)),
                         HostedPlugin::testName);
