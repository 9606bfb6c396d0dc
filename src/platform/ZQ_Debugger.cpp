#include "platform/ZQ_Debugger.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace ZQ_Platform
{
bool debugOutputActive()
{
    // Nobody reads it otherwise: a host's terminal is no debugger.
    return std::getenv("ZOF2_DEBUG_LOG") != nullptr || debuggerAttached();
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
