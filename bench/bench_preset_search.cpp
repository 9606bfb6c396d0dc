// A one-word search with one feature tag over a library of 100,000 presets: the count and the select that a
// search folder runs, in the plain form (argument 0) and the indexed form (argument 1).
#include "presets/database/SearchModelFixture.h"

#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_SearchItem.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <random>
#include <string>

namespace
{
constexpr int64_t presetCount = 100000;

const char* const presetSchema =
    "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT "
    "NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);CREATE TABLE "
    "main.tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL);CREATE UNIQUE INDEX idi ON "
    "presets(presetID);CREATE INDEX idb ON presets(bank);CREATE INDEX idx ON presets(name, format, "
    "path);CREATE INDEX idp ON tagMap(presetID);CREATE INDEX idt ON tagMap(tagID);";

// Made-up words of two or three syllables: about 1,700 different ones, so that a word is found in a few
// percent of the presets, as in a real library.
const std::array<const char*, 20> syllables = {"ka",  "lo",  "mi",  "nu",  "ra",  "te",  "vo",
                                               "shi", "pa",  "den", "gor", "ul",  "tri", "ex",
                                               "am",  "bel", "cor", "dax", "fen", "hul"};

struct Library
{
    ZQ_Sqlite::Connection connection = ZQ_Sqlite::Connection::open(":memory:");
    std::unique_ptr<ZQ_Tags::Description> model = search_fixture::makeModel();

    Library()
    {
        sqlite3_exec(connection.handle(), presetSchema, nullptr, nullptr, nullptr);
        ZQ_Presets::createPresetTextIndex(connection);
        sqlite3_exec(connection.handle(), "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
        ZQ_Sqlite::Statement preset(connection, "INSERT INTO main.presets VALUES(?,?,1,?,0,?,?,?,?);");
        ZQ_Sqlite::Statement mark(connection, "INSERT INTO main.tagMap VALUES(?,?);");
        std::mt19937 random(7);
        const auto word = [&]
        {
            std::string text;
            for (int n = 2 + int(random() % 2); n > 0; --n)
                text += syllables[random() % syllables.size()];
            text[0] = char(text[0] - 'a' + 'A');
            return text;
        };
        const std::array<int64_t, 12> tagIDs = {20000, 20001, 20002, 30000, 30001, 40000,
                                                40001, 40002, 40003, 50000, 50001, 50002};
        for (int64_t id = 0; id < presetCount; ++id)
        {
            preset.bind(1, id);
            preset.bind(2, word() + " " + word() + " " + std::to_string(id % 100));
            preset.bind(3, "\\Local\\Factory\\" + word());
            preset.bind(4, "Author " + word());
            preset.bind(5, "A " + word() + " delay with " + word() + " repeats and " + word() + " tails.");
            preset.bind(6, word());
            preset.bind(7, "Bank " + word());
            preset.step();
            preset.reset();
            const size_t first = random() % tagIDs.size();
            for (size_t n = 0; n < 3; ++n) // three different tags
            {
                mark.bind(1, id);
                mark.bind(2, tagIDs[(first + 5 * n) % tagIDs.size()]);
                mark.step();
                mark.reset();
            }
        }
        sqlite3_exec(connection.handle(), "END TRANSACTION;", nullptr, nullptr, nullptr);
        // As the scan leaves a library: with the statistics of the tag index.
        sqlite3_exec(connection.handle(), "ANALYZE idt;", nullptr, nullptr, nullptr);
    }

    static Library& shared()
    {
        static Library library;
        return library;
    }
};

ZQ_Presets::SearchQuery oneWordOneTag(const Library& library)
{
    ZQ_Presets::SearchItem item;
    item.setFromUserInput("dentri #Mono", {}, {}, *library.model);
    return item.query;
}
} // namespace

static void BM_SearchCount(benchmark::State& state)
{
    Library& library = Library::shared();
    const ZQ_Sqlite::BoundQuery count =
        oneWordOneTag(library).buildCountSql(*library.model, std::nullopt, std::string("\\"), false,
                                             ZQ_Presets::SearchStatementForm(state.range(0)));
    int64_t found = 0;
    for (auto _ : state)
    {
        ZQ_Sqlite::Statement statement = count.prepare(library.connection);
        statement.step();
        found = statement.getInt64(0);
    }
    state.counters["presets found"] = double(found);
}
BENCHMARK(BM_SearchCount)
    ->Arg(ZQ_Presets::kPlainForm)
    ->Arg(ZQ_Presets::kIndexedForm)
    ->Unit(benchmark::kMillisecond);

static void BM_SearchSelect(benchmark::State& state)
{
    Library& library = Library::shared();
    const ZQ_Sqlite::BoundQuery select =
        oneWordOneTag(library).buildSelectSql(*library.model, std::nullopt, std::string("\\"), false,
                                              ZQ_Presets::SearchStatementForm(state.range(0)));
    int64_t rows = 0;
    for (auto _ : state)
    {
        ZQ_Sqlite::Statement statement = select.prepare(library.connection);
        for (rows = 0; statement.step() == SQLITE_ROW; ++rows)
            benchmark::DoNotOptimize(statement.getText(1));
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SearchSelect)
    ->Arg(ZQ_Presets::kPlainForm)
    ->Arg(ZQ_Presets::kIndexedForm)
    ->Unit(benchmark::kMillisecond);
