#include "PresetEditsFixture.h"

#include "presets/database/PresetDirectoryCache.h"
#include "presets/database/ZQ_FolderSql.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

using namespace database_fixture;

namespace
{
class FolderCache : public OpenedDatabaseFixture
{
  protected:
    static PresetDirectoryCache& add(PresetDirectoryCache& parent, const std::string& name)
    {
        parent.children.emplace_back(parent.fsPath / name, parent.dbPath.joined(name), "/canonical/" + name);
        return parent.children.back();
    }
    static std::string shape(const PresetDirectoryCache& node, int level = 0)
    {
        std::string text;
        for (const PresetDirectoryCache& child : node.children)
            text += std::to_string(level + 1) + child.dbPath.getText() + "|" + child.canonicalPath.string() +
                    " " + shape(child, level + 1);
        return text;
    }
};
} // namespace

TEST_F(FolderCache, SavedTreeComesBackInPreOrder)
{
    PresetDirectoryCache root;
    root.fsPath = "/lib";
    root.dbPath = ZQ_Presets::BrowserPath("\\");
    PresetDirectoryCache& local = add(root, "Local"); // depth 1
    add(local, "A");                                  // 2
    add(local, "B");                                  // 2
    PresetDirectoryCache& user = add(root, "User");   // 1
    add(add(user, "C"), "D");                         // 2, 3
    root.fsPath = "\\";
    ASSERT_EQ(root.save(impl->getConnection(), false), SQLITE_OK);

    PresetDirectoryCache restored;
    ASSERT_TRUE(restored.restore(impl->getConnection(), false));
    EXPECT_EQ(shape(restored), "1\\Local| 2\\Local\\A| 2\\Local\\B| 1\\User| 2\\User\\C| 3\\User\\C\\D| ");
    EXPECT_EQ(restored.children[1].children[0].fsPath, fs::path("/lib/User/C"));

    EXPECT_TRUE(impl->loadDirectoryCacheIfValid(false));
    EXPECT_TRUE(impl->isTableCacheValid());
    impl->reloadDirectoryCaches();
    EXPECT_EQ(shape(*impl->getFolderCache()), shape(restored));

    // A failing save keeps the old rows.
    impl->getConnection().execute("CREATE TRIGGER refuse BEFORE INSERT ON dirCache WHEN NEW.level = 3 BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END;");
    PresetDirectoryCache other;
    add(add(add(other, "X"), "Y"), "Z");
    EXPECT_THROW(other.save(impl->getConnection(), false), ZQ_Sqlite::sqlite_exception);
    EXPECT_EQ(outside().queryInt("SELECT count(*) FROM dirCache;"), 7);
}

TEST_F(FolderCache, TableWithAnotherRootIsEmptied)
{
    exec("DELETE FROM dirCache;"
         "INSERT INTO dirCache VALUES(0, '\\Local', '\\Local'), (1, '/x', '\\Local\\x');");
    EXPECT_FALSE(impl->loadDirectoryCacheIfValid(false));
    EXPECT_EQ(outside().queryInt("SELECT count(*) FROM dirCache;"), 0);
    EXPECT_TRUE(impl->loadDirectoryCacheIfValid(false)) << "an empty table is a valid, empty tree";
    EXPECT_TRUE(impl->isTableCacheValid());
}

TEST_F(FolderCache, ChildrenAreFoundByTheirWholeName)
{
    PresetDirectoryCache root;
    add(root, "Users");
    add(root, "User");
    ASSERT_TRUE(root.findChildByName("User"));
    EXPECT_EQ(root.findChildByName("User")->dbPath.getText(), "\\User");
    EXPECT_FALSE(root.findChildByName("Use"));
}

TEST_F(FolderCache, RebuildWalksTheFoldersAndWaitsForAnOpenBatch)
{
    fs::create_directories(tmp / "Presets/Pads/Soft");
    database->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), tmp / "Presets");
    impl->changesBegin();
    const int64_t counter = impl->getChangeCounter();
    EXPECT_FALSE(impl->rebuildDirectoryCache());
    EXPECT_EQ(impl->getChangeCounter(), counter);
    impl->changesComplete(false);
    ASSERT_TRUE(impl->rebuildDirectoryCache());
    EXPECT_EQ(impl->getChangeCounter(), counter + 1);
    EXPECT_EQ(shape(*impl->getFolderCache()).substr(0, 22),
              "1\\Local|" + fs::canonical(tmp / "Presets").string().substr(0, 14));
    EXPECT_TRUE(impl->isDirectoryCached(tmp / "Presets/Pads/Soft"));
    impl->reloadDirectoryCaches();
    EXPECT_EQ(impl->getFolderCache()->children.at(0).canonicalPath, fs::path());
}

TEST_F(FolderCache, FolderQueriesBindThePath)
{
    const ZQ_Presets::BoundQuery clause =
        ZQ_Presets::buildPresetsInPathSql("", true, ZQ_Presets::BrowserPath("\\User\\Pad's [Old]"));
    EXPECT_EQ(clause.values, (std::vector<std::string>{"\\User\\Pad's [[]Old[]]\\*", "\\User\\Pad's [Old]"}));

    exec("INSERT INTO presets(presetID, name, format, path, last) VALUES"
         "(1, 'In', 1, '\\User\\Pad''s [Old]', 0), (2, 'Below', 1, '\\User\\Pad''s [Old]\\Sub', 0),"
         "(3, 'Beside', 1, '\\User\\Pad''s [Old]2', 0), (4, 'X', 1, '\\User\\PadX\\a', 0),"
         "(5, 'Junk', 1, '\\User\\Pad''s [Old]', 0), (6, 'Star', 1, '\\User\\Pad*', 0);"
         "INSERT INTO tagMap VALUES(5, 0), (1, 30000);");
    const auto ids = [&](const ZQ_Presets::BoundQuery& query)
    {
        std::vector<int64_t> found;
        for (const auto& record : impl->queryPresetsWithStrings(query.sql, query.values, nullptr))
            found.push_back(record->presetID);
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::optional<ZQ_Presets::BrowserPath> old = ZQ_Presets::BrowserPath("\\User\\Pad's [Old]");
    EXPECT_EQ(ids(ZQ_Presets::buildPresetsInPathSql("", true, old)), (std::vector<int64_t>{1, 2, 5}));
    EXPECT_EQ(ids(ZQ_Presets::buildPresetsInPathSql("", false, old)), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(ids(ZQ_Presets::buildPresetsInPathSql("", false, ZQ_Presets::BrowserPath("\\User\\Pad*"))),
              std::vector<int64_t>{6});
    EXPECT_EQ(ids(ZQ_Presets::buildPresetsInPathSql("p.name = 'In'", true, std::nullopt)),
              std::vector<int64_t>{1});
    EXPECT_EQ(ids(ZQ_Presets::buildPresetsWithTagSql(30000, false, old)), std::vector<int64_t>{1});
    EXPECT_EQ(ids(ZQ_Presets::buildPresetsWithTagSql(0, true, std::nullopt)), std::vector<int64_t>{5});
    const ZQ_Presets::BoundQuery count = ZQ_Presets::buildCountPresetsInPathSql("", false, old);
    EXPECT_EQ(impl->queryCountWithStrings(count.sql, count.values), 2);
    const ZQ_Presets::BoundQuery tagCount = ZQ_Presets::buildCountPresetsWithTagSql(0, true, old);
    EXPECT_EQ(impl->queryCountWithStrings(tagCount.sql, tagCount.values), 1);
    exec("INSERT INTO presets(presetID, name, format, path, last) VALUES(7, 'in', 1, '\\User', 0);");
    EXPECT_EQ(ids(ZQ_Presets::buildDoubleNamePresetsSql(std::nullopt)), std::vector<int64_t>{});
    exec("INSERT INTO presets(presetID, name, format, path, last) VALUES(8, 'In', 1, '\\Local', 0);");
    EXPECT_EQ(ids(ZQ_Presets::buildDoubleNamePresetsSql(std::nullopt)), (std::vector<int64_t>{1, 8}));
    EXPECT_EQ(ids(ZQ_Presets::buildDoubleNamePresetsSql(old)), std::vector<int64_t>{1});

    EXPECT_EQ(ZQ_Presets::buildPresetsInPathSql("", true, std::nullopt).sql.find("WHERE"), std::string::npos);
    const std::string junkOnly = ZQ_Presets::buildPresetsInPathSql("", false, std::nullopt).sql;
    EXPECT_EQ(junkOnly.substr(junkOnly.find("WHERE")),
              "WHERE p.presetID NOT IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=0);");
}
