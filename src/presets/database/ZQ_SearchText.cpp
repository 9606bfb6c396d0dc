#include "presets/database/ZQ_SearchText.h"

#include <regex>

namespace ZQ_Presets
{
namespace
{
std::vector<std::string> splitAt(const std::string& text, const std::regex& separator)
{
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    auto stretchStart = text.begin();
    for (std::sregex_iterator match(text.begin(), text.end(), separator), end; match != end; ++match)
    {
        pieces.emplace_back(stretchStart, (*match)[0].first);
        stretchStart = (*match)[0].second;
    }
    if (pieces.empty() || stretchStart != text.end()) pieces.emplace_back(stretchStart, text.end());
    return pieces;
}
} // namespace

std::string trimWhiteSpace(const std::string& text)
{
    static const char* const whiteSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

std::vector<std::string> splitTrimmed(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> pieces = splitAt(text, std::regex(pattern));
    for (std::string& piece : pieces)
        piece = trimWhiteSpace(piece);
    return pieces;
}

std::vector<int64_t> parseTagList(const std::string& text)
{
    static const std::regex comma("[,]");
    std::vector<int64_t> tagIDs;
    for (const std::string& piece : splitAt(text, comma))
        tagIDs.push_back(std::stoll(piece));
    return tagIDs;
}

std::string joinTagList(const std::vector<int64_t>& tagIDs, const std::string& separator)
{
    std::string text;
    for (size_t i = 0; i < tagIDs.size(); ++i)
    {
        if (i > 0) text += separator;
        text += std::to_string(tagIDs[i]);
    }
    return text;
}
} // namespace ZQ_Presets
