// Feeds arbitrary bytes to the state reader of the test product in every read mode, with directives
// allowed, then writes the state and applies it again, as host chunks and preset files from
// anywhere would. Run with -close_fd_mask=3 to keep the reader's log out of the way.
#include "StateTestHost.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static StateTestHost* host = []
    {
        auto* made = new StateTestHost;
        made->paraMan->setAllowDirectives(true);
        return made;
    }();
    if (size == 0) return 0;
    const int32_t mode = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    host->paraMan->setStateInfo(text.c_str(), int32_t(text.size()), mode);
    const std::string saved = host->save();
    host->load(saved, 1);
    int32_t length = 0;
    if (const char* compact = host->paraMan->getBinaryState(&length)) host->paraMan->setBinaryState(compact);
    return 0;
}
