#include "foundation/ZQ_Assert.h"

#include "TempDesktop.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(AssertTest, FailedAssertionLogsAndThrowsItsText)
{
    TempDesktop desktop; // the log goes to the debugger output (standard error)
    testing::internal::CaptureStderr();
    try
    {
        ZQ_ASSERT(1 + 1 == 3, "arithmetic broken");
        FAIL() << "no throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "arithmetic broken");
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Assert failed at "), std::string::npos);
    EXPECT_NE(log.find("arithmetic broken"), std::string::npos);
}

TEST(AssertTest, HoldingConditionDoesNothing)
{
    EXPECT_NO_THROW(ZQ_ASSERT(true, "never"));
}
