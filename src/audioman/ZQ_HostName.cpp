#include "audioman/ZQ_HostName.h"

#include "platform/ZQ_ProcessFile.h"

#include <cctype>

bool isHostCakewalk(const char* hostName)
{
    static constexpr char expected[] = "cakewalk";
    if (!hostName) return false;
    for (const char* e = expected; *e; ++e, ++hostName)
        if (std::tolower(static_cast<unsigned char>(*hostName)) != *e) return false;
    return *hostName == 0;
}

std::string executableHostName()
{
    auto path = ZQ_Platform::processExecutable();
    if (!path) return {};
    std::string name = path->filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    if (name.size() > 255) name.resize(255);
    return name;
}
