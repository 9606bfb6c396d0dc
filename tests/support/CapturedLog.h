#pragma once
// Captures the debug log's standard-error output in tests. The log's first message of a process also
// reports its desktop lookup, so that message is spent once before the first capture.
#include "foundation/ZQ_Log.h"

#include <gtest/gtest.h>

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
    testing::internal::CaptureStderr();
}

inline std::string capturedLog()
{
    return testing::internal::GetCapturedStderr();
}
