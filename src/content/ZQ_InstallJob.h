#pragma once
// The soundset install job: on its worker thread it plans every archive, asks when files the user
// changed would be replaced (overwrite mode Ask), installs archive by archive with a receipt each, and
// hands the preset files it touched to a done callback.
#include "content/ZQ_FileArchiveReader.h"
#include "content/ZQ_ThreadContext.h"

#include <boost/filesystem/path.hpp>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ZQ_FileArchive
{
class Progress;

// Runs on the worker after the files are in place, before the final message.
using InstallDoneCallback = std::function<void(InstallThreadContext*, Progress*)>;

// The worker running installArchives (quiet) over copies of the arguments; throws std::system_error
// when no thread can be started.
std::thread startInstallThread(std::vector<boost::filesystem::path> paths, std::shared_ptr<Progress> progress,
                               std::shared_ptr<InstallThreadContext> job, InstallDoneCallback done);

// Opens every path; when one has no reader or does not open nothing is installed. Ends the job always.
void installArchives(const std::vector<boost::filesystem::path>& paths, bool quiet,
                     const std::shared_ptr<Progress>& progress,
                     const std::shared_ptr<InstallThreadContext>& job, const InstallDoneCallback& done);

// False when the user stopped it or an exception ended it (logged). Ends the job always.
bool install(const std::vector<std::unique_ptr<Reader>>& readers, bool quiet, Progress& progress,
             InstallThreadContext& job, const InstallDoneCallback& done);

// GUI thread: asks whether to replace the changed files and stores the answer as the overwrite mode.
void askOverwrite(InstallThreadContext& job, int modifiedCount, int itemCount);

// The overwrite mode of the answer ("Replace", "Skip", anything else Stop), logged with the counts.
void takeOverwriteAnswer(InstallThreadContext& job, const std::string& answer, int modifiedCount, int itemCount);
} // namespace ZQ_FileArchive
