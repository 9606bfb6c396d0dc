// Loads arbitrary bytes as a preset file of the product. The first byte picks the extension, so
// that every reader behind loadPreset is reached: state texts, fxp files, both NKS forms and an
// extension nobody reads. Run with -close_fd_mask=3 to keep the product's log out of the way.
#include "FuzzFile.h"
#include "FuzzProduct.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const char* const extensions[] = {".qmp", ".fxp", ".nksf", ".nksfx", ".txt"};
    if (size == 0) return 0;
    const auto path = writeFuzzFile(data + 1, size - 1, extensions[data[0] % 5]);
    fuzzProduct().loadPreset(path.string());
    return 0;
}
