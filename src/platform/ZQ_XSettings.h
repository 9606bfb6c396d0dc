#pragma once
// Reads the XSETTINGS manager's property (the desktop's settings, such as "Net/DoubleClickTime").
// The bytes come from another client: every length is checked against what is there.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ZQ_XSettings
{
// The integer setting of that name; none when it is absent, not an integer, or the bytes are broken
// before it.
std::optional<int32_t> findInteger(std::string_view property, std::string_view name);
} // namespace ZQ_XSettings
