#pragma once
// What installing one soundset archive does, planned before anything is touched: where each entry
// goes, which destinations exist and which of those the user changed; then the plan carried out, with
// changed files kept in a backup folder.
#include "content/ZQ_ContentFolders.h"
#include "content/ZQ_FileArchiveReader.h"
#include "content/ZQ_InstallReceipt.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ZQ_FileArchive
{
class InstallThreadContext;
class Progress;

struct InstallItem
{
    boost::filesystem::path source;   // the archive entry
    boost::filesystem::path target;   // the mapped content folder
    boost::filesystem::path relative; // below target
    bool isDirectory = false;
    bool exists = false;
    bool identical = false;
};

struct InstallPlan
{
    int modifiedCount = 0; // existing files whose content differs from the archive's
    int writeCount = 0;    // new files plus modified ones
    std::vector<InstallItem> items;
    std::vector<std::string> refusals; // why entries that would install cannot, one text each
};

// The target folder and the path below it of one entry, or nothing when it installs nowhere.
std::optional<std::pair<boost::filesystem::path, boost::filesystem::path>>
mapEntryPath(const std::vector<ContentFolder>& mapped, const boost::filesystem::path& entryPath,
             const std::vector<std::string>& subProducts, bool installNksContent);

// One item per entry that installs, in entry order; names the folders under "Modules" in
// installedModules. An entry whose path would leave its folder, or whose destination the file system
// refuses (a name or path too long), is logged, listed in the refusals and never installed.
InstallPlan makeInstallPlan(Reader& reader, bool quiet, const std::vector<ContentFolder>& mapped,
                            ReceiptWindow window, std::set<std::string>& installedModules,
                            bool installNksContent);

// Failed folder creations and writes are counted in the context and the rest goes on, files written
// too; an existing file is only ever replaced once its new content is whole. File-system errors of
// moves throw.
void executeInstallPlan(const InstallPlan& plan, const std::optional<boost::filesystem::path>& backupFolder,
                        Reader& reader, int overwriteMode, bool quiet, InstallThreadContext& context,
                        Progress& progress);

// Backups / "Y<year>M<month>D<day>h<hour>m<minute>s<second>-<kind>-<title>" (numbered when taken), made;
// none when it cannot be made.
std::optional<boost::filesystem::path> createBackupFolder(const boost::filesystem::path& backups,
                                                          const std::string& kind, const std::string& title);
} // namespace ZQ_FileArchive
