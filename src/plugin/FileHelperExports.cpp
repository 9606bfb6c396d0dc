// File helpers exported by name for installers and tools; nothing inside the plug-in calls them.
// Wide texts are UTF-32 on Linux and become UTF-8 paths; no exception leaves these entries.
#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Shortcuts.h"

#include <utf8/checked.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// Refuses a null text the way the framework's string object does: the assertion is logged, not thrown.
bool textGiven(const wchar_t* text)
{
    try
    {
        ZQ_ASSERT(text != nullptr, "parameter error");
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::optional<std::string> utf8Of(const wchar_t* text)
{
    try
    {
        std::string out;
        const wchar_t* end = text + std::wcslen(text);
        utf8::utf32to8(text, end, std::back_inserter(out));
        return out;
    }
    catch (...)
    {
        return std::nullopt;
    }
}
} // namespace

ZQ_EXPORT void Function1()
{
    ZQ_STD::logPrintf("HELLO WORLD!");
}

ZQ_EXPORT void Function2(const wchar_t* text)
{
    if (!textGiven(text)) return;
    if (auto utf8 = utf8Of(text)) ZQ_STD::logPrintf("Log: %s", utf8->c_str());
}

ZQ_EXPORT std::int32_t checkWritePermissions(const wchar_t* path)
{
    if (path == nullptr) return 0;
    auto utf8 = utf8Of(path);
    if (!utf8) return 0;
    try
    {
        return ZQ_FilesystemSupport::checkWritePermissions(*utf8) ? 1 : 0;
    }
    catch (...)
    {
        return 0;
    }
}

// The result lives in a buffer shared by all callers until the next call.
ZQ_EXPORT const char* resolveShortcut(const wchar_t* path)
{
    static std::mutex lock;
    static char target[260];
    std::lock_guard guard(lock);
    std::memset(target, 0, sizeof target);
    if (!textGiven(path)) return target;
    try
    {
        if (auto utf8 = utf8Of(path))
        {
            const std::string text = ZQ_FilesystemSupport::resolveShortcutText(*utf8);
            std::memcpy(target, text.data(), std::min(text.size(), sizeof target - 1));
        }
    }
    catch (...)
    {
        std::memset(target, 0, sizeof target);
    }
    return target;
}
