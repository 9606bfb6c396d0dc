#pragma once
// Messages of the file layer: formatted with "{}" placeholders first, then logged as plain text.
#include "foundation/ZQ_Log.h"

#include <fmt/format.h>

namespace ZQ_FilesystemSupport
{
template <typename... Args> void logMessage(fmt::format_string<Args...> format, Args&&... args)
{
    ZQ_STD::logPrintf("%s", fmt::format(format, std::forward<Args>(args)...).c_str());
}
} // namespace ZQ_FilesystemSupport
