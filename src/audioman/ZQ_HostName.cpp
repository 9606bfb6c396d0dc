#include "audioman/ZQ_HostName.h"

#include <cctype>

bool isHostCakewalk(const char* hostName)
{
    static constexpr char expected[] = "cakewalk";
    if (!hostName) return false;
    for (const char* e = expected; *e; ++e, ++hostName)
        if (std::tolower(static_cast<unsigned char>(*hostName)) != *e) return false;
    return *hostName == 0;
}
