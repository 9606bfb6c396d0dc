#pragma once
// The mailbox of the maker's support, named to users who need help.
inline constexpr const char* supportMailAddress = "support@q-vo.com";
