#include "platform/ZQ_Debugger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(DebuggerTest, NoTracerUnderTheTestRunner)
{
    EXPECT_FALSE(ZQ_Platform::debuggerAttached());
}

TEST(DebuggerTest, TracedChildSeesItsTracer)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
        _exit(ZQ_Platform::debuggerAttached() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "ptrace is not permitted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DebuggerTest, OutputIsSilentWithoutADebuggerUnlessTheEnvironmentAsks)
{
    const char* saved = std::getenv("ZOF2_DEBUG_LOG");
    const std::string kept = saved ? saved : "";
    unsetenv("ZOF2_DEBUG_LOG");
    testing::internal::CaptureStderr();
    ZQ_Platform::debugOutput("INIT AudioProcessor\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(ZQ_Platform::debugOutputActive());

    setenv("ZOF2_DEBUG_LOG", "", 1);
    testing::internal::CaptureStderr();
    ZQ_Platform::debugOutput("INIT AudioProcessor\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "INIT AudioProcessor\n");
    if (saved)
        setenv("ZOF2_DEBUG_LOG", kept.c_str(), 1);
    else
        unsetenv("ZOF2_DEBUG_LOG");
}
