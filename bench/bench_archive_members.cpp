// A soundset zip of 100,000 small preset members: read every member, unpack the archive, and plan and
// place it into a content folder; members per second. And the check a drag over the editor makes, on
// that zip, on a package folder of 100,000 presets and on a zip of 256 MB: milliseconds.
#include "content/ZQ_ContentFolders.h"
#include "content/ZQ_FileArchive.h"
#include "content/ZQ_FileArchiveReader.h"
#include "content/ZQ_FileArchiveWriter.h"
#include "content/ZQ_InstallPlan.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_ThreadContext.h"
#include "content/jobs/ZQ_SoundsetUnpack.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
namespace fs = boost::filesystem;
constexpr int memberCount = 100000;
constexpr char presetBytes[] = "<?xml version=\"1.0\"?><preset name=\"bench\"/>";

struct MemberArchive
{
    fs::path root = fs::temp_directory_path() / fs::unique_path("zq-bench-members-%%%%-%%%%");
    fs::path archive = root / "Members.qvo-soundset";

    MemberArchive()
    {
        fs::create_directories(root);
        const std::string config = R"({"type": "qvo-soundset", "title": "Members", "sub_product": ["ZOF2"]})";
        const auto writer = ZQ_FileArchive::createWriter(ZQ_FileArchive::ArchiveType::Soundset);
        writer->open(archive);
        writer->addData("config.json", config.data(), config.size(), false);
        for (int k = 0; k < memberCount; ++k)
            writer->addData(fmt::format("Presets/ZOF2/Bank{}/p{}.qmp", k / 1000, k), presetBytes,
                            sizeof presetBytes - 1, false);
        writer->close();
    }
    ~MemberArchive()
    {
        boost::system::error_code error;
        fs::remove_all(root, error);
    }

    std::unique_ptr<ZQ_FileArchive::Reader> open() const
    {
        auto reader = ZQ_FileArchive::createReader(archive);
        reader->open(archive, 0, [](const fs::path&) { return false; });
        return reader;
    }

    // A folder that does not exist yet.
    fs::path freshFolder(const char* name) const
    {
        const fs::path folder = root / name;
        fs::remove_all(folder);
        return folder;
    }
};

const MemberArchive& members()
{
    static const MemberArchive archive;
    return archive;
}

void BM_ReadMembers(benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto reader = members().open();
        size_t bytes = 0;
        for (const ZQ_FileArchive::Entry& entry : reader->getEntries())
            bytes += reader->readEntry(entry.path)->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * memberCount);
}
BENCHMARK(BM_ReadMembers)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times writeInto (folder) → whether it succeeded, each time into a fresh folder.
template <typename Write> void timeWritingMembers(benchmark::State& state, const char* name, Write writeInto)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const fs::path folder = members().freshFolder(name);
        state.ResumeTiming();
        if (!writeInto(folder)) state.SkipWithError("members not written");
    }
    state.SetItemsProcessed(state.iterations() * memberCount);
}

void BM_UnpackMembers(benchmark::State& state)
{
    timeWritingMembers(state, "Unpacked",
                       [](const fs::path& folder)
                       {
                           auto context = std::make_shared<ZQ_FileArchive::PackThreadContext>();
                           context->overwriteMode = ZQ_FileArchive::kOverwriteReplace;
                           return ZQ_FileArchive::unpack({{members().archive, folder}}, true,
                                                         std::make_shared<ZQ_FileArchive::SharedProgress>(),
                                                         context);
                       });
}
BENCHMARK(BM_UnpackMembers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstallMembers(benchmark::State& state)
{
    timeWritingMembers(state, "Installed",
                       [](const fs::path& folder)
                       {
                           const auto reader = members().open();
                           ZQ_FileArchive::ContentFolder presets = ZQ_FileArchive::contentFolders[0];
                           presets.target = folder;
                           presets.subProduct = "ZOF2";
                           std::set<std::string> modules;
                           const ZQ_FileArchive::InstallPlan plan =
                               ZQ_FileArchive::makeInstallPlan(*reader, true, {presets}, {}, modules, false);
                           ZQ_FileArchive::InstallThreadContext context;
                           ZQ_FileArchive::SharedProgress progress;
                           ZQ_FileArchive::executeInstallPlan(plan, std::nullopt, *reader,
                                                              ZQ_FileArchive::kOverwriteReplace, true,
                                                              context, progress);
                           return plan.writeCount == memberCount && context.errorCount == 0;
                       });
}
BENCHMARK(BM_InstallMembers)->Unit(benchmark::kMillisecond)->UseRealTime();

// A package folder: its configuration and 100,000 empty presets.
const fs::path& memberFolder()
{
    static const fs::path folder = []
    {
        const fs::path made = members().root / "Folder";
        fs::create_directories(made);
        fs::ofstream(made / "config.json")
            << R"({"type": "qvo-soundset", "title": "Members", "sub_product": ["ZOF2"]})";
        for (int k = 0; k < memberCount; ++k)
        {
            const fs::path bank = made / fmt::format("Presets/ZOF2/Bank{}", k / 1000);
            if (k % 1000 == 0) fs::create_directories(bank);
            fs::ofstream(bank / fmt::format("p{}.qmp", k));
        }
        return made;
    }();
    return folder;
}

// A zip of 256 MB: its configuration is 256 MB of random bytes, which deflate cannot shrink.
const fs::path& largeConfigArchive()
{
    static const fs::path archive = []
    {
        const fs::path made = members().root / "Large.qvo-soundset";
        std::vector<uint8_t> config(size_t(256) << 20);
        std::mt19937 random(5);
        std::generate(config.begin(), config.end(), [&] { return uint8_t(random()); });
        const auto writer = ZQ_FileArchive::createWriter(ZQ_FileArchive::ArchiveType::Soundset);
        writer->open(made);
        writer->addData("config.json", config.data(), config.size(), false);
        writer->close();
        return made;
    }();
    return archive;
}

// Argument 0: the zip of 100,000 members; 1: the folder of 100,000 presets; 2: the 256 MB zip, whose
// configuration is refused for its size (the title is then the file name).
void BM_CheckPackageOnDragEnter(benchmark::State& state)
{
    const fs::path& package = state.range(0) == 0   ? members().archive
                              : state.range(0) == 1 ? memberFolder()
                                                    : largeConfigArchive();
    const std::string title = state.range(0) == 2 ? "Large.qvo-soundset" : "Members";
    for (auto _ : state)
    {
        const auto reader = ZQ_FileArchive::createReader(package);
        if (!reader->openConfigOnly(package) || reader->getTitle() != title)
            state.SkipWithError("configuration not read");
    }
}
BENCHMARK(BM_CheckPackageOnDragEnter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
