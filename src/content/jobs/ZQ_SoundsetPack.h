#pragma once
// Packing soundset folders (or other packages) into archives beside them, after a verify of all of them,
// on a worker thread that reports through the job's progress and asks on the GUI thread when an archive
// exists.
#include "content/ZQ_FileArchiveEntry.h"
#include "content/jobs/ZQ_SoundsetJob.h"

namespace ZQ_FileArchive
{
class VerifyThreadContext;

// Starts the worker that runs verifyThenPack for soundset archives, quiet; the caller moves the thread
// into the context. A thread that cannot be started throws std::system_error.
std::thread startVerifyThenPackThread(const std::vector<boost::filesystem::path>& sources,
                                      const std::shared_ptr<Progress>& progress,
                                      const std::shared_ptr<VerifyThreadContext>& context);

// Verifies the sources and packs them beside themselves only when every one passed; otherwise ends the
// job.
void verifyThenPack(ArchiveType kind, const std::vector<boost::filesystem::path>& sources, bool quiet,
                    const std::shared_ptr<Progress>& progress,
                    const std::shared_ptr<VerifyThreadContext>& context);

// Each source packs into an archive in its own folder, or in the destination folder when one is given.
// A destination folder that cannot be made ends the job at once.
bool packSources(ArchiveType kind, const std::vector<boost::filesystem::path>& sources,
                 const std::optional<boost::filesystem::path>& destinationFolder, bool quiet,
                 const std::shared_ptr<Progress>& progress,
                 const std::shared_ptr<PackThreadContext>& context);

// True when every pair (source, folder receiving the archive) was packed without an error. Entries with
// an element beginning with "." are left out. The archive is written beside its place and takes it only
// when it is whole: an existing archive is never lost to a failed pack.
bool pack(ArchiveType kind, const JobPairs& pairs, bool quiet, const std::shared_ptr<Progress>& progress,
          const std::shared_ptr<PackThreadContext>& context);
} // namespace ZQ_FileArchive
