/*
 * Logs first, so the record precedes any debugger stop; the thrown value is a const char*, not a
 * std::exception.
 */
#include "foundation/ZQ_Assert.h"

#include "foundation/ZQ_Log.h"
#include "platform/ZQ_Debugger.h"

namespace ZQ_STD
{
void assertFailed(const char* file, int line, const char* condition)
{
    logPrintf("Assert failed at %s line %d: %s", file, line, condition);
    if (ZQ_Platform::debuggerAttached()) ZQ_Platform::breakIntoDebugger();
    throw condition;
}
} // namespace ZQ_STD
