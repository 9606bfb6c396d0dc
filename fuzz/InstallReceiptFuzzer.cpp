// Reads arbitrary bytes as a soundset's install receipt, as an install does before it plans: the only
// failure allowed is the JSON library's own error, which the install takes as no receipt.
#include "content/ZQ_InstallReceipt.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    try
    {
        const ZQ_FileArchive::ReceiptWindow window =
            ZQ_FileArchive::receiptWindow(nlohmann::json::parse(data, data + size));
        // A window read back from a receipt written with it must be the same.
        const nlohmann::json written = {{ZQ_FileArchive::lastInstallDateStarted, window.start},
                                        {ZQ_FileArchive::lastInstallDateFinished, window.end}};
        const ZQ_FileArchive::ReceiptWindow reread =
            ZQ_FileArchive::receiptWindow(nlohmann::json::parse(written.dump()));
        if (reread.start != window.start || reread.end != window.end) __builtin_trap();
    }
    catch (const nlohmann::json::exception&)
    {
    }
    return 0;
}
