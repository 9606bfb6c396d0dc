#pragma once
// The preset database of one preset domain: an SQLite file shared by every list of the domain in the
// process (one object per file) and by other processes through the file, its lock file and two
// counters in it. The work is done by its Impl.
#include "presets/database/ZQ_BrowserPath.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZQ_Presets
{
class DatabaseUpdatesDelegate;

class Database
{
  public:
    class Impl;

    // Opens or creates the file (":memory:" for a database that lives in memory only); throws what the
    // opening throws.
    explicit Database(const std::string& path);
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Impl& getImpl() const { return *impl; }

    // Column 0 of the first row of the query, truncated to 32 bits; 0 for NULL or no row.
    uint32_t queryCount(const std::string& sql) const;
    // Appends the pair unless a root with an equal browser path is there.
    void addScanRoot(const BrowserPath& browserPath, const boost::filesystem::path& fsPath);
    // Takes the given favourite marks off every preset; without a list, every mark but Junk (0).
    void removeTagEverywhere(const std::optional<std::vector<int32_t>>& favouriteMarks = std::nullopt);
    // Registers a list: it hears the reported state at once, and its view manager's timer polls the
    // database from then on.
    void addDelegate(DatabaseUpdatesDelegate* delegate);
    // The last delegate's leaving stops a running scan.
    void removeDelegate(DatabaseUpdatesDelegate* delegate);

  private:
    std::unique_ptr<Impl> impl;
};
} // namespace ZQ_Presets
