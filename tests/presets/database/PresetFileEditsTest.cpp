#include "PresetEditsFixture.h"

#include "support/CapturedLog.h"

#include <algorithm>
#include <fstream>

using namespace database_fixture;

namespace
{
class PresetFileEdits : public PresetEditsFixture
{
  protected:
    std::vector<std::string> pathsOf(const std::string& where = "1") const
    {
        std::vector<std::string> paths;
        ZQ_Sqlite::Statement query(db(), "SELECT path FROM presets WHERE " + where + " ORDER BY presetID;");
        while (query.step() == SQLITE_ROW)
            paths.push_back(query.getText(0));
        return paths;
    }
    std::string field(int64_t id, const std::string& column) const
    {
        ZQ_Sqlite::Statement query(db(), "SELECT " + column + " FROM presets WHERE presetID=?;");
        query.bind(1, id);
        return query.step() == SQLITE_ROW ? query.getText(0) : "<none>";
    }
    void cacheFolder(const std::string& dbPath)
    {
        db().execute(
            "CREATE TABLE IF NOT EXISTS main.dirCache(level INTEGER NOT NULL,fsPath TEXT NOT NULL,dbPath "
            "TEXT NOT NULL);");
        ZQ_Sqlite::Statement row(db(), "INSERT INTO main.dirCache VALUES(1, '', ?);");
        row.bind(1, dbPath);
        row.step();
    }
};
} // namespace

TEST_F(PresetFileEdits, RemovingAPresetCanKeepItsMark)
{
    insert(1, "Lead", "\\Local");
    insert(2, "Pad", "\\Local");
    mark(1, 0);
    mark(1, tag("Character:Dark"));
    mark(2, 4);
    const int64_t before = changes();
    EXPECT_TRUE(impl->removePreset(1, true));
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(tagsOf(1), std::vector<int64_t>{0}) << "the junk mark waits for the preset's return";
    EXPECT_EQ(field(1, "name"), "<none>");
    EXPECT_TRUE(impl->removePreset(2, false));
    EXPECT_TRUE(tagsOf(2).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 0);

    // The preset written again under its presetID shows the kept mark.
    insert(1, "Lead", "\\Local");
    EXPECT_EQ(impl->getPresetRecord(1)->mark, 0);
}

TEST_F(PresetFileEdits, MovingAFolderMovesItsSubFoldersOnly)
{
    insert(1, "a", "\\Local\\A");
    insert(2, "b", "\\Local\\A\\X");
    insert(3, "c", "\\Local\\A\\X\\Y");
    insert(4, "d", "\\Local\\AB");
    insert(5, "e", "\\Local");
    EXPECT_EQ(impl->findPathsUnder(ZQ_Presets::BrowserPath("\\Local\\A")).size(), 3u);
    const int64_t before = changes();
    impl->movePresetPaths(ZQ_Presets::BrowserPath("\\Local\\A"), ZQ_Presets::BrowserPath("\\Local\\B"),
                          false);
    EXPECT_EQ(pathsOf(), (std::vector<std::string>{"\\Local\\B", "\\Local\\B\\X", "\\Local\\B\\X\\Y",
                                                   "\\Local\\AB", "\\Local"}));
    EXPECT_EQ(changes(), before + 1);
}

TEST_F(PresetFileEdits, PathsWithGlobCharactersAndQuotesMatchLiterally)
{
    const std::string odd = "\\Local\\It's [a]*?";
    insert(1, "a", odd);
    insert(2, "b", odd + "\\Sub");
    insert(3, "c", "\\Local\\It's a");
    insert(4, "d", "\\Local\\It's [a]*?x");
    insert(5, "e", "\\Local\\'); DROP TABLE presets; --");
    EXPECT_EQ(impl->findPathsUnder(ZQ_Presets::BrowserPath(odd)).size(), 2u);
    impl->movePresetPaths(ZQ_Presets::BrowserPath(odd), ZQ_Presets::BrowserPath("\\Local\\N'ew"), false);
    EXPECT_EQ(pathsOf(),
              (std::vector<std::string>{"\\Local\\N'ew", "\\Local\\N'ew\\Sub", "\\Local\\It's a",
                                        "\\Local\\It's [a]*?x", "\\Local\\'); DROP TABLE presets; --"}));
    impl->removePath(ZQ_Presets::BrowserPath("\\Local\\'); DROP TABLE presets; --"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 4);
}

TEST_F(PresetFileEdits, RemovingAFolderTakesMarksAndCachedFolders)
{
    insert(1, "a", "\\Local\\Pads");
    insert(2, "b", "\\Local\\Pads\\Soft");
    insert(3, "c", "\\Local\\Pads2");
    mark(1, 3);
    mark(2, 0);
    mark(2, tag("Character:Dark"));
    mark(3, 1);
    // Without cached folders the presets still go.
    impl->removePath(ZQ_Presets::BrowserPath("\\Local\\Pads2"));
    EXPECT_EQ(pathsOf(), (std::vector<std::string>{"\\Local\\Pads", "\\Local\\Pads\\Soft"}));
    EXPECT_TRUE(tagsOf(3).empty());

    for (const char* folder : {"\\Local", "\\Local\\Pads", "\\Local\\Pads\\Soft", "\\Local\\PadsX"})
        cacheFolder(folder);
    const int64_t before = changes();
    impl->removePath(ZQ_Presets::BrowserPath("\\Local\\Pads"));
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tagMap"), 0);
    std::vector<std::string> cached;
    ZQ_Sqlite::Statement query(db(), "SELECT dbPath FROM dirCache ORDER BY dbPath;");
    while (query.step() == SQLITE_ROW)
        cached.push_back(query.getText(0));
    // The root row "\\" is the first scan's.
    EXPECT_EQ(cached, (std::vector<std::string>{"\\", "\\Local", "\\Local\\PadsX"}));
    EXPECT_FALSE(sqlite3_get_autocommit(db().handle()) == 0) << "no transaction left open";
}

TEST_F(PresetFileEdits, FieldsNamesPathsAndBanks)
{
    insert(1, "Lead", "\\Local", 1, "Ann", "Factory");
    insert(2, "Pad", "\\Local", 1, "Bob", "Factory");
    insert(3, "Bass", "\\Local", 1, "Ann", "Mine");
    impl->renamePresetEntry(1, "Lead 'Two'");
    impl->setPresetPath(2, ZQ_Presets::BrowserPath("\\User\\[x]"));
    impl->setPresetField(3, 2, "a 'quoted' text");
    impl->setPresetField(3, 3, "usage");
    EXPECT_EQ(field(1, "name"), "Lead 'Two'");
    EXPECT_EQ(field(2, "path"), "\\User\\[x]");
    EXPECT_EQ(field(3, "desc"), "a 'quoted' text");
    EXPECT_EQ(field(3, "use"), "usage");

    impl->updateBankName(1, "Ann", "Ann's");
    impl->updateBankName(7, "Factory", "Fact'ry");
    const int64_t before = changes();
    impl->updateBankName(4, "Lead 'Two'", "x");
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(field(1, "name"), "Lead 'Two'");
    EXPECT_EQ(pathsOf("author='Ann''s'").size(), 2u);
    EXPECT_EQ(pathsOf("bank='Fact''ry'").size(), 2u);

    startLogCapture();
    impl->setPresetField(1, 5, "x");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("could not change field  to 'x' for presetID 1, error: "), std::string::npos) << log;
}

namespace
{
class PresetFileUpdates : public PresetFileEdits
{
  protected:
    fs::path library;
    RecordingList list{"list", journal, &timers};

    void SetUp() override
    {
        PresetFileEdits::SetUp();
        library = tmp / "Presets";
        fs::create_directories(library);
    }
    void TearDown() override
    {
        database->removeDelegate(&list);
        PresetFileEdits::TearDown();
    }
    fs::path write(const std::string& relative)
    {
        const fs::path file = library / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file.string()) << "#ZQ=1\n";
        return file;
    }
};
} // namespace

TEST_F(PresetFileUpdates, ARereadFileKeepsItsPresetIDAndMark)
{
    const fs::path lead = write("Leads/Lead.qmp");
    insert(5, "Lead", "\\Local\\Leads");
    mark(5, 0);
    mark(5, tag("Character:Dark"));
    database->addDelegate(&list);
    journal.clear();
    impl->updatePresetFromFile(5, lead);
    EXPECT_EQ(journal, (std::vector<std::string>{"list:did change", "list:will change"}));
    const std::unique_ptr<PresetRecord> record = impl->getPresetRecord(5);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mark, 0);
    EXPECT_EQ(tagsOf(5), std::vector<int64_t>{0}) << "category tags come from the file again";

    impl->updatePresetFromFile(5, write("Leads/._Lead.qmp"));
    EXPECT_FALSE(impl->getPresetRecord(5));
    EXPECT_EQ(impl->addPresetFile(library, "._Pad", ".qmp"), (std::pair<int64_t, bool>{-1, false}));
}

TEST_F(PresetFileUpdates, AddingADirectoryTakesEveryFileButDotUnderscoreOnes)
{
    write("Pads/A.qmp");
    write("Pads/Deep/B.qmp");
    write("Pads/._C.qmp");
    insert(1, "Old", "\\Local");
    const int64_t before = changes();
    impl->addDirectory(library / "Pads");
    std::vector<std::string> added = pathsOf("presetID > 1");
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"\\Local\\Pads", "\\Local\\Pads\\Deep"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 3);
    EXPECT_EQ(changes(), before + 2);
}

TEST_F(PresetFileUpdates, UpdatingFilesReportsProgressAndRollsBackWhole)
{
    const fs::path changed = write("Lead.qmp");
    const fs::path first = write("Pads/A.qmp");
    const fs::path second = write("Pads/B.qmp");
    insert(1, "Lead", "\\Local");
    mark(1, 3);
    std::vector<std::pair<int, int>> calls;
    impl->updateFiles({changed}, {first, second},
                      [&](int last, int index) { calls.emplace_back(last, index); });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 3);
    EXPECT_EQ(impl->getPresetRecord(1)->mark, 3);

    db().execute("DELETE FROM presets WHERE presetID > 1;");
    startLogCapture();
    // A file the database does not hold is skipped without a progress call.
    impl->updateFiles({library / "Missing.qmp", changed}, {first, second},
                      [&](int, int index)
                      {
                          if (index == 2) throw std::runtime_error("stopped");
                      });
    const std::string log = capturedLog();
    EXPECT_NE(log.find("could not rescan presets, error: stopped"), std::string::npos) << log;
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 1);
    EXPECT_EQ(impl->getPresetRecord(1)->mark, 3);
    EXPECT_NE(sqlite3_get_autocommit(db().handle()), 0);
}
