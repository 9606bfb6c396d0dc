#pragma once
// The names the user types for presets and folders.
#include <optional>
#include <string>

namespace PresetNameRules
{
// The name the typed one stands for: sanitized, and with trim without the white space at its ends. None
// when it holds a character file names may not carry (" % * / : < = > ? \ |) or nothing but white
// space, which would name the folder itself.
std::optional<std::string> acceptTypedName(const std::string& typed, bool trim);
} // namespace PresetNameRules
