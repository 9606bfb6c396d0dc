// A one-word search with one feature tag over a library of 100,000 presets: the count and the select that a
// search folder runs, in the plain form (argument 0) and the indexed form (argument 1), after a check
// that both forms find the same rows in the same order.
#include "presets/database/SearchLibrary.h"
#include "presets/database/SearchModelFixture.h"

#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_SearchItem.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int64_t presetCount = 100000;

struct Library
{
    ZQ_Sqlite::Connection connection = ZQ_Sqlite::Connection::open(":memory:");
    std::unique_ptr<ZQ_Tags::Description> model = search_fixture::makeModel();

    Library() { search_library::fill(connection, presetCount); }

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

using Row = std::tuple<int64_t, std::string, std::string, int64_t, std::optional<int64_t>>;

// The select's rows in its order, and the count, of one form.
std::pair<std::vector<Row>, int64_t> found(Library& library, ZQ_Presets::SearchStatementForm form)
{
    const ZQ_Presets::SearchQuery query = oneWordOneTag(library);
    ZQ_Sqlite::Statement select =
        query.buildSelectSql(*library.model, std::nullopt, std::string("\\"), false, form)
            .prepare(library.connection);
    std::vector<Row> rows;
    while (select.step() == SQLITE_ROW)
        rows.emplace_back(select.getInt64(0), select.getText(1), select.getText(2), select.getInt64(3),
                          select.isNull(4) ? std::nullopt : std::optional<int64_t>(select.getInt64(4)));
    ZQ_Sqlite::Statement count =
        query.buildCountSql(*library.model, std::nullopt, std::string("\\"), false, form)
            .prepare(library.connection);
    count.step();
    return {rows, count.getInt64(0)};
}

// The indexed statements must find what the plain ones find, in the same order.
bool formsAgree(Library& library)
{
    static const bool agree =
        found(library, ZQ_Presets::kIndexedForm) == found(library, ZQ_Presets::kPlainForm);
    return agree;
}
} // namespace

static void BM_SearchCount(benchmark::State& state)
{
    Library& library = Library::shared();
    if (!formsAgree(library)) state.SkipWithError("the indexed form finds other presets than the plain one");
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
    if (!formsAgree(library)) state.SkipWithError("the indexed form finds other presets than the plain one");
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
