#pragma once
// The folders under the scan roots as a tree, kept so that the browser shows them without walking the
// disk: filled by the scan's walk, stored in main.dirCache in pre-order, read back at the next start.
#include "presets/database/ZQ_BrowserPath.h"

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZQ_Sqlite
{
class Connection;
class Statement;
} // namespace ZQ_Sqlite

class PresetDirectoryCache
{
  public:
    // A root: its three paths are the single separator.
    PresetDirectoryCache();
    PresetDirectoryCache(boost::filesystem::path fsPath, ZQ_Presets::BrowserPath dbPath,
                         boost::filesystem::path canonicalPath);

    void clear() { children.clear(); }
    // Replaces the rows of main.dirCache with this tree in one transaction; a failure rolls back,
    // keeping the old rows, and throws. SQLite's result code of the commit.
    int save(const ZQ_Sqlite::Connection& connection, bool logTiming) const;
    // Replaces the children with the stored tree; false on an SQLite error (the rows read so far stay).
    bool restore(const ZQ_Sqlite::Connection& connection, bool logTiming);
    bool containsCanonicalPath(const boost::filesystem::path& path) const;
    // The first direct child whose browser path ends in that element.
    const PresetDirectoryCache* findChildByName(const std::string& name) const;
    // Whether this node or one below it is that directory.
    bool containsFsPath(const boost::filesystem::path& path) const;

    boost::filesystem::path fsPath;
    ZQ_Presets::BrowserPath dbPath;
    boost::filesystem::path canonicalPath;
    std::vector<PresetDirectoryCache> children;

  private:
    void saveNode(ZQ_Sqlite::Statement& insert, int level) const;
};
