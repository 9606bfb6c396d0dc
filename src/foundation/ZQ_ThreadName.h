#pragma once
// Thread names for an attached debugger.

namespace ZQ_STD
{
// Names the calling thread; every worker thread names itself when it starts.
void setThreadName(const char* name);
} // namespace ZQ_STD
