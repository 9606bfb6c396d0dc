#include "platform/ZQ_Registry.h"

#include "platform/ZQ_KnownFolders.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace ZQ_Platform
{
namespace
{
std::mutex& storeLock()
{
    static std::mutex lock;
    return lock;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string quote(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20 || c == 0x7F)
        {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += char(c);
    }
    return out + "\"";
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted text starting at pos; pos ends behind the closing quote.
std::optional<std::string> unquote(std::string_view line, size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos)
    {
        char c = line[pos];
        if (c == '"')
        {
            ++pos;
            return out;
        }
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return std::nullopt;
        c = line[pos];
        if (c == '"' || c == '\\')
            out += c;
        else if (c == 'x' && pos + 2 < line.size() && hexDigit(line[pos + 1]) >= 0 &&
                 hexDigit(line[pos + 2]) >= 0)
        {
            out += char(hexDigit(line[pos + 1]) * 16 + hexDigit(line[pos + 2]));
            pos += 2;
        }
        else
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string_view> sectionKey(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

struct ValueLine
{
    std::string name;
    std::optional<std::string> text; // none for values of another type
};

std::optional<ValueLine> parseValue(std::string_view line)
{
    size_t pos = 0;
    auto name = unquote(line, pos);
    if (!name || pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;
    ValueLine value{*name, std::nullopt};
    if (pos < line.size() && line[pos] == '"')
    {
        auto text = unquote(line, pos);
        if (!text || pos != line.size()) return std::nullopt;
        value.text = std::move(text);
    }
    return value;
}

std::vector<std::string> readLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool replaceFile(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    auto temporary = file;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& line : lines)
            out << line << '\n';
        out.flush();
        if (!out)
        {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}
} // namespace

std::optional<std::filesystem::path> registryFile(RegistryRoot root)
{
    auto config = knownFolder(KnownFolder::Config);
    if (!config) return std::nullopt;
    return *config / "zq-registry" /
           (root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER.reg" : "HKEY_LOCAL_MACHINE.reg");
}

std::optional<std::string> readRegistryString(RegistryRoot root, std::string_view key, std::string_view name)
{
    auto file = registryFile(root);
    if (!file) return std::nullopt;
    std::lock_guard guard(storeLock());
    bool inKey = false;
    for (const auto& line : readLines(*file))
    {
        if (auto section = sectionKey(line))
        {
            inKey = equalNoCase(*section, key);
            continue;
        }
        if (!inKey) continue;
        auto value = parseValue(line);
        if (value && equalNoCase(value->name, name)) return value->text;
    }
    return std::nullopt;
}

bool writeRegistryString(RegistryRoot root, std::string_view key, std::string_view name,
                         std::string_view value)
{
    auto file = registryFile(root);
    if (!file || key.empty() || key.find_first_of("\r\n") != std::string_view::npos) return false;
    const std::string newLine = quote(name) + "=" + quote(value);
    std::lock_guard guard(storeLock());
    auto lines = readLines(*file);
    std::optional<size_t> insertAt;
    bool inKey = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (auto section = sectionKey(lines[i]))
        {
            inKey = equalNoCase(*section, key);
            if (inKey) insertAt = i + 1;
            continue;
        }
        if (!inKey) continue;
        auto parsed = parseValue(lines[i]);
        if (parsed && equalNoCase(parsed->name, name))
        {
            lines[i] = newLine;
            return replaceFile(*file, lines);
        }
        if (!lines[i].empty()) insertAt = i + 1;
    }
    if (insertAt)
        lines.insert(lines.begin() + std::ptrdiff_t(*insertAt), newLine);
    else
    {
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        std::string header(1, '[');
        header.append(key).push_back(']');
        lines.push_back(std::move(header));
        lines.push_back(newLine);
    }
    return replaceFile(*file, lines);
}
} // namespace ZQ_Platform
