#include "foundation/ZQ_DataFolderRelocation.h"

#include "foundation/ZQ_DataFolder.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_Dialog.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;
using ZQ_Dialog::Answer;
using ZQ_Dialog::Buttons;
using ZQ_Dialog::Icon;

namespace ZQ_FilesystemSupport
{
namespace
{
bool isFolder(const fs::path& path)
{
    boost::system::error_code error;
    return fs::is_directory(path, error);
}

// The chosen folder itself, or the data folder inside it, when that is a valid data folder.
std::optional<fs::path> acceptedChoice(const fs::path& chosen, const std::string& folderName,
                                       const std::string& dataName)
{
    if (!isFolder(chosen)) return std::nullopt;
    fs::path folder = chosen;
    if (folder.filename() != fs::path(dataName))
    {
        folder /= dataName;
        if (!isFolder(folder)) return std::nullopt;
    }
    if (!isDataFolder(folder, folderName)) return std::nullopt;
    return folder;
}

bool record(const fs::path& folder, const std::string& folderName, const std::string& dataName)
{
    if (writeDataPathToRegistry(folder, folderName))
    {
        ZQ_Dialog::messageBox("Success",
                              "Successfully updated the path of " + dataName + " to " + folder.string() +
                                  ". You might need to reload " + folderName +
                                  " or reopen the DAW project in order for the change to take effect.",
                              Buttons::Ok);
        return true;
    }
    ZQ_STD::logPrintf("Could not update registry to change .data Path on Windows. This should be possible");
    ZQ_Dialog::messageBox(
        folderName + " Error",
        "Path " + folder.string() +
            " seems to be valid but could not be set. Reinstall or check out the FAQ section on " +
            supportPageAddress + " to solve this issue.",
        Buttons::Ok, Icon::Error);
    return false;
}
} // namespace

bool relocateDataFolder(const ZQ_ProductNames& names)
{
    const std::string folderName(names.folderName);
    const std::string dataName = folderName + ".data";
    if (ZQ_Dialog::messageBox(dataName + " missing",
                              "Couldn't find " + dataName +
                                  ". Do you want to manually search for the folder?",
                              Buttons::YesNo) != Answer::Yes)
        return false;

    std::optional<std::filesystem::path> start;
    if (auto plugin = getPluginFilePath(); plugin && plugin->has_parent_path())
        start = toStdPath(plugin->parent_path());
    while (true)
    {
        auto picked = ZQ_Dialog::selectFolder("Select " + dataName, start);
        if (!picked) return false;
        start = picked;
        const fs::path chosen = toBoostPath(*picked);
        if (auto folder = acceptedChoice(chosen, folderName, dataName))
            return record(*folder, folderName, dataName);
        if (ZQ_Dialog::messageBox(folderName + " Error",
                                  "Path " + chosen.string() + " isn't a valid path. It doesn't contain " +
                                      dataName + ". Do you want to select a different path?",
                                  Buttons::YesNo) != Answer::Yes)
            return false;
    }
}
} // namespace ZQ_FilesystemSupport
