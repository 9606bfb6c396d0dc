#include "foundation/ZQ_FileNames.h"

#include "foundation/ZQ_FileLog.h"

#include <boost/filesystem/operations.hpp>

#include <charconv>
#include <stdexcept>

namespace fs = boost::filesystem;

namespace ZQ_STD
{
namespace
{
constexpr std::int32_t uniquePathLimit = 10000;
constexpr std::string_view forbiddenCharacters = "\"%*/:<=>?\\|";

bool existsAnyType(const fs::path& path)
{
    return fs::exists(fs::symlink_status(path));
}

struct NumberedName
{
    std::string base;
    std::optional<std::int64_t> number;
    std::size_t padding = 0;
};

bool allDigits(std::string_view text)
{
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

NumberedName splitNumber(const std::string& name)
{
    const auto blank = name.rfind(' ');
    if (blank == std::string::npos || !allDigits(std::string_view(name).substr(blank + 1)))
        return {name + " ", std::nullopt, 0};
    NumberedName split{name.substr(0, blank + 1), std::nullopt, 0};
    const std::string digits = name.substr(blank + 1);
    if (digits.empty()) return split;
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
    {
        logPrintf("Can't convert countStr for string '%s':%s", split.base.c_str(),
                  std::make_error_code(error).message().c_str());
        return {name, std::nullopt, 0};
    }
    split.number = number;
    split.padding = digits.front() == '0' ? digits.size() : 0;
    return split;
}

// Cuts bytes from the end, never inside a UTF-8 sequence.
void shortenUtf8(std::string& text, std::size_t bytes)
{
    std::size_t keep = bytes >= text.size() ? 0 : text.size() - bytes;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    text.resize(keep);
}
} // namespace

std::optional<fs::path> uniquePath(const fs::path& folder, const std::string& name,
                                   std::function<std::string(std::int32_t)> rule, std::int32_t firstIndex)
{
    try
    {
        fs::path candidate = folder / name;
        std::int32_t index = firstIndex;
        while (existsAnyType(candidate) && index < uniquePathLimit)
        {
            candidate = folder / rule(index);
            ++index;
        }
        if (index == uniquePathLimit)
            throw std::runtime_error(fmt::format("too many files '{}'", candidate.string()));
        return candidate;
    }
    catch (const std::exception& error)
    {
        ZQ_FilesystemSupport::logMessage("ERROR[ZQ_STD::uniquePath({},{})]: {}", folder.string(), name,
                                         error.what());
        return std::nullopt;
    }
}

fs::path uniqueNumberedPath(const fs::path& folder, const std::string& name, std::size_t maxLength,
                            const std::string& suffix)
{
    NumberedName split = splitNumber(name);
    std::int64_t number = split.number.value_or(2);
    while (true)
    {
        const std::string counter = fmt::format("{:0{}d}", number, split.padding);
        std::string base = split.base;
        std::string candidate = base + counter + suffix;
        if (candidate.size() >= maxLength)
        {
            shortenUtf8(base, candidate.size() - maxLength + 1);
            candidate = base + counter + suffix;
        }
        fs::path path = folder / candidate;
        boost::system::error_code error;
        if (!fs::exists(fs::symlink_status(path, error))) return path;
        ++number;
    }
}

fs::path makeFilePath(const fs::path& folder, const std::string& name, const std::string& extension)
{
    std::string text = name;
    if (extension.empty() || extension.front() != '.') text += '.';
    return folder / (text + extension);
}

bool isValidFileName(std::string_view name)
{
    return name.find_first_of(forbiddenCharacters) == std::string_view::npos;
}

std::string sanitizeFileName(std::string_view name)
{
    std::string copy(name);
    for (char& c : copy)
        if (forbiddenCharacters.find(c) != std::string_view::npos) c = ' ';
    return copy;
}

std::FILE* fopenUtf8(const char* fileName, const char* mode)
{
    if (fileName == nullptr || mode == nullptr) return nullptr;
    return std::fopen(fileName, mode);
}
} // namespace ZQ_STD
