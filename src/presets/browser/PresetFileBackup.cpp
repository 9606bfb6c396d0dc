#include "presets/browser/ModulePresetList.h"

#include "foundation/ZQ_FilesystemSupport.h"

#include <boost/filesystem/operations.hpp>

#include <array>
#include <cerrno>

void backupPresetFile(const boost::filesystem::path& file)
{
    const std::array<boost::filesystem::path, 3> names{file.string() + ".bak", file.string() + ".bak1",
                                                       file.string() + ".bak2"};
    boost::system::error_code error;
    const boost::filesystem::path* target = nullptr;
    for (const boost::filesystem::path& name : names)
        if (!boost::filesystem::exists(name, error))
        {
            target = &name;
            break;
        }
    if (!target)
    {
        // The oldest backups go where the user can still get them back.
        for (const boost::filesystem::path& name : names)
            ZQ_FilesystemSupport::moveToRecycleBin(name);
        target = &names[0];
    }
    errno = 0;
    if (!ZQ_FilesystemSupport::move(file, *target))
        throw boost::filesystem::filesystem_error(
            "boost::filesystem::rename", file, *target,
            boost::system::error_code(errno ? errno : EIO, boost::system::system_category()));
}
