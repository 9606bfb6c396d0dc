// zof2_exit_host FORMAT editor|no-editor PATH: opens one instance of the plug-in at PATH in that
// format (clap, vst3, vst2), with or without its editor, and ends through exit() with it open. The
// session's static object is made before the plug-in library is loaded, so it goes after the
// library's own static objects, as in hosts that close their plug-ins from static destructors.
#include "ExitSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::unique_ptr<ExitSession> session;
}

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[2] : "";
    if (argc == 4) session = ExitSession::make(argv[1]);
    if (!session || (mode != "editor" && mode != "no-editor"))
    {
        std::fprintf(stderr, "usage: zof2_exit_host clap|vst3|vst2 editor|no-editor PATH\n");
        return 2;
    }
    if (!session->open(argv[3], mode == "editor")) return 1;
    std::exit(0);
}
