#include "presets/database/ZQ_BrowserPath.h"

#include <algorithm>

namespace ZQ_Presets
{
namespace
{
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<std::string_view> splitElements(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < text.size())
    {
        if (isSeparator(text[at]))
        {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        parts.push_back(text.substr(at, end - at));
        at = end;
    }
    return parts;
}
} // namespace

std::vector<std::string_view> BrowserPath::elements() const
{
    return splitElements(text);
}

std::string BrowserPath::shownText() const
{
    if (text.empty()) return {};
    std::string shown;
    for (std::string_view element : elements())
        (shown += '/') += element;
    return shown.empty() ? "/" : shown;
}

BrowserPath BrowserPath::joined(std::string_view relative) const
{
    std::string result = text.empty() ? std::string("\\") : text;
    for (std::string_view element : splitElements(relative))
    {
        if (!isSeparator(result.back())) result += '\\';
        result += element;
    }
    return BrowserPath(std::move(result));
}

BrowserPath BrowserPath::followedByFsPath(std::string_view relative) const
{
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    if (relative.empty()) return *this;
    std::string result = text;
    // A '/' at the end may be a name's own '\', so only '\' counts as a separator there.
    if (result.empty() || (result.back() != '\\' && result.back() != ':')) result += '\\';
    const std::size_t first = result.size();
    result += relative;
    for (auto c = result.begin() + std::ptrdiff_t(first); c != result.end(); ++c)
        *c = *c == '/' ? '\\' : *c == '\\' ? '/' : *c;
    return BrowserPath(std::move(result));
}

bool BrowserPath::isUnder(const BrowserPath& root) const
{
    const std::vector<std::string_view> mine = elements();
    const std::vector<std::string_view> rootElements = root.elements();
    return rootElements.size() <= mine.size() &&
           std::equal(rootElements.begin(), rootElements.end(), mine.begin());
}

std::string BrowserPath::remainderBelow(const BrowserPath& root) const
{
    std::size_t at = 0;
    for (std::size_t skipped = root.elements().size(); at < text.size();)
    {
        while (at < text.size() && isSeparator(text[at]))
            ++at;
        if (skipped == 0) break;
        while (at < text.size() && !isSeparator(text[at]))
            ++at;
        --skipped;
    }
    return text.substr(at);
}
} // namespace ZQ_Presets
