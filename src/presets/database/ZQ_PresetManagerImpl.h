#pragma once
// The preset manager's databases: every preset database the process opened, one object per file, kept
// until the plug-in module is unloaded.
#include <boost/filesystem/path.hpp>

#include <exception>
#include <memory>
#include <vector>

namespace ZQ_Presets
{
class Database;
}

class ZQ_PresetManagerImpl
{
  public:
    ZQ_PresetManagerImpl() = default;
    // Tells every registered list that its database closes, then lets the databases go.
    virtual ~ZQ_PresetManagerImpl();
    ZQ_PresetManagerImpl(const ZQ_PresetManagerImpl&) = delete;
    ZQ_PresetManagerImpl& operator=(const ZQ_PresetManagerImpl&) = delete;

    // The open database of that file, else a new one; a file that cannot be opened is reported (log
    // line and box) and replaced by a database in memory.
    std::shared_ptr<ZQ_Presets::Database> openDatabase(const boost::filesystem::path& path);
    // Runs the database's set-up; when it throws (a file damaged past its first page) the failure is
    // reported as an opening failure and the database replaced, here and in the list, by one in memory
    // that is set up afresh.
    bool setupDatabase(std::shared_ptr<ZQ_Presets::Database>& database,
                       const boost::filesystem::path& tagsText, const boost::filesystem::path& nksMapping,
                       bool profile, bool scanOnStartup, bool slow);
    const std::vector<std::shared_ptr<ZQ_Presets::Database>>& getDatabases() const { return databases; }

    // Moves the database of an older version ("<name>.db" beside it) to the path once, when the path
    // does not exist yet; a failure is logged and changes nothing.
    static void moveOldDatabase(const boost::filesystem::path& path);

  private:
    std::shared_ptr<ZQ_Presets::Database> openInMemory(const std::string& path, const std::exception& error);

    std::vector<std::shared_ptr<ZQ_Presets::Database>> databases;
};
