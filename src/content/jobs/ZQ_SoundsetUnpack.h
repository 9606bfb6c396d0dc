#pragma once
// Unpacking soundset archives (and every other package a reader opens) into folders beside them, on a
// worker thread that reports through the job's progress and asks on the GUI thread when a folder exists.
#include "content/jobs/ZQ_SoundsetJob.h"

namespace ZQ_FileArchive
{
// Starts the worker that runs unpackArchives, quiet; the caller moves the thread into the context. A
// thread that cannot be started throws std::system_error.
std::thread startUnpackThread(const std::vector<boost::filesystem::path>& sources,
                              const std::optional<boost::filesystem::path>& destinationFolder,
                              const std::shared_ptr<Progress>& progress,
                              const std::shared_ptr<PackThreadContext>& context);

// Each archive unpacks into a folder named like it without its extensions: beside it, or in the
// destination folder when one is given. A destination folder that cannot be made ends the job at once.
bool unpackArchives(const std::vector<boost::filesystem::path>& sources,
                    const std::optional<boost::filesystem::path>& destinationFolder, bool quiet,
                    const std::shared_ptr<Progress>& progress,
                    const std::shared_ptr<PackThreadContext>& context);

// True when every pair (source archive, folder to create) was unpacked without an error. Each archive is
// unpacked into a temporary folder beside its destination, which takes the destination's place once the
// archive is unpacked: an existing folder is replaced only by a whole unpack, never written into. Members
// that would land outside the destination are refused.
bool unpack(const JobPairs& pairs, bool quiet, const std::shared_ptr<Progress>& progress,
            const std::shared_ptr<PackThreadContext>& context);
} // namespace ZQ_FileArchive
