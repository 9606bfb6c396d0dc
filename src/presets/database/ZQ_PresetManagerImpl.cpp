#include "presets/database/ZQ_PresetManagerImpl.h"

#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Log.h"
#include "platform/ZQ_Dialog.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SqliteExceptions.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <cerrno>

namespace fs = boost::filesystem;

namespace
{
constexpr const char* fullDiskTitle = "Preset Database can't be written";

void reportUnreadable(const std::string& path, const std::exception& error)
{
    ZQ_STD::logFormatted(
        "ERROR: Preset Database not accessable at {}, {}. Changes to presets might not be saved.", path,
        error.what());
    if (ZQ_Sqlite::isDiskFull(error))
        ZQ_Dialog::messageBox(fullDiskTitle,
                              fmt::format("The disk is full, so the preset database could not be set up at "
                                          "{}. Free some space, then restart: until then changes to presets "
                                          "are not kept.",
                                          path),
                              ZQ_Dialog::Buttons::Ok,
                              ZQ_Dialog::Icon::None, nullptr);
    else
        ZQ_Dialog::messageBox(
            "Preset Database not accessable",
            fmt::format("Please fix permission, then restart. path: {}, error: {}.", path, error.what()),
            ZQ_Dialog::Buttons::Ok,
                              ZQ_Dialog::Icon::None, nullptr);
}

void reportFullDisk(const std::string& path)
{
    ZQ_STD::logFormatted("WARNING: the disk of the preset database at {} is full{}.", path, "");
    ZQ_Dialog::messageBox(fullDiskTitle,
                          fmt::format("The disk is full, so nothing can be written to the preset database at "
                                      "{}. The presets are shown as they were; the favourite marks you set "
                                      "are kept and written once there is space again.",
                                      path),
                          ZQ_Dialog::Buttons::Ok,
                              ZQ_Dialog::Icon::None, nullptr);
}
} // namespace

ZQ_PresetManagerImpl::~ZQ_PresetManagerImpl()
{
    for (const std::shared_ptr<ZQ_Presets::Database>& database : databases)
    {
        const std::vector<ZQ_Presets::DatabaseUpdatesDelegate*> delegates =
            database->getImpl().getDelegates();
        for (ZQ_Presets::DatabaseUpdatesDelegate* delegate : delegates)
            delegate->databaseClosing(database.get());
    }
}

std::shared_ptr<ZQ_Presets::Database> ZQ_PresetManagerImpl::openDatabase(const fs::path& path)
{
    const fs::path wanted = fs::absolute(path).lexically_normal();
    for (const std::shared_ptr<ZQ_Presets::Database>& database : databases)
    {
        const std::string file = database->getImpl().getConnection().getFileName();
        if (!file.empty() && fs::path(file).lexically_normal() == wanted) return database;
    }
    std::shared_ptr<ZQ_Presets::Database> database;
    try
    {
        database = std::make_shared<ZQ_Presets::Database>(path.string());
    }
    catch (const std::exception& error)
    {
        database = openInMemory(path.string(), error);
    }
    databases.push_back(database);
    return database;
}

std::shared_ptr<ZQ_Presets::Database> ZQ_PresetManagerImpl::openInMemory(const std::string& path,
                                                                         const std::exception& error)
{
    reportUnreadable(path, error);
    return std::make_shared<ZQ_Presets::Database>(":memory:");
}

bool ZQ_PresetManagerImpl::setupDatabase(std::shared_ptr<ZQ_Presets::Database>& database,
                                         const fs::path& tagsText, const fs::path& nksMapping, bool profile,
                                         bool scanOnStartup, bool slow)
{
    try
    {
        const bool setUp = database->getImpl().setup(tagsText, nksMapping, profile, scanOnStartup, slow);
        if (setUp && database->getImpl().isWaitingForSpace())
            reportFullDisk(database->getImpl().getConnection().getFileName());
        return setUp;
    }
    catch (const std::exception& error)
    {
        if (database->getImpl().isInMemory())
        {
            ZQ_STD::logPrintf("ERROR: preset database in memory not set up, %s", error.what());
            return false;
        }
        std::shared_ptr<ZQ_Presets::Database> replacement =
            openInMemory(database->getImpl().getConnection().getFileName(), error);
        // The library the user sees is the same, only not kept.
        for (const ZQ_Presets::ScanRoot& root : database->getImpl().getScanRoots())
            replacement->addScanRoot(root.browserPath, root.fsPath);
        for (std::shared_ptr<ZQ_Presets::Database>& held : databases)
            if (held == database) held = replacement;
        database = replacement;
    }
    return setupDatabase(database, tagsText, nksMapping, profile, scanOnStartup, slow);
}

void ZQ_PresetManagerImpl::moveOldDatabase(const fs::path& path)
{
    fs::path old = path;
    old.replace_extension(".db");
    boost::system::error_code error;
    if (fs::exists(path, error) || !fs::exists(old, error)) return;
    fs::rename(old, path, error);
    if (error && error.value() == EXDEV && ZQ_FilesystemSupport::move(old, path)) return;
    if (error) ZQ_STD::logFormatted("ERROR:{}", error.message(), "");
}
