#pragma once
// Test-only hooks into the log's once-per-process state. Never call them from product code.
#include <cstdint>

namespace ZQ_STD::LogTesting
{
// Closes the log file, forgets the desktop lookup (the next message looks again) and zeroes the
// message counter.
void restart();

// Runs the desktop lookup now, as the first message of the process would, without writing a message.
void lookUpNow();

// Sets the message counter, to reach the message limit without writing 100,000 messages.
void setMessageCount(std::int32_t count);
} // namespace ZQ_STD::LogTesting
