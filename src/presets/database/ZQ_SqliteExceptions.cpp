#include "presets/database/ZQ_SqliteExceptions.h"

#include <boost/system/system_error.hpp>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace ZQ_Sqlite
{
sqlite_exception::sqlite_exception(int code) : std::runtime_error(sqlite3_errstr(code)) {}

namespace
{
template <typename Exception> [[noreturn]] void raise(int code)
{
    throw Exception(code);
}

#define ZQ_SQLITE_THROWER(name, constant) &raise<exceptions::name>,
constexpr std::array throwers{ZQ_SQLITE_PRIMARY_RESULT_CODES(ZQ_SQLITE_THROWER)};
#undef ZQ_SQLITE_THROWER

#define ZQ_SQLITE_CONSTANT(name, constant) SQLITE_##constant,
constexpr std::array constants{ZQ_SQLITE_PRIMARY_RESULT_CODES(ZQ_SQLITE_CONSTANT)};
#undef ZQ_SQLITE_CONSTANT

constexpr bool listedInCodeOrder()
{
    for (size_t i = 0; i < constants.size(); ++i)
        if (constants[i] != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(constants.size() == 26 && listedInCodeOrder(), "the thrower of code c sits at c - 1");
} // namespace

void throwForResultCode(int code)
{
    // Extended codes are deliberately not reduced to their primary code.
    if (code >= 1 && code <= static_cast<int>(throwers.size())) throwers[code - 1](code);
    throw sqlite_exception(code);
}

bool isDiskFull(const std::exception& error)
{
    if (dynamic_cast<const exceptions::full*>(&error)) return true;
    const auto noSpace = [](int value) { return value == ENOSPC || value == EDQUOT; };
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return (system->code().category() == std::generic_category() ||
                system->code().category() == std::system_category()) &&
               noSpace(system->code().value());
    if (const auto* system = dynamic_cast<const boost::system::system_error*>(&error))
        return noSpace(system->code().value());
    return false;
}
} // namespace ZQ_Sqlite
