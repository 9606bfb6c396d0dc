#include "DatabaseFixture.h"

#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/fstream.hpp>

#include <functional>

#include <string>
#include <vector>

namespace
{
namespace fs = boost::filesystem;

class InstalledSearches : public database_fixture::DatabaseFixture
{
  protected:
    fs::path searchesFile() const { return scripts / "ZOF2_PredefinedSearches.json"; }
    void writeSearches(const std::string& json) { fs::ofstream(searchesFile(), std::ios::binary) << json; }
    // The next set-up compiles the tags database, and so the searches file, again.
    void forgetTagsDatabase() { fs::remove(tmp / "ZOF2_Presets.tagsdb"); }

    // Sets the library up once, then reads what it holds.
    void setUpLibrary(const std::function<void(ZQ_Presets::Database::Impl&)>& change = {})
    {
        ZQ_PresetManagerImpl manager;
        startLogCapture();
        std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
        log = capturedLog();
        ZQ_Presets::Database::Impl& impl = database->getImpl();
        if (change) change(impl);
        names.clear();
        for (const auto& item : impl.getSavedSearches()->getItems())
            names.push_back(item->name);
        installed.clear();
        if (impl.getConnection().tableExists("main.installedSearches"))
        {
            ZQ_Sqlite::Statement rows(impl.getConnection(), "SELECT id FROM main.installedSearches;");
            while (rows.step() == SQLITE_ROW)
                installed.push_back(rows.getText(0));
        }
    }

    std::string log;
    std::vector<std::string> names, installed;
};

const char* const threeSearches = R"({"predefinedSearches": [
    {"id": "b", "name": "Basses", "search": "#Bass"},
    {"id": "t", "name": "Tape", "search": "warm #Echo:Tape"},
    {"id": "n", "name": "", "search": "name:Pad*"}]})";

TEST_F(InstalledSearches, WithoutAFileNothingIsAdded)
{
    setUpLibrary();
    EXPECT_NE(log.find("No file @ '" + searchesFile().string() + "' - Predefined Searches are not created."),
              std::string::npos)
        << log;
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(installed.empty());
}

TEST_F(InstalledSearches, EachPredefinedSearchArrivesOnce)
{
    writeSearches(threeSearches);
    setUpLibrary(
        [](ZQ_Presets::Database::Impl& impl)
        {
            const ZQ_Presets::SearchItem& basses = *impl.getSavedSearches()->getItems()[1];
            EXPECT_EQ(basses.name, "Basses");
            EXPECT_EQ(basses.userInput, "#Bass");
            EXPECT_EQ(basses.query.searchString, "");
            EXPECT_EQ(basses.query.tagsIncluded, impl.getTagDescription().findTagIDs("Bass"));
        });
    EXPECT_EQ(names, (std::vector<std::string>{"", "Basses", "Tape"}));
    EXPECT_EQ(installed, (std::vector<std::string>{"b", "t", "n"}));
    EXPECT_NE(log.find("Creating Saved Search: 't'-'Tape'-'warm #Echo:Tape'"), std::string::npos) << log;

    // The user deletes one; the same file again brings nothing back.
    setUpLibrary([](ZQ_Presets::Database::Impl& impl)
                 { impl.getSavedSearches()->deleteItemRow(impl.getSavedSearches()->getItems()[1]->ID); });
    forgetTagsDatabase();
    setUpLibrary();
    EXPECT_EQ(names, (std::vector<std::string>{"", "Tape"}));
    EXPECT_EQ(installed.size(), 3u);

    // A later file with a new id adds only that one.
    writeSearches(R"({"predefinedSearches": [{"id": "b", "name": "Basses", "search": "#Bass"},
        {"id": "k", "name": "Keys", "search": "#Keys"}]})");
    forgetTagsDatabase();
    setUpLibrary();
    EXPECT_EQ(names, (std::vector<std::string>{"", "Keys", "Tape"}));
    EXPECT_EQ(installed, (std::vector<std::string>{"b", "t", "n", "k"}));
}

TEST_F(InstalledSearches, TheProductsSearchesInstallOnce)
{
    const fs::path data = fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "data/ZOF2.data/Scripts";
    fs::copy_file(data / "ZOF2_PredefinedSearches.json", searchesFile());
    setUpLibrary();
    const std::vector<std::string> first = names;
    EXPECT_GE(first.size(), 3u);
    EXPECT_EQ(installed.size(), first.size());
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    setUpLibrary();
    EXPECT_EQ(names, first);
    EXPECT_EQ(installed.size(), first.size());
}
} // namespace
