#include "foundation/ZQ_StringMap.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"

namespace
{
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string escaped(const std::string& text)
{
    return replaceAll(replaceAll(text, ">", "\\>"), ":", "\\:");
}

std::string unescaped(const std::string& text)
{
    return replaceAll(replaceAll(text, "\\>", ">"), "\\:", ":");
}
} // namespace

ZQ_StringMap::ZQ_StringMap(int32_t maxEntries) : maxEntries(maxEntries) {}

void ZQ_StringMap::set(const std::string& key, const std::string& value)
{
    auto found = entries.find(key);
    if (found != entries.end())
    {
        found->second = value;
        return;
    }
    if (static_cast<int64_t>(entries.size()) >= maxEntries)
    {
        ZQ_STD::logPrintf("can't add new entry. max size of %d entries reached.", maxEntries);
        return;
    }
    entries.emplace(key, value);
}

void ZQ_StringMap::remove(const std::string& key)
{
    entries.erase(key);
}

bool ZQ_StringMap::containsKey(const std::string& key) const
{
    return entries.count(key) != 0;
}

std::string ZQ_StringMap::getValue(const std::string& key) const
{
    auto found = entries.find(key);
    return found != entries.end() ? found->second : std::string();
}

bool ZQ_StringMap::containsValue(const std::string& value) const
{
    for (const auto& entry : entries)
        if (entry.second == value) return true;
    return false;
}

std::vector<std::string> ZQ_StringMap::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries)
        keys.push_back(entry.first);
    return keys;
}

std::string ZQ_StringMap::toString() const
{
    std::string text;
    for (const auto& entry : entries)
    {
        if (!text.empty()) text += ':';
        text += escaped(entry.first) + '>' + escaped(entry.second);
    }
    return text;
}

void ZQ_StringMap::fromString(const std::string& text)
{
    entries.clear();
    std::string rest = text;
    while (!rest.empty())
    {
        int32_t separator = ZQ_STD::findUnescaped(rest, ':');
        if (separator < 0)
        {
            parseEntry(rest);
            return;
        }
        parseEntry(rest.substr(0, separator));
        rest.erase(0, separator + 1);
    }
}

void ZQ_StringMap::parseEntry(const std::string& entry)
{
    int32_t separator = ZQ_STD::findUnescaped(entry, '>');
    if (separator < 0)
    {
        ZQ_STD::logPrintf("parser error: can't find '>' in string %s", entry.c_str());
        return;
    }
    set(unescaped(entry.substr(0, separator)), unescaped(entry.substr(separator + 1)));
}
