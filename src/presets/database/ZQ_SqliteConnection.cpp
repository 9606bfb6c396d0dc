#include "presets/database/ZQ_SqliteConnection.h"

#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace ZQ_Sqlite
{
namespace
{
constexpr int busyTimeoutMilliseconds = 5000;
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_PRIVATECACHE;
static_assert(kOpenFlags == 0x50006);

constexpr std::array<std::pair<std::string_view, JournalMode>, 6> journalModes{{
    {"OFF", kJournalOff},
    {"DELETE", kJournalDelete},
    {"TRUNCATE", kJournalTruncate},
    {"PERSIST", kJournalPersist},
    {"MEMORY", kJournalMemory},
    {"WAL", kJournalWal},
}};

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// Names that must be pasted into SQL (schema aliases) are program constants; anything else is refused
// before it reaches SQLite.
void requireIdentifier(std::string_view name)
{
    const bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
                       std::ranges::all_of(name, [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!plain) throwForResultCode(SQLITE_MISUSE);
}

void bindText(const Statement& statement, int index, const std::string& text)
{
    if (int result = sqlite3_bind_text(statement.handle(), index, text.c_str(), -1, SQLITE_TRANSIENT))
        throwForResultCode(result);
}
} // namespace

JournalMode journalModeFromName(std::string_view name)
{
    for (const auto& [modeName, mode] : journalModes)
        if (equalIgnoringCase(name, modeName)) return mode;
    return kJournalOff;
}

Connection::Connection(sqlite3* handle) : database(handle, sqlite3_close_v2) {}

Connection Connection::open(const std::string& path)
{
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &handle, kOpenFlags, nullptr);
    if (result != SQLITE_OK)
    {
        // SQLite hands out a handle even when opening fails; it must still be closed.
        sqlite3_close_v2(handle);
        throwForResultCode(result);
    }
    // Another process on the same library (a second host) holds its write lock only briefly: wait for
    // it rather than fail the statement.
    sqlite3_busy_timeout(handle, busyTimeoutMilliseconds);
    return Connection(handle);
}

void Connection::attach(const std::string& path, std::string_view alias) const
{
    requireIdentifier(alias);
    Statement statement(*this, "ATTACH DATABASE ? AS " + std::string(alias) + ";");
    bindText(statement, 1, path);
    if (int result = sqlite3_step(statement.handle()); result != SQLITE_DONE) throwForResultCode(result);
}

void Connection::execute(const std::string& sql) const
{
    if (int result = sqlite3_exec(database.get(), sql.c_str(), nullptr, nullptr, nullptr))
        throwForResultCode(result);
}

std::string Connection::getFileName(const char* schema) const
{
    const char* name = sqlite3_db_filename(database.get(), schema);
    return name ? name : "";
}

int64_t Connection::queryInt(const std::string& sql) const
{
    Statement statement(*this, sql);
    int result = sqlite3_step(statement.handle());
    if (result != SQLITE_ROW) throwForResultCode(result);
    if (sqlite3_column_type(statement.handle(), 0) == SQLITE_NULL) return 0;
    return sqlite3_column_int64(statement.handle(), 0);
}

bool Connection::schemaObjectExists(const std::string& name, const std::string& type) const
{
    const std::vector<std::string> parts = ZQ_STD::splitString(name, "[.]");
    std::string catalogue = "sqlite_master";
    if (parts.size() == 2)
    {
        requireIdentifier(parts.front());
        catalogue = parts.front() + ".sqlite_master";
    }
    // The type and the object name are bound; only the schema alias is part of the text.
    Statement statement(*this, "SELECT count(*) FROM " + catalogue + " WHERE type=? AND name=?;");
    bindText(statement, 1, type);
    bindText(statement, 2, parts.empty() ? std::string() : parts.back());
    if (sqlite3_step(statement.handle()) != SQLITE_ROW) return false;
    return sqlite3_column_type(statement.handle(), 0) != SQLITE_NULL &&
           sqlite3_column_int(statement.handle(), 0) != 0;
}

bool Connection::tableExists(const std::string& name) const
{
    return schemaObjectExists(name, "table");
}

JournalMode Connection::getJournalMode() const
{
    Statement statement(*this, "PRAGMA journal_mode;");
    if (sqlite3_step(statement.handle()) != SQLITE_ROW) return kJournalNoResult;
    return journalModeFromName(statement.getText(0));
}
} // namespace ZQ_Sqlite
