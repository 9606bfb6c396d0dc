#include "platform/ZQ_Debugger.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace ZQ_Platform
{
void debugOutput(const char* text)
{
    std::fputs(text, stderr);
}

void setCurrentThreadName(const char* name)
{
    char shortName[16];
    std::strncpy(shortName, name, sizeof shortName - 1);
    shortName[sizeof shortName - 1] = 0;
    pthread_setname_np(pthread_self(), shortName);
}
} // namespace ZQ_Platform
