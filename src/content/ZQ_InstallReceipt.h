#pragma once
// The receipt of one installed soundset: a JSON file named after its title in the maker's "Receipts"
// folder, read before an install and written after it.
#include <boost/filesystem/path.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace ZQ_FileArchive
{
inline constexpr const char* lastInstallDateStarted = "LastInstallDateStarted";
inline constexpr const char* lastInstallDateFinished = "LastInstallDateFinished";

// When the previous install of the archive started and finished (seconds); files last written in it
// count as that install's own. 0 to 0 without a receipt.
struct ReceiptWindow
{
    int64_t start = 0;
    int64_t end = 0;
};

// Receipts / (title + ".json"), the folder created when missing. The title comes from a package, so
// path separators and ".." are taken out of it: the file always lands in the folder.
std::optional<boost::filesystem::path> receiptPath(const std::string& maker, const std::string& product,
                                                   const std::string& title);

// Nothing when no receipt file exists; a malformed one throws the JSON library's parse error.
std::optional<nlohmann::json> loadReceipt(const std::string& maker, const std::string& product,
                                          const std::string& title);

// Writes the value indented by 4 (keys in byte order). False when there is no path or the file could
// not be written whole; an earlier receipt is then left as it was.
bool saveReceipt(const std::string& maker, const std::string& product, const std::string& title,
                 const nlohmann::json& receipt);

// The window a receipt records: 0 to 0 for one that is not an object or has no start; a start or end
// that is not a whole number throws the JSON library's type error (the end defaults to the start).
ReceiptWindow receiptWindow(const nlohmann::json& receipt);

bool writeReceipt(const std::string& maker, const std::string& product, const std::string& subProduct,
                  int minVersion, const std::string& title, int revision, int64_t started, int64_t finished);
} // namespace ZQ_FileArchive
