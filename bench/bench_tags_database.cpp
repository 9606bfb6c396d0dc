// First start's tags database: a ".tags" text of the given number of tags (sub-categories of ten tags
// each, as a product's vocabulary grows) compiled into a new database file, as the editor does before
// its first scan; milliseconds per build, the file's writes to disk included.
#include "presets/database/ZQ_TagsDatabase.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <string>

namespace
{
namespace fs = boost::filesystem;

std::string tagsText(int tagCount)
{
    std::string categories;
    for (int tag = 0; tag < tagCount; ++tag)
    {
        const bool opensGroup = tag % 10 == 0;
        categories += (tag == 0 ? "" : opensGroup ? ",\n" : ", ");
        if (opensGroup) categories += "Group " + std::to_string(tag / 10) + ":";
        categories += "Tag " + std::to_string(tag);
    }
    return "Favourites: 9\n\nCategories:\n'" + categories + "'\n";
}

void BM_BuildTagsDatabase(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("zq-bench-tags-%%%%-%%%%");
    fs::create_directories(folder);
    const fs::path text = folder / "ZOF2_Presets.tags";
    const fs::path mapping = folder / "ZOF2.nksmap";
    fs::ofstream(text, std::ios::binary) << tagsText(int(state.range(0)));
    fs::ofstream(mapping, std::ios::binary) << "FX\nNKSVersion=1.5\nType, 'Delay', ''\n";
    const fs::path database = folder / "ZOF2_Presets.tagsdb";
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove(database);
        state.ResumeTiming();
        if (ZQ_Tags::buildTagDatabase(database, text, mapping) != 1) state.SkipWithError("not built");
    }
    boost::system::error_code error;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_BuildTagsDatabase)->Arg(66)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
