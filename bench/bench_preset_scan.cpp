// A full scan of a generated library (meta blocks with author, bank and three tags, nested folders) into
// a fresh preset database; presets per second. Arguments: the number of presets and the bytes of state
// each file holds beyond its meta block.
#include "presets/database/PresetLibrary.h"

#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetManagerImpl.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace
{
namespace fs = boost::filesystem;
struct ScanFolder
{
    fs::path root = fs::temp_directory_path() / fs::unique_path("zq-bench-scan-%%%%-%%%%");
    ScanFolder(int presetCount, size_t stateBytes)
    {
        fs::create_directories(root / "Scripts");
        fs::ofstream(root / "Scripts/ZOF2_Presets.tags")
            << "Favourites: 9\n\nCategories:\n'Echo:Tape, Digital'\n\nCharacter:\n'Dark, Bright'\n";
        fs::ofstream(root / "Scripts/ZOF2.nksmap") << "FX\nNKSVersion=1.5\nType, 'Delay', ''\n";
        preset_library::writeLibrary(root / "Presets", presetCount, stateBytes);
    }
    ~ScanFolder()
    {
        boost::system::error_code error;
        fs::remove_all(root, error);
    }
};

void BM_ScanLibrary(benchmark::State& state)
{
    const int presetCount = int(state.range(0));
    static std::map<std::pair<int, size_t>, std::unique_ptr<ScanFolder>> folders;
    std::unique_ptr<ScanFolder>& made = folders[{presetCount, size_t(state.range(1))}];
    if (!made) made = std::make_unique<ScanFolder>(presetCount, size_t(state.range(1)));
    const ScanFolder& folder = *made;
    const fs::path database = folder.root / "ZOF2_Presets.presetsdb";
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(database.string() + suffix);
        state.ResumeTiming();
        ZQ_PresetManagerImpl manager;
        std::shared_ptr<ZQ_Presets::Database> opened = manager.openDatabase(database);
        opened->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), folder.root / "Presets");
        manager.setupDatabase(opened, folder.root / "Scripts/ZOF2_Presets.tags",
                              folder.root / "Scripts/ZOF2.nksmap", false, false, false);
        ZQ_Presets::Database::Impl& impl = opened->getImpl();
        while (impl.isScanning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (opened->queryCount("SELECT count(*) FROM presets;") != uint32_t(presetCount))
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * presetCount);
}
BENCHMARK(BM_ScanLibrary)
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({20000, 5000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
