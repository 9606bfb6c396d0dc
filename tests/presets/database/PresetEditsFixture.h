#pragma once
// A set-up database with the scan roots \Local and \User whose tables the tests fill directly, as a
// scan would.
#include "DatabaseFixture.h"

#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDescription.h"

namespace database_fixture
{
// A set-up database whose first scan (of no roots) has ended.
class OpenedDatabaseFixture : public DatabaseFixture
{
  protected:
    std::unique_ptr<ZQ_PresetManagerImpl> manager = std::make_unique<ZQ_PresetManagerImpl>();
    std::shared_ptr<ZQ_Presets::Database> database;
    ZQ_Presets::Database::Impl* impl = nullptr;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        database = openAndSetUp(*manager);
        impl = &database->getImpl();
        ASSERT_TRUE(waitUntilReady(*database));
    }
    void TearDown() override
    {
        database.reset();
        manager.reset();
        DatabaseFixture::TearDown();
    }

    const ZQ_Sqlite::Connection& db() const { return impl->getConnection(); }
};

class PresetEditsFixture : public OpenedDatabaseFixture
{
  protected:
    void SetUp() override
    {
        OpenedDatabaseFixture::SetUp();
        database->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), tmp / "Presets");
        database->addScanRoot(ZQ_Presets::BrowserPath("\\User"), tmp / "User");
    }

    void insert(int64_t id, const std::string& name, const std::string& path, int format = 1,
                const std::string& author = "Someone", const std::string& bank = "Factory")
    {
        ZQ_Sqlite::Statement row(db(),
                                 "INSERT INTO presets(presetID, name, format, path, last, author, bank) "
                                 "VALUES(?, ?, ?, ?, 0, ?, ?);");
        row.bind(1, id);
        row.bind(2, name);
        row.bind(3, int64_t(format));
        row.bind(4, path);
        row.bind(5, author);
        row.bind(6, bank);
        ASSERT_EQ(row.step(), SQLITE_DONE);
    }
    void mark(int64_t id, int64_t tagID)
    {
        db().execute("INSERT INTO tagMap VALUES(" + std::to_string(id) + ", " + std::to_string(tagID) + ");");
    }
    int64_t tag(const std::string& name) const
    {
        const std::vector<int64_t> ids = impl->getTagDescription().findTagIDs(name);
        return ids.empty() ? -1 : ids.front();
    }
    // The preset's tagIDs, ascending.
    std::vector<int64_t> tagsOf(int64_t id) const
    {
        std::vector<int64_t> tags;
        ZQ_Sqlite::Statement query(db(), "SELECT tagID FROM tagMap WHERE presetID=? ORDER BY tagID;");
        query.bind(1, id);
        while (query.step() == SQLITE_ROW)
            tags.push_back(query.getInt64(0));
        return tags;
    }
    int64_t count(const std::string& sql) const { return db().queryInt(sql); }
    int64_t changes() const { return impl->getChangeCounter(); }
};
} // namespace database_fixture
