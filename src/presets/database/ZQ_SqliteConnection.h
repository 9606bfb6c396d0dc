#pragma once
// Shared ownership of one SQLite database connection and the one-line queries the preset library runs
// on it. The last holder (the database, or any statement prepared on it) closes it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace ZQ_Sqlite
{
enum JournalMode : int32_t
{
    kJournalNoResult = 0,
    kJournalOff = 1,
    kJournalDelete = 2,
    kJournalTruncate = 3,
    kJournalPersist = 4,
    kJournalMemory = 5,
    kJournalWal = 6,
};

// The mode SQLite names, compared without regard to case; a text not in the list counts as off.
JournalMode journalModeFromName(std::string_view name);

class Connection
{
  public:
    // No database; only for holders that are assigned an opened connection later.
    Connection() = default;

    // Opens or creates the file read-write in serialized mode (one connection serves the editor and the
    // scan thread) with a private cache. Throws the result code's exception.
    static Connection open(const std::string& path);

    // Attaches another database file under alias. The path is bound as a parameter, never pasted into
    // the SQL; the alias must be a plain identifier (a program constant).
    void attach(const std::string& path, std::string_view alias) const;

    // Runs a script of statements without result rows (no outside values: those are bound through a
    // Statement). Throws the result code's exception.
    void execute(const std::string& sql) const;
    // Column 0 of the first row, 0 for NULL. Throws when the query fails or yields no row.
    int64_t queryInt(const std::string& sql) const;

    // Whether a schema object of that type exists. "schema.name" looks in that schema's catalogue; any
    // other name is looked up by its last dot-separated part in the main catalogue.
    bool schemaObjectExists(const std::string& name, const std::string& type) const;
    bool tableExists(const std::string& name) const;

    JournalMode getJournalMode() const;
    // The file SQLite reports for the schema: "" for an in-memory database.
    std::string getFileName(const char* schema = "main") const;

    sqlite3* handle() const { return database.get(); }

  private:
    explicit Connection(sqlite3* handle);

    std::shared_ptr<sqlite3> database;
};
} // namespace ZQ_Sqlite
