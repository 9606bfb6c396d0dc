#pragma once
// The preset library's side of a soundset install: the database update on the worker once the files
// are in place, and the completion on the GUI thread that reports, releases the database and shows the
// installed presets.
#include "content/ZQ_ThreadContext.h"

#include <boost/filesystem/path.hpp>

#include <memory>
#include <optional>

class ZQ_ViewMan;
namespace ZQ_Presets
{
class Database;
}
namespace ZQ_FileArchive
{
class Progress;
}

// Worker thread: the replaced presets are read again and the new ones added, the progress following.
void updateDatabaseAfterInstall(ZQ_Presets::Database& database, ZQ_FileArchive::InstallThreadContext& job,
                                ZQ_FileArchive::Progress& progress);

// GUI thread: errors and backed-up files are told, the "Presets" list's database is ready again and
// rescanned, the installed modules' preset views hear of it, and the last archive's folder below "User"
// becomes the current folder. The database's failing statement throws.
void installCompletion(ZQ_ViewMan& viewMan, const ZQ_FileArchive::InstallThreadContext& job,
                       const std::optional<boost::filesystem::path>& backups);
