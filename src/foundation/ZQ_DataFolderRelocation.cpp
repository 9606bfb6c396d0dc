#include "foundation/ZQ_DataFolderRelocation.h"

#include "foundation/ZQ_DataFolder.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_Dialog.h"

#include <boost/filesystem/operations.hpp>

#include <memory>
#include <string>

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
                              Buttons::Ok, Icon::None, nullptr);
        return true;
    }
    ZQ_STD::logPrintf("Could not update registry to change .data Path on Windows. This should be possible");
    ZQ_Dialog::messageBox(
        folderName + " Error",
        "Path " + folder.string() +
            " seems to be valid but could not be set. Reinstall or check out the FAQ section on " +
            supportPageAddress + " to solve this issue.",
        Buttons::Ok, Icon::Error, nullptr);
    return false;
}
// The chain of questions, kept alive by the callbacks of its boxes.
class Relocation : public std::enable_shared_from_this<Relocation>
{
  public:
    Relocation(std::string folderName, std::function<void(bool)> done)
        : folderName(std::move(folderName)), dataName(this->folderName + ".data"), done(std::move(done))
    {
    }

    void start()
    {
        ZQ_Dialog::messageBox(dataName + " missing",
                              "Couldn't find " + dataName +
                                  ". Do you want to manually search for the folder?",
                              Buttons::YesNo, Icon::None,
                              [self = shared_from_this()](Answer answer)
                              {
                                  if (answer != Answer::Yes) return self->end(false);
                                  std::optional<std::filesystem::path> start;
                                  if (auto plugin = getPluginFilePath(); plugin && plugin->has_parent_path())
                                      start = toStdPath(plugin->parent_path());
                                  self->pick(start);
                              });
    }

  private:
    void pick(const std::optional<std::filesystem::path>& start)
    {
        ZQ_Dialog::selectFolder(
            "Select " + dataName, start,
            [self = shared_from_this()](const std::optional<std::filesystem::path>& picked)
            { self->picked(picked); });
    }

    void picked(const std::optional<std::filesystem::path>& picked)
    {
        if (!picked) return end(false);
        const fs::path chosen = toBoostPath(*picked);
        if (auto folder = acceptedChoice(chosen, folderName, dataName))
            return end(record(*folder, folderName, dataName));
        ZQ_Dialog::messageBox(folderName + " Error",
                              "Path " + chosen.string() + " isn't a valid path. It doesn't contain " +
                                  dataName + ". Do you want to select a different path?",
                              Buttons::YesNo, Icon::None,
                              [self = shared_from_this(), picked](Answer answer)
                              {
                                  if (answer != Answer::Yes) return self->end(false);
                                  self->pick(picked);
                              });
    }

    void end(bool accepted)
    {
        if (done) done(accepted);
    }

    const std::string folderName;
    const std::string dataName;
    const std::function<void(bool)> done;
};
} // namespace

void relocateDataFolder(const ZQ_ProductNames& names, std::function<void(bool)> done)
{
    std::make_shared<Relocation>(std::string(names.folderName), std::move(done))->start();
}
} // namespace ZQ_FilesystemSupport
