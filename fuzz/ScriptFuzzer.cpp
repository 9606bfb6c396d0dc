// Compiles and runs arbitrary text as script sections against the stand-in parameter manager, the
// way a state load does: every "<?" starts a section, one machine serves the whole text.
// Run with -close_fd_mask=2 to keep the machine's log out of the way.
#include "FakeScriptHost.h"
#include "script/ParamKeyWords.h"
#include "script/ZQ_MachineCompiler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FakeHost host;
    ParamKeyWords keywords(host);
    auto machine = std::make_unique<ZQ_MachineCompiler>(keywords);
    int line = 1;
    std::size_t at = 0;
    while ((at = text.find("<?", at)) != std::string_view::npos)
    {
        const std::string_view section = text.substr(at + 2);
        const int consumed = machine->compileAndRun(section, line);
        if (consumed < 0 || static_cast<std::size_t>(consumed) > section.size())
            __builtin_trap(); // the reader must never be sent outside the text
        line = machine->getLine();
        at += 2 + static_cast<std::size_t>(consumed);
    }
    machine->printVariables();
    return 0;
}
