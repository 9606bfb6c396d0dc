#include "ExitSession.h"

#include "ClapExitSession.h"
#include "Vst2ExitSession.h"
#include "Vst3ExitSession.h"

#include <cstdio>
#include <cstdlib>

std::unique_ptr<ExitSession> ExitSession::make(const std::string& format)
{
    if (format == "clap") return std::make_unique<ClapExitSession>();
    if (format == "vst3") return std::make_unique<Vst3ExitSession>();
    if (format == "vst2") return std::make_unique<Vst2ExitSession>();
    return nullptr;
}

bool ExitSession::fail(const char* why)
{
    std::fprintf(stderr, "exit host: %s\n", why);
    return false;
}

void ExitSession::noDisplay()
{
    std::fprintf(stderr, "exit host: no X display, skipped\n");
    std::_Exit(noDisplayStatus);
}
