/*
 * Turns a typed name into one fit for a file, or refuses it; validity is tested on the raw text,
 * before sanitizing.
 */
#include "presets/browser/PresetNameRules.h"

#include "foundation/ZQ_FileNames.h"

#include <algorithm>
#include <cctype>

namespace PresetNameRules
{
std::optional<std::string> acceptTypedName(const std::string& typed, bool trim)
{
    if (!ZQ_STD::isValidFileName(typed)) return std::nullopt;
    std::string name = ZQ_STD::sanitizeFileName(typed);
    // The cast matters: std::isspace is undefined for negative char values.
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(name.begin(), name.end(), isBlank);
    if (first == name.end()) return std::nullopt;
    if (!trim) return name;
    // base() points just past the last non-blank character.
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isBlank).base();
    return std::string(first, last);
}
} // namespace PresetNameRules
