#include "content/ZQ_InstallJob.h"

#include "content/ZQ_ContentFolders.h"
#include "content/ZQ_FileArchive.h"
#include "content/ZQ_InstallPlan.h"
#include "content/ZQ_InstallReceipt.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_SoundsetConfig.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_ThreadName.h"
#include "platform/ZQ_Dialog.h"

#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive
{
namespace
{
int64_t nowInSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A configuration value of the given type, the fallback when the key is missing; another type throws
// boost::bad_any_cast.
template <typename Value> Value configValue(const Reader& reader, const char* key, Value fallback)
{
    const boost::any value = reader.getUserData(key);
    return value.empty() ? fallback : boost::any_cast<Value>(value);
}

// A receipt that cannot be read counts as none: the install then compares every file and writes a new
// receipt, where giving up would keep the soundset from ever installing again.
ReceiptWindow previousInstall(const ProductIdentity& product, const std::string& title)
{
    try
    {
        const std::optional<nlohmann::json> receipt =
            loadReceipt(product.makerWord, product.folderName, title);
        if (receipt) return receiptWindow(*receipt);
    }
    catch (const nlohmann::json::exception& error)
    {
        logMessage("ERROR: install receipt of '{}' unreadable, installing as if there were none - {}", title,
                   error.what());
    }
    return {};
}

// The job's end for a failure: the completion's box and the last line of the job say what failed.
void reportFailure(InstallThreadContext& job, Progress& progress, const std::string& text)
{
    logMessage("{}", text);
    job.recordError(text);
    progress.addMessage(fmt::format("soundset installation failed: {}", text));
}

struct ArchivePlan
{
    Reader* reader;
    std::string title;
    InstallPlan plan;
};

ArchivePlan planArchive(Reader& reader, bool quiet, InstallThreadContext& job)
{
    const boost::any listed = reader.getUserData(ConfigKey::subProduct);
    const auto* found = boost::any_cast<std::vector<std::string>>(&listed);
    if (!found)
        throw std::runtime_error(fmt::format("'{}' not installed: its {} names no {}", reader.getTitle(),
                                             configFileName, ConfigKey::subProduct));
    const std::vector<std::string>& subProducts = *found;
    const std::vector<ContentFolder> mapped =
        mapContentFolders(job.product.makerWord, job.product.folderName, subProducts);
    const bool installNks =
        reader.hasUserData(ConfigKey::installNksContent) ||
        std::any_of(mapped.begin(), mapped.end(),
                    [](const ContentFolder& folder)
                    {
                        boost::system::error_code error;
                        return folder.name == "NKS Presets" && fs::exists(folder.target, error);
                    });
    const std::string title = reader.getTitle();
    return {&reader, title,
            makeInstallPlan(reader, quiet, mapped, previousInstall(job.product, title), job.installedModules,
                            installNks)};
}

std::string errorsText(int count)
{
    return fmt::format("{} error{}", count, count == 1 ? "" : "s");
}

// What the job did, failures first: a file not written is never "installed".
std::string finalMessage(const InstallThreadContext& job, int writeCount, int itemCount, int modifiedCount)
{
    if (job.overwriteMode == kOverwriteStop) return "soundset installation aborted";
    if (job.errorCount > 0)
        return job.writtenCount > 0 ? "soundsets installed with " + errorsText(job.errorCount)
                                    : "soundset installation failed: " + errorsText(job.errorCount);
    if (writeCount > 0) return "soundsets installed";
    if (itemCount == 0 && modifiedCount == 0) return "could not install soundset";
    return "soundset already installed";
}

bool runInstall(const std::vector<std::unique_ptr<Reader>>& readers, bool quiet, Progress& progress,
                InstallThreadContext& job, const InstallDoneCallback& done)
{
    progress.addMessage("preparing installation");
    std::vector<ArchivePlan> plans;
    int modifiedCount = 0, itemCount = 0, writeCount = 0;
    for (const auto& reader : readers)
    {
        plans.push_back(planArchive(*reader, quiet, job));
        for (const std::string& refusal : plans.back().plan.refusals)
            job.recordError(refusal);
        modifiedCount += plans.back().plan.modifiedCount;
        itemCount += int(plans.back().plan.items.size());
        writeCount += plans.back().plan.writeCount;
        job.archiveNames.push_back(plans.back().title);
    }
    if (modifiedCount > 0)
    {
        job.modifiedFound = true;
        if (job.overwriteMode == kOverwriteAsk &&
            !job.runOnGuiThread([&job, modifiedCount, itemCount]
                                { askOverwrite(job, modifiedCount, itemCount); }))
            takeOverwriteAnswer(job, "", modifiedCount, itemCount); // the editor went away: as "Stop"
        if (job.overwriteMode == kOverwriteStop) return false;
    }

    const std::optional<fs::path> backups =
        SFindDirectory(ZQ_FolderKind::Backups, 1, job.product.makerWord, job.product.folderName,
                       job.product.productName, ZQ_FolderMode::Create);
    progress.setTotal(int(plans.size()));
    int index = 0;
    for (ArchivePlan& archive : plans)
    {
        const int64_t started = nowInSeconds();
        progress.setCurrent(++index);
        progress.addMessage(fmt::format("installing '{}'", archive.title));
        std::optional<fs::path> backupFolder;
        if (backups && job.overwriteMode == kOverwriteReplace && modifiedCount > 0)
            backupFolder = createBackupFolder(*backups, "install", archive.title);
        const int errorsBefore = job.errorCount;
        executeInstallPlan(archive.plan, backupFolder, *archive.reader, job.overwriteMode, quiet, job,
                           progress);
        const int64_t finished = nowInSeconds();
        const int revision = configValue<int>(*archive.reader, ConfigKey::revision, 0);
        const unsigned minVersion = configValue<unsigned>(*archive.reader, ConfigKey::minProductVersion, 0);
        writeReceipt(job.product.makerWord, job.product.folderName, job.product.productName, int(minVersion),
                     archive.title, revision, started, finished);
        const int failed = job.errorCount - errorsBefore;
        progress.addMessage(failed == 0 ? fmt::format("'{}' installed", archive.title)
                                        : fmt::format("'{}' installed with {}", archive.title, errorsText(failed)));
    }
    progress.setTotal(0);
    progress.setCurrent(0);
    if (done) done(&job, &progress);
    progress.addMessage(finalMessage(job, writeCount, itemCount, modifiedCount));
    return true;
}
} // namespace

std::thread startInstallThread(std::vector<fs::path> paths, std::shared_ptr<Progress> progress,
                               std::shared_ptr<InstallThreadContext> job, InstallDoneCallback done)
{
    return std::thread([paths = std::move(paths), progress = std::move(progress), job = std::move(job),
                        done = std::move(done)] { installArchives(paths, true, progress, job, done); });
}

void installArchives(const std::vector<fs::path>& paths, bool quiet,
                     const std::shared_ptr<Progress>& progress,
                     const std::shared_ptr<InstallThreadContext>& job, const InstallDoneCallback& done)
{
    std::vector<std::unique_ptr<Reader>> readers;
    for (const fs::path& path : paths)
    {
        std::unique_ptr<Reader> reader = createReader(path);
        const char* failure = !reader ? "ERROR: install failed, archive path '{}' has no reader."
                              : !reader->open(path, 0, [](const fs::path&) { return false; })
                                  ? "ERROR: install failed to load archive at path '{}'."
                                  : nullptr;
        // Without its configuration a soundset says neither what it is nor where it goes.
        const std::string text = failure ? fmt::format(fmt::runtime(failure), path.string())
                                 : reader->configProblem.empty()
                                     ? std::string()
                                     : fmt::format("'{}' not installed: {}", path.filename().string(),
                                                   reader->configProblem);
        if (!text.empty())
        {
            reportFailure(*job, *progress, text);
            job->endJob(*progress);
            return;
        }
        readers.push_back(std::move(reader));
    }
    install(readers, quiet, *progress, *job, done);
}

bool install(const std::vector<std::unique_ptr<Reader>>& readers, bool quiet, Progress& progress,
             InstallThreadContext& job, const InstallDoneCallback& done)
{
    ZQ_STD::setThreadName("com.q-vo.install-soundarchive");
    // The job ends on every way out, exceptions included.
    struct EndOfJob
    {
        InstallThreadContext& job;
        Progress& progress;
        ~EndOfJob() { job.endJob(progress); }
    } endOfJob{job, progress};
    try
    {
        return runInstall(readers, quiet, progress, job, done);
    }
    catch (const std::exception& error)
    {
        reportFailure(job, progress, error.what());
    }
    return false;
}

void askOverwrite(InstallThreadContext& job, int modifiedCount, int itemCount)
{
    takeOverwriteAnswer(job,
                        ZQ_Dialog::ask("Items already exist in the location. Do you want to replace them?",
                                       "Replaced files will loose all user defined edits and tags.",
                                       {"Replace", "Skip", "Stop"}, 2),
                        modifiedCount, itemCount);
}

void takeOverwriteAnswer(InstallThreadContext& job, const std::string& answer, int modifiedCount,
                         int itemCount)
{
    if (answer == "Replace")
    {
        job.overwriteMode = kOverwriteReplace;
        logMessage("installing soundset overwriting {} of {} files.", modifiedCount, itemCount);
    }
    else if (answer == "Skip")
    {
        job.overwriteMode = kOverwriteSkip;
        logMessage("installing soundset skipping {} of {} files, that already exist.", modifiedCount,
                   itemCount);
    }
    else
    {
        job.overwriteMode = kOverwriteStop;
        logMessage("installing soundset aborted by user. {} of {} files already exist.", modifiedCount,
                   itemCount);
    }
}
} // namespace ZQ_FileArchive
