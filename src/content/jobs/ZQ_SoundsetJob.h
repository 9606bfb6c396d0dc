#pragma once
// What the soundset workers share: the destination folder, the question when a destination already
// exists, the temporary beside a destination through which a finished result replaces what stood there,
// the walk over the job's pairs, and the end of a job however its worker leaves.
#include <boost/filesystem/path.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ZQ_FileArchive
{
class Progress;
class ThreadContext;
class PackThreadContext;

// (source, destination) of each package a job handles
using JobPairs = std::vector<std::pair<boost::filesystem::path, boost::filesystem::path>>;

// The skip predicate of readers that list everything.
bool keepEverything(const boost::filesystem::path& path);

// The path less one trailing '/' or '\'.
boost::filesystem::path withoutTrailingSeparator(const boost::filesystem::path& path);

// Runs step on each pair in order, counting them on the progress; true when every step was. A step that
// throws is logged with the job's name and counts as failed.
bool forEachPair(
    const JobPairs& pairs, Progress& progress, const char* job,
    const std::function<bool(const boost::filesystem::path&, const boost::filesystem::path&)>& step);

// Creates the folder with its missing parents unless it exists; whether a folder stands there then.
bool ensureDestinationDirectory(const boost::filesystem::path& folder);

// GUI thread: asks whether the existing destination is replaced or kept; the answer is the job's mode
// for every later conflict.
void askReplaceOrSkip(PackThreadContext& context, const boost::filesystem::path& destination);

// Worker side, for a destination that exists: whether it is kept (mode Skip), asking first while the
// mode is Ask; a question left unanswered keeps it.
bool keepsExistingDestination(PackThreadContext& context, const boost::filesystem::path& destination);

// A free path in the target's folder, so that one rename puts it in the target's place; none (logged)
// when no name is free.
std::optional<boost::filesystem::path> temporaryBeside(const boost::filesystem::path& target);

// Puts the finished temporary in the target's place; what stood there goes to the recycle bin first.
// When that fails the temporary is removed and the target stays as it was; when the last rename fails,
// the temporary stays where it is (logged), so the new content is not lost either.
bool replaceWithTemporary(const boost::filesystem::path& temporary, const boost::filesystem::path& target);

// Removes a temporary whose job step failed.
void removeTemporary(const boost::filesystem::path& temporary);

// The completion step of a worker: the progress finished, then the context Finished, when the guard
// goes out of scope (also by an exception).
class JobEnd
{
  public:
    JobEnd(Progress& progress, ThreadContext& context) : progress(progress), context(context) {}
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;
    ~JobEnd();

  private:
    Progress& progress;
    ThreadContext& context;
};

// Starts the worker thread of a job. The thread shares the progress and the context; an exception that
// leaves body is logged and ends the job, so the host never sees it.
std::thread startJobThread(std::shared_ptr<Progress> progress, std::shared_ptr<ThreadContext> context,
                           std::function<void()> body);
} // namespace ZQ_FileArchive
