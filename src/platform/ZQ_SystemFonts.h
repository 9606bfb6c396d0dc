#pragma once
// Font files the system has installed, found through fontconfig.
#include <optional>
#include <string>

namespace ZQ_Platform
{
// The file of the family's regular face; none when no installed font has exactly that family (the
// lookup never answers a substitute).
std::optional<std::string> findFontFile(const char* family);
} // namespace ZQ_Platform
