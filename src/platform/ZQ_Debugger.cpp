#include "platform/ZQ_Debugger.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace ZQ_Platform
{
namespace
{
// Reading the process status for every log line would cost a file open each; a debugger that attaches
// is noticed within a second.
bool debuggerAttachedLately()
{
    static std::atomic<std::int64_t> nextCheck{0};
    static std::atomic<bool> attached{false};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (now >= nextCheck.load(std::memory_order_relaxed))
    {
        attached.store(debuggerAttached(), std::memory_order_relaxed);
        nextCheck.store(now + 1000, std::memory_order_relaxed);
    }
    return attached.load(std::memory_order_relaxed);
}
} // namespace

bool debugOutputActive()
{
    // Nobody reads it otherwise: a host's terminal is no debugger.
    return std::getenv("ZOF2_DEBUG_LOG") != nullptr || debuggerAttachedLately();
}

void debugOutput(const char* text)
{
    if (debugOutputActive()) std::fputs(text, stderr);
}

bool debuggerAttached()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return false;
    bool attached = false;
    char line[256];
    static constexpr char tracerKey[] = "TracerPid:";
    while (std::fgets(line, sizeof line, status) != nullptr)
    {
        if (std::strncmp(line, tracerKey, sizeof tracerKey - 1) == 0)
        {
            attached = std::strtol(line + sizeof tracerKey - 1, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void breakIntoDebugger()
{
    std::raise(SIGTRAP);
}

void setCurrentThreadName(const char* name)
{
    char shortName[16];
    std::strncpy(shortName, name, sizeof shortName - 1);
    shortName[sizeof shortName - 1] = 0;
    pthread_setname_np(pthread_self(), shortName);
}
} // namespace ZQ_Platform
