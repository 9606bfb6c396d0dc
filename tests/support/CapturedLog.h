#pragma once
// Captures the debug log's standard-error output in tests. The log's first message of a process also
// reports its desktop lookup, so that message is spent once before the first capture. The log's
// message limit is the process's: each capture starts from a fresh count, as in a process of its own,
// so that the tests run before it in one program cannot have spent it.
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_LogTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

inline void startLogCapture()
{
    static const bool ready = []
    {
        testing::internal::CaptureStderr();
        ZQ_STD::logPrintf("log capture ready");
        testing::internal::GetCapturedStderr();
        return true;
    }();
    (void)ready;
    ZQ_STD::LogTesting::setMessageCount(0);
    testing::internal::CaptureStderr();
}

inline std::string capturedLog()
{
    return testing::internal::GetCapturedStderr();
}

// How often part stands in a captured log.
inline size_t countInLog(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
