#include "presets/database/ZQ_PresetDatabase.h"

#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

namespace ZQ_Presets
{
Database::Database(const std::string& path) : impl(std::make_unique<Impl>(*this, path)) {}

Database::~Database() = default;

uint32_t Database::queryCount(const std::string& sql) const
{
    ZQ_Sqlite::Statement statement(impl->getConnection(), sql);
    if (statement.step() != SQLITE_ROW) return 0;
    return static_cast<uint32_t>(statement.getInt64(0));
}

void Database::addScanRoot(const BrowserPath& browserPath, const boost::filesystem::path& fsPath)
{
    impl->addScanRoot(browserPath, fsPath);
}

void Database::removeTagEverywhere(const std::optional<std::vector<int32_t>>& favouriteMarks)
{
    impl->clearFavouriteMarks(favouriteMarks);
}

void Database::addDelegate(DatabaseUpdatesDelegate* delegate)
{
    impl->addDelegate(delegate);
}

void Database::removeDelegate(DatabaseUpdatesDelegate* delegate)
{
    impl->removeDelegate(delegate);
}
} // namespace ZQ_Presets
