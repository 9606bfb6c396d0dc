// The preset database's share of an idle editor tick: the timer callback of a database file that is set
// up and ready, nothing changing, as the holder of the lock (argument 0) and as a second instance that
// follows the holder through the file (argument 1).
#include "support/BuildPaths.h"

#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetManagerImpl.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <memory>
#include <unistd.h>

namespace
{
namespace fs = boost::filesystem;

// A library folder with the product's tags text and NKS mapping, removed at the end.
struct LibraryFolder
{
    fs::path folder = fs::temp_directory_path() / fs::unique_path("zq-dbtick-%%%%-%%%%");
    fs::path tagsText = folder / "ZOF2_Presets.tags";
    fs::path nksMapping = folder / "ZOF2.nksmap";

    LibraryFolder()
    {
        fs::create_directories(folder);
        const fs::path scripts = fs::path(zqSourceDataDir()) / "Scripts";
        fs::copy_file(scripts / "ZOF2_Presets.tags", tagsText);
        fs::copy_file(scripts / "ZOF2.nksmap", nksMapping);
    }
    ~LibraryFolder() { fs::remove_all(folder); }

    std::shared_ptr<ZQ_Presets::Database> open(ZQ_PresetManagerImpl& manager) const
    {
        std::shared_ptr<ZQ_Presets::Database> database =
            manager.openDatabase(folder / "ZOF2_Presets.presetsdb");
        manager.setupDatabase(database, tagsText, nksMapping, false, false, false);
        return database;
    }
};

// Ticks until the state is delivered and the first set-up's scan has ended.
bool settle(ZQ_Presets::Database::Impl& impl)
{
    for (int tick = 0; tick < 2000; ++tick)
    {
        impl.timerCallback();
        if (!impl.isScanning() && impl.getReportedState() == impl.getState()) return true;
        usleep(1000);
    }
    return false;
}
} // namespace

static void BM_DatabaseTick(benchmark::State& state)
{
    const LibraryFolder library;
    ZQ_PresetManagerImpl holderManager;
    std::shared_ptr<ZQ_Presets::Database> holder = library.open(holderManager);
    ZQ_PresetManagerImpl followerManager;
    std::shared_ptr<ZQ_Presets::Database> follower =
        state.range(0) == 1 ? library.open(followerManager) : nullptr;
    ZQ_Presets::Database::Impl& impl = (follower ? follower : holder)->getImpl();
    if (!settle(holder->getImpl()) || !settle(impl)) state.SkipWithError("the database did not become ready");
    for (auto _ : state)
        benchmark::DoNotOptimize(impl.timerCallback());
}
BENCHMARK(BM_DatabaseTick)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
