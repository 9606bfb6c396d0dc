// Two instances of one plug-in file in one host process, both editors open on one host loop, as a DAW
// runs them: while the first shows a menu or a message box, the host's loop goes on, the second's timers
// tick and its editor follows the host's automation. For the CLAP, VST 3 and VST 2 files of the build.
#include "HostedEditor.h"
#include "X11User.h"

#include "support/BuildPaths.h"
#include "support/X11EditorPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

// Points of the product's editor at scale 1 (its script's top strip).
constexpr int32_t sizeSwitchX = 580, sizeSwitchY = 24;
constexpr int32_t matrixX = 859, matrixY = 29;
constexpr int32_t feedbackX = 763, feedbackY = 39;
// The second editor's window lies beside the first.
constexpr int32_t secondX = 1050;
constexpr int32_t watchMs = 1500;

size_t changedPixels(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
{
    if (before.size() != after.size()) return std::max(before.size(), after.size());
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    return changed;
}

class TwoEditors : public testing::TestWithParam<const char*>
{
  protected:
    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        folder = fs::temp_directory_path() /
                 ("zof2-two-editors-" + std::string(GetParam()) + "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
        // What the editors write stays in the test's folder.
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "home" / ".config").c_str(), 1);
        const fs::path plugin = linkPluginWithOwnData(folder, GetParam());
        // Base Latency off, so that an irregular block from the host switches it on and says so.
        for (const fs::path& support :
             {folder / "ZOF2.data" / "Support", folder / "home" / ".config" / "ZOF2.data" / "Support"})
        {
            fs::create_directories(support);
            std::ofstream(support / "com.q-vo.ZOF2.Preferences.txt")
                << "V_PROPERTY name='Preference' id='0' value='AudioPrefs:BaseLatencyBuffer16:NO'\n";
        }
        loop = std::make_unique<HostLoop>();
        first = HostedEditor::make(GetParam(), plugin, *loop, 0, 0);
        second = HostedEditor::make(GetParam(), plugin, *loop, secondX, 0);
        ASSERT_TRUE(first->open());
        ASSERT_TRUE(second->open());
        loop->run(800);
        ASSERT_TRUE(user.connected());
    }
    void TearDown() override
    {
        user.dismissMenus();
        second.reset();
        first.reset();
        loop.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // The child the plug-in made in the host's window.
    uint32_t editorWindow(HostedEditor& editor)
    {
        const std::vector<uint32_t> children = user.children(uint32_t(editor.getWindow()));
        EXPECT_FALSE(children.empty()) << "no editor window in the host's window";
        return children.empty() ? 0 : children.front();
    }
    void clickFirst(int32_t button, int32_t x, int32_t y)
    {
        user.click(editorWindow(*first), button, x, y, x, y);
        loop->run(300);
    }

    // While `what` is open in the first editor: the host moves the second's "Dry" back and forth; the
    // second's timers tick and its window follows every move, and no call into either waits for the menu
    // or the box to end. A call's length depends on the machine's load (a draw under the sanitizers on a
    // busy machine takes seconds), so it is printed, not bounded: a call that waits shows as the second's
    // timers standing still and as a menu the loop's watchdog had to click away.
    void expectTheSecondGoesOn(const std::string& what)
    {
        loop->takeLongestCall();
        const int64_t ticksBefore = second->getTimerCalls();
        constexpr int32_t moves = watchMs / 100;
        int32_t drawn = 0;
        std::vector<uint32_t> shown = second->picture();
        for (int32_t move = 0; move < moves; ++move)
        {
            second->setParameter("Dry", move % 2 ? 0.2 : 0.9);
            loop->run(100);
            std::vector<uint32_t> now = second->picture();
            drawn += changedPixels(shown, now) > 0;
            shown = std::move(now);
        }
        const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(loop->takeLongestCall());
        std::printf("%s %s: longest call %lld ms, the second's timer %lld calls, %d of %d moves drawn\n", GetParam(),
                    what.c_str(), static_cast<long long>(longest.count()),
                    static_cast<long long>(second->getTimerCalls() - ticksBefore), drawn, moves);
        EXPECT_EQ(loop->getRescues(), 0) << what << ": a call ended only when its menu was clicked away";
        EXPECT_GT(second->getTimerCalls() - ticksBefore, watchMs / 50)
            << what << ": the second instance's timers stood still";
        EXPECT_GE(drawn, moves - 1) << what << ": the second editor did not follow the host";
    }

    X11User user;
    fs::path folder;
    std::unique_ptr<HostLoop> loop;
    std::unique_ptr<HostedEditor> first, second;
};
} // namespace

TEST_P(TwoEditors, WhileOneShowsAMenuTheOtherTicksAndDraws)
{
    struct Case
    {
        const char* what;
        int32_t button;
        int32_t x, y;
    };
    for (const Case& c :
         {Case{"the size menu", 1, sizeSwitchX, sizeSwitchY}, Case{"the Matrix menu", 1, matrixX, matrixY},
          Case{"the Feedback knob's menu", 3, feedbackX, feedbackY}})
    {
        clickFirst(c.button, c.x, c.y);
        EXPECT_EQ(user.menus().size(), 1u) << c.what << " is not shown";
        expectTheSecondGoesOn(c.what);
        // Escape on the menu, as the user ends it.
        for (uint32_t menu : user.menus())
            user.key(menu, X11User::keysymEscape);
        loop->run(200);
        EXPECT_TRUE(user.menus().empty()) << c.what << " stayed open after Escape";
    }
}

// An irregular block from the host resets the base latency and the first editor says so in its box.
TEST_P(TwoEditors, WhileOneShowsAMessageBoxTheOtherTicksAndDraws)
{
    const std::vector<uint32_t> before = first->picture();
    first->process(100);
    loop->run(500);
    EXPECT_GT(changedPixels(before, first->picture()), 1000u) << "no box in the first editor";
    expectTheSecondGoesOn("the message box");
}

INSTANTIATE_TEST_SUITE_P(Formats, TwoEditors, testing::Values("clap", "vst3", "vst2"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });
