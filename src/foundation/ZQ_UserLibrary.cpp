#include "foundation/ZQ_UserLibrary.h"

#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Shortcuts.h"
#include "platform/ZQ_KnownFolders.h"

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fs = boost::filesystem;

namespace ZQ_UserLibrary
{
namespace
{
// What the user's library already holds under a name decides what becomes of the install's entry.
enum class Clash
{
    KeepTheUsers,       // settings: the install's file stays where it is
    TakeUnderAFreeName, // presets and content: the install's file comes in as "<stem> 2<extension>"
    WholeOnly,          // a database and its companions: taken only into an empty place, all together
};

struct Part
{
    std::string_view name;
    Clash clash;
};

constexpr std::array<Part, 12> usersParts{{
    {"Support", Clash::KeepTheUsers},
    {"UserPresets", Clash::TakeUnderAFreeName},
    {"PresetDatabase", Clash::WholeOnly},
    {"Modules", Clash::TakeUnderAFreeName},
    {"NKS", Clash::TakeUnderAFreeName},
    {"MetaAssignment", Clash::KeepTheUsers},
    {"Tunefiles", Clash::TakeUnderAFreeName},
    {"CCMaps", Clash::KeepTheUsers},
    {"Documentation", Clash::TakeUnderAFreeName},
    {"Wavetables", Clash::TakeUnderAFreeName},
    {"Backups", Clash::TakeUnderAFreeName},
    {"Receipts", Clash::KeepTheUsers},
}};
constexpr std::string_view midiPrograms = "MIDI Programs", takenList = ".earlier-libraries";

bool isThere(const fs::path& path)
{
    boost::system::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool isRealFolder(const fs::path& path)
{
    boost::system::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool isEmptyFolder(const fs::path& path)
{
    boost::system::error_code error;
    return isRealFolder(path) && fs::directory_iterator(path, error) == fs::directory_iterator();
}

bool sameBytes(const fs::path& first, const fs::path& second)
{
    boost::system::error_code error;
    if (!fs::is_regular_file(first, error) || !fs::is_regular_file(second, error)) return false;
    if (fs::file_size(first, error) != fs::file_size(second, error) || error) return false;
    fs::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
}

// "<stem> 2<extension>" or the first higher number that names nothing yet.
fs::path freeName(const fs::path& taken)
{
    const std::string stem = taken.stem().string(), extension = taken.extension().string();
    for (int number = 2;; ++number)
    {
        fs::path candidate = taken.parent_path() / (stem + " " + std::to_string(number) + extension);
        if (!isThere(candidate)) return candidate;
    }
}

// A copy is the user's to change: every folder and file below it gets the owner's write permission
// (links are left alone).
void makeTheUsers(const fs::path& copy)
{
    ZQ_FilesystemSupport::makeWritable(copy);
    if (!isRealFolder(copy)) return;
    boost::system::error_code error;
    for (fs::recursive_directory_iterator it(copy, error), end; !error && it != end; it.increment(error))
        if (!fs::is_symlink(it->symlink_status())) ZQ_FilesystemSupport::makeWritable(it->path());
}

// The entry to a place where nothing is: renamed when its folder may be written, else copied.
void takeTo(const fs::path& from, const fs::path& to)
{
    boost::system::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (ZQ_FilesystemSupport::checkWritePermissions(from.parent_path()) &&
        ZQ_FilesystemSupport::move(from, to))
        return;
    if (!isThere(to) && !ZQ_FilesystemSupport::copyRecursive(from, to))
    {
        ZQ_FilesystemSupport::logMessage("User library: could not take {}.", from.string());
        return;
    }
    makeTheUsers(to);
}

void dropWhenWritable(const fs::path& from)
{
    if (!ZQ_FilesystemSupport::checkWritePermissions(from.parent_path())) return;
    boost::system::error_code error;
    fs::remove(from, error);
}

void take(const fs::path& from, const fs::path& to, Clash clash);

// A folder into one of the user's: first what has no place there yet, then what clashes, so that a
// clash's free name never takes a name the install itself brings.
void merge(const fs::path& from, const fs::path& to, Clash clash)
{
    std::vector<fs::path> fresh, clashing;
    for (const fs::path& entry : ZQ_FilesystemSupport::listDirectory(from))
        (isThere(to / entry.filename()) ? clashing : fresh).push_back(entry);
    for (const std::vector<fs::path>* entries : {&fresh, &clashing})
        for (const fs::path& entry : *entries)
            take(entry, to / entry.filename(), clash);
    // Emptied when everything moved; a folder that keeps something stays.
    if (ZQ_FilesystemSupport::checkWritePermissions(from.parent_path()))
    {
        boost::system::error_code error;
        if (isEmptyFolder(from)) fs::remove(from, error);
    }
}

void take(const fs::path& from, const fs::path& to, Clash clash)
{
    if (!isThere(from)) return;
    if (from.extension() == ".lock") return; // a lock belongs to a running program, not to the library
    if (!isThere(to) || (clash == Clash::WholeOnly && isEmptyFolder(to)))
    {
        boost::system::error_code error;
        if (isThere(to)) fs::remove(to, error);
        takeTo(from, to);
        return;
    }
    if (clash == Clash::WholeOnly) return;
    if (isRealFolder(from) && isRealFolder(to))
    {
        merge(from, to, clash);
        return;
    }
    if (sameBytes(from, to))
    {
        dropWhenWritable(from);
        return;
    }
    if (clash == Clash::TakeUnderAFreeName && !isRealFolder(from) && !isRealFolder(to))
    {
        takeTo(from, freeName(to));
        return;
    }
    ZQ_FilesystemSupport::logMessage("User library: {} stays, the user has their own.", from.string());
}

// The install's entries of the user's, each with where it goes and what a clash does.
std::vector<std::pair<fs::path, std::pair<fs::path, Clash>>> usersEntriesOf(const fs::path& install)
{
    std::vector<std::pair<fs::path, std::pair<fs::path, Clash>>> entries;
    for (const Part& part : usersParts)
        if (fs::path from = install / std::string(part.name); isThere(from))
            entries.push_back({from, {fs::path(std::string(part.name)), part.clash}});
    for (const fs::path& product : ZQ_FilesystemSupport::listDirectory(install / "Presets"))
        if (fs::path from = product / std::string(midiPrograms); isThere(from))
            entries.push_back({from,
                               {fs::path("UserPresets") / product.filename() / std::string(midiPrograms),
                                Clash::TakeUnderAFreeName}});
    return entries;
}

std::string keyOf(const fs::path& folder)
{
    boost::system::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    return (error ? folder : canonical).string();
}

std::vector<std::string> takenInstalls(const fs::path& user)
{
    std::vector<std::string> taken;
    fs::ifstream in(user / std::string(takenList));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) taken.push_back(line);
    return taken;
}
} // namespace

std::optional<fs::path> folderOf(std::string_view folderName)
{
    auto config = ZQ_Platform::knownFolder(ZQ_Platform::KnownFolder::Config);
    if (!config) return std::nullopt;
    return fs::path(config->string()) / (std::string(folderName) + ".data");
}

bool isUsers(const fs::path& relative)
{
    if (relative.empty()) return false;
    const std::string first = relative.begin()->string();
    return std::any_of(usersParts.begin(), usersParts.end(),
                       [&](const Part& part) { return part.name == first; });
}

void takeEarlierLibrary(const fs::path& install, const fs::path& user)
{
    const std::string key = keyOf(install);
    if (key == keyOf(user)) return;
    const auto entries = usersEntriesOf(install);
    if (entries.empty()) return;
    const std::vector<std::string> taken = takenInstalls(user);
    if (std::find(taken.begin(), taken.end(), key) != taken.end()) return;
    try
    {
        fs::create_directories(user);
        ZQ_FilesystemSupport::logMessage("User library: taking what {} kept of the user's.", key);
        for (const auto& [from, place] : entries)
            take(from, user / place.first, place.second);
        fs::ofstream(user / std::string(takenList), std::ios::app) << key << "\n";
    }
    catch (const std::exception& error)
    {
        ZQ_FilesystemSupport::logMessage("User library: {}.", error.what());
    }
}

void takeEarlierLibraryOnce(const fs::path& install, const fs::path& user)
{
    // Every object here is trivially destroyed: a host may close its last instance from a static
    // destructor of its own, after this library's static objects are gone, and a library unloaded
    // leaves nothing allocated behind. Once every slot is taken, the record in the user's library
    // alone decides.
    static std::mutex guard;
    static std::array<std::size_t, 64> done{};
    static std::size_t used = 0;
    const std::size_t key = std::hash<std::string>{}(install.string() + '\0' + user.string());
    const std::lock_guard<std::mutex> lock(guard);
    if (std::find(done.begin(), done.begin() + used, key) != done.begin() + used) return;
    if (used < done.size()) done[used++] = key;
    takeEarlierLibrary(install, user);
}
} // namespace ZQ_UserLibrary
