/*
 * Holds the steps that the pack and unpack workers run around their own work. A worker body runs
 * inside a thread wrapper, walks its pairs one by one, settles a conflict with an existing
 * destination, writes to a temporary neighbour and then swaps it in. The overwrite mode in the
 * context is shared by the pairs of a job, so the first answer also settles later conflicts. File
 * system calls here mostly report through error codes or logged failures, so that one bad pair
 * does not end the walk.
 */
#include "content/jobs/ZQ_SoundsetJob.h"

#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_ThreadContext.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "platform/ZQ_Dialog.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive
{
bool keepEverything(const fs::path&)
{
    return false;
}

fs::path withoutTrailingSeparator(const fs::path& path)
{
    std::string text = path.string();
    // "/sets/Bright/" becomes "/sets/Bright"; with the separator left on, filename() and
    // parent_path() would not give the folder's name and its parent.
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

bool forEachPair(const JobPairs& pairs, Progress& progress, const char* job,
                 const std::function<bool(const fs::path&, const fs::path&)>& step)
{
    progress.setTotal(int(pairs.size()));
    bool result = true;
    for (size_t k = 0; k < pairs.size(); ++k)
    {
        progress.setCurrent(int(k + 1));
        const auto& [source, destination] = pairs[k];
        try
        {
            // step stands left of the && so that it still runs after an earlier pair failed;
            // swapped, the first failure would skip the remaining pairs.
            result = step(source, destination) && result;
        }
        catch (const std::exception& failure)
        {
            logMessage("ERROR: {} failed, '{}' - {}.", job, source.string(), failure.what());
            result = false;
        }
    }
    return result;
}

bool ensureDestinationDirectory(const fs::path& folder)
{
    try
    {
        boost::system::error_code error;
        // create_directories throws on failure, while is_directory answers false when a plain file
        // has the name.
        if (!fs::exists(folder, error)) fs::create_directories(folder);
        return fs::is_directory(folder);
    }
    catch (const fs::filesystem_error& failure)
    {
        logMessage("Error: exception for desintation dir {} - {}", folder.string(), failure.what());
        return false;
    }
}

void askReplaceOrSkip(PackThreadContext& context, const fs::path& destination)
{
    const std::string answer =
        ZQ_Dialog::ask(fmt::format("'{}' already exist in the location.", destination.string()),
                       "What to do?", {"Replace", "Skip"}, 2);
    context.overwriteMode = answer == "Replace" ? kOverwriteReplace : kOverwriteSkip;
}

bool keepsExistingDestination(PackThreadContext& context, const fs::path& destination)
{
    // Unanswered (the editor went away): kept, as after any answer but "Replace".
    if (context.overwriteMode == kOverwriteAsk &&
        !context.runOnGuiThread([&context, destination] { askReplaceOrSkip(context, destination); }))
        context.overwriteMode = kOverwriteSkip;
    return context.overwriteMode == kOverwriteSkip;
}

std::optional<fs::path> temporaryBeside(const fs::path& target)
{
    boost::system::error_code error;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        fs::path temporary = target;
        // += extends the file name instead of adding a path element: "Bright" becomes something
        // like "Bright.1a2b-3c4d-5e6f.tmp" in the same folder.
        temporary += fs::unique_path(".%%%%-%%%%-%%%%.tmp", error);
        // symlink_status looks at the link itself, so a link that points nowhere also counts as a
        // taken name.
        if (!error && !fs::exists(fs::symlink_status(temporary, error))) return temporary;
    }
    logMessage("ERROR: no free temporary name beside '{}'.", target.string());
    return std::nullopt;
}

bool replaceWithTemporary(const fs::path& temporary, const fs::path& target)
{
    boost::system::error_code error;
    // The old target has to go first, since a rename does not replace a folder that has content.
    if (fs::exists(fs::symlink_status(target, error)) && !ZQ_FilesystemSupport::moveToRecycleBin(target))
    {
        logMessage("ERROR: could not move '{}' to the recycle bin, it is kept.", target.string());
        removeTemporary(temporary);
        return false;
    }
    fs::rename(temporary, target, error);
    if (!error) return true;
    // The old target is in the recycle bin by now: the new content stays where it is rather than lost.
    logMessage("ERROR: could not move '{}' to '{}' - {}.", temporary.string(), target.string(),
               error.message());
    return false;
}

void removeTemporary(const fs::path& temporary)
{
    boost::system::error_code error;
    // Takes a file as well as a folder tree; the error code form keeps a failed removal from
    // throwing.
    fs::remove_all(temporary, error);
}

JobEnd::~JobEnd()
{
    context.endJob(progress);
}

std::thread startJobThread(std::shared_ptr<Progress> progress, std::shared_ptr<ThreadContext> context,
                           std::function<void()> body)
{
    // An exception leaving a thread's function would call std::terminate, so both handlers log it
    // and end the job instead.
    return std::thread(
        [progress = std::move(progress), context = std::move(context), body = std::move(body)]
        {
            try
            {
                body();
            }
            catch (const std::exception& failure)
            {
                logMessage("ERROR: soundset job ended by an exception - {}", failure.what());
                context->endJob(*progress);
            }
            catch (...)
            {
                logMessage("ERROR: soundset job ended by an unknown exception");
                context->endJob(*progress);
            }
        });
}
} // namespace ZQ_FileArchive
