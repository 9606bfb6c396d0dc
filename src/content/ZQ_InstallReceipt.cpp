#include "content/ZQ_InstallReceipt.h"

#include "content/ZQ_SoundsetConfig.h"
#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_FindDirectory.h"

#include <boost/algorithm/string/erase.hpp>
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

namespace fs = boost::filesystem;

namespace ZQ_FileArchive
{
namespace
{
std::string receiptFileName(std::string title)
{
    std::erase_if(title, [](char c) { return c == '/' || c == '\\'; });
    boost::algorithm::erase_all(title, "..");
    return title + ".json";
}
// The library would convert a fraction or an exponent beyond the range without a word (undefined for
// 1e300), so only whole numbers are read as times.
int64_t wholeSeconds(const nlohmann::json& value)
{
    if (!value.is_number_integer())
        throw nlohmann::json::type_error::create(
            302, std::string("type must be a whole number, but is ") + value.type_name(), &value);
    return value.get<int64_t>();
}
} // namespace

std::optional<fs::path> receiptPath(const std::string& maker, const std::string& product,
                                    const std::string& title)
{
    auto folder = SFindDirectory(ZQ_FolderKind::Receipts, 1, maker, product, "", ZQ_FolderMode::Create);
    if (!folder) return std::nullopt;
    return *folder / receiptFileName(title);
}

std::optional<nlohmann::json> loadReceipt(const std::string& maker, const std::string& product,
                                          const std::string& title)
{
    auto path = receiptPath(maker, product, title);
    boost::system::error_code error;
    if (!path || !fs::is_regular_file(*path, error)) return std::nullopt;
    const ZQ_FileView::FileMap view(*path);
    const auto* bytes = reinterpret_cast<const char*>(view.data());
    return nlohmann::json::parse(bytes, bytes + view.size());
}

bool saveReceipt(const std::string& maker, const std::string& product, const std::string& title,
                 const nlohmann::json& receipt)
{
    auto path = receiptPath(maker, product, title);
    if (!path) return false;
    const std::string text = receipt.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    return ZQ_STD::replaceFileContent(*path, text) == ZQ_STD::ReplaceResult::Written;
}

ReceiptWindow receiptWindow(const nlohmann::json& receipt)
{
    if (!receipt.is_object() || !receipt.contains(lastInstallDateStarted)) return {};
    const int64_t start = wholeSeconds(receipt.at(lastInstallDateStarted));
    const auto end = receipt.find(lastInstallDateFinished);
    return {start, end == receipt.end() ? start : wholeSeconds(*end)};
}

bool writeReceipt(const std::string& maker, const std::string& product, const std::string& subProduct,
                  int minVersion, const std::string& title, int revision, int64_t started, int64_t finished)
{
    const nlohmann::json receipt = {
        {lastInstallDateFinished, finished},        {lastInstallDateStarted, started},
        {ConfigKey::mainProduct, product},          {ConfigKey::manufacturer, maker},
        {ConfigKey::minProductVersion, minVersion}, {ConfigKey::revision, revision},
        {ConfigKey::subProduct, subProduct},        {ConfigKey::title, title},
    };
    return saveReceipt(maker, product, title, receipt);
}
} // namespace ZQ_FileArchive
