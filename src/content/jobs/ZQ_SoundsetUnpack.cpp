/*
 * Unpacks packages pair by pair so that a destination changes only after every entry of its
 * package was written. Source names are first turned into destination folders; each pair then
 * passes the conflict question, the opening of the reader, the extraction into a temporary folder
 * and the swap. Failed entries are counted rather than thrown, and the count decides between
 * swapping and discarding. The overwrite mode lives in the context, so an answer given for one
 * pair holds for the following ones.
 */
#include "content/jobs/ZQ_SoundsetUnpack.h"

#include "content/ZQ_FileArchive.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_ThreadContext.h"
#include "content/jobs/ZQ_SoundsetJob.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_ThreadName.h"

#include <boost/filesystem/operations.hpp>

#include <set>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive
{
namespace
{
std::string stemOf(const fs::path& path)
{
    return path.stem().string();
}

// The folder's parents and an empty temporary folder beside it, or none.
std::optional<fs::path> makeUnpackFolder(const fs::path& destination)
{
    try
    {
        // A bare relative name has no parent, and create_directories would then be given an empty
        // path.
        if (destination.has_parent_path()) fs::create_directories(destination.parent_path());
        std::optional<fs::path> folder = temporaryBeside(destination);
        if (folder) fs::create_directory(*folder);
        return folder;
    }
    catch (const fs::filesystem_error&)
    {
        return std::nullopt;
    }
}

bool createEntryFolder(const fs::path& source, const fs::path& folder, const fs::path& shown)
{
    try
    {
        // create_directory returns false without throwing when the folder already exists, so a
        // folder listed twice fails its second entry. A missing parent throws and ends in the
        // handler below.
        if (fs::create_directory(folder)) return true;
        logMessage("ERROR: could not create directory {}:{}.", source.string(), shown.string());
    }
    catch (const fs::filesystem_error& failure)
    {
        logMessage("ERROR: could not create directory {}:{} - {}.", source.string(), shown.string(),
                   failure.what());
    }
    return false;
}

// Many zip tools write no folder entries: the folders above an entry are made as it comes, inside the
// unpack folder, and remembered, so that a folder entry listed after the files it holds is no
// duplicate. A folder that cannot be made fails the entry that needs it.
class EntryFolders
{
  public:
    explicit EntryFolders(const fs::path& folder) : folder(folder) {}

    // Works from the top down: for "Presets/Synth/Lead.nksf" it makes "Presets" and then
    // "Presets/Synth" below the unpack folder. The last element is left to the caller, whether it
    // is a file or a folder.
    void makeParents(const fs::path& entryPath)
    {
        fs::path at = folder;
        for (const fs::path& element : entryPath.parent_path())
        {
            at /= element;
            boost::system::error_code error;
            // False without an error means that the folder was there already, so it is not
            // remembered as made here. After an error the deeper levels could not be made either;
            // the entry then fails when it is written.
            if (fs::create_directory(at, error))
                made.insert(at);
            else if (error)
                return;
        }
    }

    // True once for a folder that was made for the entries below it.
    bool takeMadeFolder(const fs::path& target) { return made.erase(target) > 0; }

  private:
    // A reference: the folder passed to the constructor has to outlive this object, as the
    // parameter of extractEntries does.
    const fs::path& folder;
    // Claiming a folder erases it. After "Presets/a" the folder entry "Presets" is accepted once;
    // a second such entry reaches createEntryFolder and fails as a duplicate.
    std::set<fs::path> made;
};

bool copyEntryFile(Reader& reader, const fs::path& source, const fs::path& entryPath, const fs::path& target,
                   const fs::path& shown, bool quiet)
{
    if (!reader.extractEntry(entryPath, target))
    {
        logMessage("ERROR: could not copy file {}:{} to {}.", source.string(), entryPath.string(),
                   shown.string());
        return false;
    }
    if (!quiet) logMessage("unpack: copied archive file {} to {}.", entryPath.string(), shown.string());
    return true;
}

// Writes every entry of the opened reader below folder (messages name them below destination); the
// number of entries that failed.
size_t extractEntries(Reader& reader, const fs::path& source, const fs::path& folder,
                      const fs::path& destination, bool quiet, Progress& progress)
{
    // Failures are counted and the loop goes on, so the log names every member that could not be
    // written and not just the first.
    size_t failed = 0;
    EntryFolders folders(folder);
    const std::vector<Entry>& entries = reader.getEntries();
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const Entry& entry = entries[k];
        // shown is the place the user knows and goes into messages; target lies in the temporary
        // folder and is where the data is written.
        const fs::path shown = destination / entry.path;
        const fs::path target = folder / entry.path;
        // The zip reader refuses such members when it lists them; any other reader's entries are checked
        // here.
        if (!staysInsideFolder(entry.path))
        {
            logMessage("ERROR: unpack refused {}:{} - it would land outside '{}'.", source.string(),
                       entry.path.string(), destination.string());
            ++failed;
        }
        else
        {
            folders.makeParents(entry.path);
            // Needs makeParents to have run, since neither branch makes the folders above its
            // target. takeMadeFolder is asked first, because creating a folder that was already
            // made would count as a failure.
            const bool done =
                entry.isFile ? copyEntryFile(reader, source, entry.path, target, shown, quiet)
                             : folders.takeMadeFolder(target) || createEntryFolder(source, target, shown);
            if (!done) ++failed;
        }
        progress.setProgress(100.0f * float(k) / float(entries.size()));
    }
    return failed;
}

bool unpackPair(const fs::path& source, const fs::path& destination, bool quiet, Progress& progress,
                PackThreadContext& context)
{
    progress.addMessage(fmt::format("preparing unpacking '{}'", stemOf(source)));
    boost::system::error_code error;
    // Taken before anything is written and kept for the log messages below, which differ for a new
    // and an existing destination.
    const bool replacing = fs::exists(fs::symlink_status(destination, error));
    if (replacing && keepsExistingDestination(context, destination))
    {
        progress.addMessage(fmt::format("unpacking '{}' aborted", stemOf(destination)));
        return false;
    }
    std::unique_ptr<Reader> reader = createReader(source);
    if (reader == nullptr)
    {
        logMessage("ERROR: unpack failed, source path '{}' has no reader.", source.string());
        return false;
    }
    if (!reader->open(source, 0, keepEverything))
    {
        logMessage("ERROR: unpack failed, source path '{}' could not be loaded.", source.string());
        return false;
    }
    // Made only after the reader opened the source, so an unreadable archive leaves no temporary
    // folder behind.
    const std::optional<fs::path> folder = makeUnpackFolder(destination);
    if (!folder)
    {
        logMessage("ERROR: unpack failed, can't create destination directories for path {}.",
                   destination.string());
        return false;
    }
    progress.addMessage(fmt::format("unpacking '{}'", stemOf(source)));
    logMessage("unpacking '{}' into '{}'.", source.string(), destination.string());
    // Read before the reader is released, because the entries belong to it; the failure message
    // still needs the number.
    const size_t entryCount = reader->getEntries().size();
    const size_t failed = extractEntries(*reader, source, *folder, destination, quiet, progress);
    reader.reset();

    // Only a whole unpack takes the destination's place; a part of one is no soundset.
    if (failed > 0)
    {
        if (replacing)
            logMessage("ERROR: unpack of '{}' failed, '{}' is kept as it was.", source.string(),
                       destination.string());
        else
            logMessage("ERROR: unpack of '{}' failed, nothing is kept at '{}'.", source.string(),
                       destination.string());
        // One failed member out of 200 is enough to discard the other 199.
        removeTemporary(*folder);
        progress.addMessage(fmt::format("unpacking '{}' failed: {} of {} members could not be written",
                                        stemOf(source), failed, entryCount));
        return false;
    }
    // On failure the temporary folder is not removed here: replaceWithTemporary has either removed
    // it already or left it on purpose, as the only place where the new content is.
    if (replaceWithTemporary(*folder, destination))
    {
        if (!replacing && !quiet) logMessage("unpack: created path '{}'.", destination.string());
        progress.addMessage(fmt::format("soundset '{}' unpacked", stemOf(source)));
        return true;
    }
    progress.addMessage(fmt::format("unpacking '{}' aborted", stemOf(destination)));
    return false;
}
} // namespace

std::thread startUnpackThread(const std::vector<fs::path>& sources,
                              const std::optional<fs::path>& destinationFolder,
                              const std::shared_ptr<Progress>& progress,
                              const std::shared_ptr<PackThreadContext>& context)
{
    // Everything is captured by value, so the thread does not depend on the caller's arguments.
    return startJobThread(progress, context,
                          [sources, destinationFolder, progress, context]
                          { unpackArchives(sources, destinationFolder, true, progress, context); });
}

bool unpackArchives(const std::vector<fs::path>& sources, const std::optional<fs::path>& destinationFolder,
                    bool quiet, const std::shared_ptr<Progress>& progress,
                    const std::shared_ptr<PackThreadContext>& context)
{
    // The guard that ends the job is in unpack(), which this exit does not reach.
    if (destinationFolder && !ensureDestinationDirectory(*destinationFolder))
    {
        context->endJob(*progress);
        return false;
    }
    JobPairs pairs;
    for (const fs::path& source : sources)
    {
        // Bright.qvo-soundset unpacks into Bright; a second extension goes too.
        const fs::path name = fs::path(source).replace_extension();
        // Both branches take off two extensions: "/sets/Bright.v1.zip" goes to "/sets/Bright", or
        // to "/out/Bright" when "/out" is given. Sources that share a name also share the
        // destination, so the second one meets the folder of the first as an existing destination.
        pairs.emplace_back(source, destinationFolder ? *destinationFolder / name.stem()
                                                     : fs::path(name).replace_extension());
    }
    return unpack(pairs, quiet, progress, context);
}

bool unpack(const JobPairs& pairs, bool quiet, const std::shared_ptr<Progress>& progress,
            const std::shared_ptr<PackThreadContext>& context)
{
    ZQ_STD::setThreadName("com.q-vo.unpack-soundarchive");
    // Ends the job once all pairs were tried; a pair that fails does not keep the next from being
    // unpacked.
    JobEnd end(*progress, *context);
    return forEachPair(pairs, *progress, "unpack",
                       [&](const fs::path& source, const fs::path& destination)
                       { return unpackPair(source, destination, quiet, *progress, *context); });
}
} // namespace ZQ_FileArchive
