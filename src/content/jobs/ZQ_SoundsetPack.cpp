/*
 * Packs each source package into one archive, entry by entry, through a reader for the source and
 * a writer for the wanted kind. The threaded route verifies all sources first and goes on to the
 * packing only when they passed. Each pair is then prepared, written to a temporary file and put
 * in place. Errors inside the entry loop travel as exceptions up to the function that owns the
 * writer, which turns them into a reason; from there on, success is a plain bool. The read files
 * must outlive the writer's use of them, which fixes the order of closing and releasing.
 */
#include "content/jobs/ZQ_SoundsetPack.h"

#include "content/ZQ_FileArchive.h"
#include "content/ZQ_SharedProgress.h"
#include "content/jobs/ZQ_SoundsetJob.h"
#include "content/jobs/ZQ_SoundsetVerify.h"
#include "content/jobs/ZQ_VerifyThreadContext.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_ThreadName.h"

#include <boost/filesystem/operations.hpp>

#include <stdexcept>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive
{
namespace
{
// The writer keeps no copy of what it is given: read files stay alive until it wrote them out.
constexpr size_t pendingLimit = 100;

// Hidden files and folders (".DS_Store", ".git") do not go into an archive.
bool isHidden(const fs::path& entryPath)
{
    // A single element is enough: "Presets/.git/config" is hidden because of its middle one. The
    // entry's path is tested, not the path of the source.
    for (const fs::path& element : entryPath)
        if (element.native().starts_with('.')) return true;
    return false;
}

// The reason is logged here and thrown as well; writeArchive catches it and hands it to packPair.
// As the function never returns, callers may use the checked value right after the call.
template <typename... Args> [[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args)
{
    const std::string reason = fmt::format(format, std::forward<Args>(args)...);
    logMessage("Error: {}", reason);
    throw std::runtime_error(reason);
}

// Adds every entry that is not hidden to the open writer; throws at the first one that fails. pending
// holds the read files until the writer has written them.
void addEntries(Reader& reader, Writer& writer, const fs::path& archive, std::vector<ZQ_FileView>& pending,
                bool quiet, Progress& progress)
{
    const std::vector<Entry>& entries = reader.getEntries();
    // The list is emptied on reaching the limit, so this reservation keeps it from ever
    // reallocating: a view given to the writer keeps its address until clear().
    pending.reserve(pendingLimit);
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const Entry& entry = entries[k];
        if (isHidden(entry.path)) continue;
        if (entry.isFile)
        {
            std::optional<ZQ_FileView> data = reader.readEntry(entry.path);
            if (!data)
                fail("could not get file '{}' in archive '{}'.", entry.path.string(), archive.string());
            // The view moves into the list before the writer gets it, because data itself is gone
            // at the end of this block.
            pending.push_back(std::move(*data));
            if (!writer.addView(entry.path, pending.back(), false))
                fail("could not write file '{}' to archive '{}'.", entry.path.string(), archive.string());
            if (!quiet) logMessage("pack: adding file '{}' to archive.", entry.path.string());
            if (pending.size() == pendingLimit)
            {
                // reopen() has to come before clear(), which releases what the writer may not have
                // written yet. With 250 files this happens after the 100th and the 200th; the last
                // 50 wait for close(). Folders do not count towards the limit.
                if (!writer.reopen()) fail("could not write archive '{}'.", archive.string());
                pending.clear();
            }
        }
        else
        {
            if (!writer.addDirectory(entry.path))
                fail("could not add dir '{}' to archive '{}'.", entry.path.string(), archive.string());
            if (!quiet) logMessage("pack: adding dir '{}' to archive.", entry.path.string());
        }
        // Counts the entries before this one: four entries report 0, 25, 50 and 75. Hidden entries
        // leave the loop pass earlier and report nothing.
        progress.setProgress(100.0f * float(k) / float(entries.size()));
    }
}

// Writes the reader's entries into a new archive at temporary; the reason when that failed.
std::optional<std::string> writeArchive(Reader& reader, std::unique_ptr<Writer> writer,
                                        const fs::path& temporary, const fs::path& archive, bool quiet,
                                        Progress& progress)
{
    // The reason names the final archive, not the temporary file, whose name would mean nothing to
    // the user.
    if (!writer->open(temporary))
        return fmt::format("writer could not create archive at '{}'.", archive.string());
    progress.addMessage(fmt::format("packing '{}'", archive.stem().string()));
    // Declared here and not in addEntries, since the files read after the last reopen() are still
    // needed in close().
    std::vector<ZQ_FileView> pending;
    std::optional<std::string> failure;
    try
    {
        addEntries(reader, *writer, archive, pending, quiet, progress);
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    // The writer is closed after a failed entry too, so that the file is released before the
    // caller removes it.
    const bool closed = writer->close();
    writer.reset(); // a writer that failed to close still reads the pending files when it goes
    // The first reason wins: a failed close is reported only when the entries themselves went
    // through.
    if (!failure && !closed)
        failure = fmt::format("writer could not write archive at '{}'.", archive.string());
    return failure;
}

bool packPair(ArchiveType kind, const fs::path& source, const fs::path& folder, bool quiet,
              Progress& progress, PackThreadContext& context)
{
    std::unique_ptr<Writer> writer = createWriter(kind);
    if (writer == nullptr)
    {
        logMessage("ERROR: pack failed, no writer for archive kind {}.", int(kind));
        return false;
    }
    // A folder keeps its whole name, as a dot in it starts no extension: folder "Bright 1.2" gives
    // "Bright 1.2", while file "Bright.zip" gives "Bright". The writer's extension is then
    // appended, not put in place of anything.
    fs::path archive =
        folder / (getReaderType(source) == ArchiveType::Directory ? source.filename() : source.stem());
    archive += writer->getExtension();
    progress.addMessage(fmt::format("preparing packing '{}'", archive.stem().string()));

    std::unique_ptr<Reader> reader = createReader(source);
    if (reader == nullptr)
    {
        logMessage("ERROR: pack failed, source dir '{}' has not archive format or doesn't exists.",
                   source.string());
        return false;
    }
    boost::system::error_code error;
    if (!fs::is_directory(folder, error))
    {
        logMessage("ERROR: pack failed, destination dir '{}' doesn't exists.", folder.string());
        return false;
    }
    logMessage("packing '{}' into '{}'", source.string(), archive.string());
    if (!reader->open(source, 0, keepEverything))
    {
        logMessage("ERROR: pack failed, could not load source file list for '{}'.", source.string());
        return false;
    }
    const bool replacing = fs::exists(fs::symlink_status(archive, error));
    // Comes after the source was opened, so nobody is asked about a source that cannot be read. An
    // archive that is kept counts as a failed pair, and the whole job then returns false.
    if (replacing && keepsExistingDestination(context, archive))
    {
        logMessage("ERROR: pack failed, destination archive '{}' already exists.", archive.string());
        progress.addMessage(fmt::format("packing '{}' aborted", archive.stem().string()));
        return false;
    }
    if (replacing && !quiet) logMessage("pack: '{}' already exists, will remove.", archive.string());

    const std::optional<fs::path> temporary = temporaryBeside(archive);
    // The writer is handed over and destroyed inside writeArchive, so the temporary file is closed
    // before it is renamed.
    const std::optional<std::string> failure =
        temporary ? writeArchive(*reader, std::move(writer), *temporary, archive, quiet, progress)
                  : fmt::format("writer could not create archive at '{}'.", archive.string());
    // A writer given nothing leaves no file: then there is no archive to put in place either.
    const bool written = !failure && fs::exists(*temporary, error);
    if (failure || (written && !replaceWithTemporary(*temporary, archive)))
    {
        if (failure) logMessage("ERROR: pack failed, {}.", *failure);
        if (temporary) removeTemporary(*temporary);
        progress.addMessage(fmt::format("packing '{}' aborted", archive.stem().string()));
        return false;
    }
    if (!quiet) logMessage("soundset '{}' packed.", archive.string());
    progress.addMessage(fmt::format("soundset '{}' packed", archive.stem().string()));
    return true;
}
} // namespace

std::thread startVerifyThenPackThread(const std::vector<fs::path>& sources,
                                      const std::shared_ptr<Progress>& progress,
                                      const std::shared_ptr<VerifyThreadContext>& context)
{
    // The sources are captured by value, because the thread can outlive the caller's list.
    return startJobThread(progress, context,
                          [sources, progress, context]
                          { verifyThenPack(ArchiveType::Soundset, sources, true, progress, context); });
}

void verifyThenPack(ArchiveType kind, const std::vector<fs::path>& sources, bool quiet,
                    const std::shared_ptr<Progress>& progress,
                    const std::shared_ptr<VerifyThreadContext>& context)
{
    if (verify(sources, quiet, progress, context))
        packSources(kind, sources, std::nullopt, quiet, progress, context);
    else
        context->endJob(*progress);
}

bool packSources(ArchiveType kind, const std::vector<fs::path>& sources,
                 const std::optional<fs::path>& destinationFolder, bool quiet,
                 const std::shared_ptr<Progress>& progress, const std::shared_ptr<PackThreadContext>& context)
{
    // pack() holds the guard that ends the job, and it is not reached from here, so this exit ends
    // the job itself.
    if (destinationFolder && !ensureDestinationDirectory(*destinationFolder))
    {
        context->endJob(*progress);
        return false;
    }
    JobPairs pairs;
    for (const fs::path& given : sources)
    {
        // The separator goes before parent_path() is asked: for "/sets/Bright/" that would be
        // "/sets/Bright" and the archive would land inside its own source; for "/sets/Bright" it
        // is "/sets".
        const fs::path source = withoutTrailingSeparator(given);
        pairs.emplace_back(
            source, withoutTrailingSeparator(destinationFolder ? *destinationFolder : source.parent_path()));
    }
    return pack(kind, pairs, quiet, progress, context);
}

bool pack(ArchiveType kind, const JobPairs& pairs, bool quiet, const std::shared_ptr<Progress>& progress,
          const std::shared_ptr<PackThreadContext>& context)
{
    ZQ_STD::setThreadName("com.q-vo.pack-archive");
    // Lives until the result of the walk is known, so the job is not reported as finished while a
    // pair is still being packed.
    JobEnd end(*progress, *context);
    return forEachPair(pairs, *progress, "pack",
                       [&](const fs::path& source, const fs::path& folder)
                       { return packPair(kind, source, folder, quiet, *progress, *context); });
}
} // namespace ZQ_FileArchive
