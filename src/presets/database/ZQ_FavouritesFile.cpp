#include "presets/database/ZQ_FavouritesFile.h"

#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetTexts.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransaction.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/fstream.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <functional>

namespace ZQ_Presets
{
namespace
{
using json = nlohmann::json;

constexpr int highestReadMark = 99;
constexpr int highestNamedMark = 98;
const std::string favouritePrefix = "Favourite";

// The presets carrying a tag, with their marks, as the row reader takes them.
const char* const presetsWithTagSql =
    "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN main.tagMap m ON "
    "m.presetID = p.presetID AND m.tagID < 10000 WHERE p.presetID IN (SELECT presetID FROM main.tagMap "
    "WHERE tagID=?);";

void logLine(const std::string& line)
{
    ZQ_STD::writeLogText(line.data(), line.size());
}

std::string withSeparator(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

json readJson(const boost::filesystem::path& file)
{
    boost::filesystem::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("could not open file");
    return json::parse(stream);
}

// The mark of a member key of "tag-category-fav"; -1 for a key of no mark.
int markOfKey(const std::string& key)
{
    if (key == "Junk") return 0;
    if (key.size() < 11 || key.compare(0, favouritePrefix.size(), favouritePrefix) != 0) return -1;
    int number = 0;
    const char* first = key.data() + 10;
    const auto [end, failure] = std::from_chars(first, key.data() + key.size(), number);
    if (failure != std::errc() || end == first || number < 1 || number > highestReadMark) return -1;
    return number;
}

json presetsOfMark(const Database::Impl& impl, int mark)
{
    const ZQ_Tags::Description& tags = impl.getTagDescription();
    json entries = json::array();
    if (tags.groups.empty() || mark < 0 || static_cast<std::size_t>(mark) >= tags.groups.front()->tags.size())
        return entries;
    ZQ_Sqlite::Statement query(impl.getConnection(), presetsWithTagSql);
    query.bind(1, tags.groups.front()->tags[static_cast<std::size_t>(mark)].tagID);
    for (const std::unique_ptr<PresetRecord>& record : impl.readPresetRows(query))
        entries.push_back({{kDbPathKey, withSeparator(record->browserPath.string(), '\\', '/')},
                           {kNameKey, record->name},
                           {kExtensionKey, record->extension}});
    return entries;
}

// One preset an exchange file lists under a mark.
struct ListedPreset
{
    std::string dbPath;
    std::string name;
    std::string extension;
};

// The presets of one member; an entry of another kind throws, before anything is applied.
std::vector<ListedPreset> presetsOfMember(const json& member)
{
    std::vector<ListedPreset> presets;
    for (const json& entry : member)
        presets.push_back({entry.at(kDbPathKey).get<std::string>(), entry.at(kNameKey).get<std::string>(),
                           entry.at(kExtensionKey).get<std::string>()});
    return presets;
}

// The member of a mark, or null.
const json* memberOfMark(const json& root, int mark)
{
    if (!root.is_object() || !root.contains(kTagCategoryFavKey)) return nullptr;
    const json& members = root.at(kTagCategoryFavKey);
    if (!members.is_object() || !members.contains(favouriteName(mark))) return nullptr;
    return &members.at(favouriteName(mark));
}

using ListedMembers = std::vector<std::pair<int, std::vector<ListedPreset>>>;

// Every member an import can read, by mark, read whole: a file with one bad entry throws, so that the
// check and the import refuse the same files whichever members the import then applies.
ListedMembers readMembers(const json& root)
{
    ListedMembers members;
    for (int mark = 0; mark <= highestNamedMark; ++mark)
        if (const json* member = memberOfMark(root, mark)) members.emplace_back(mark, presetsOfMember(*member));
    return members;
}

// Applies one listed preset's mark; counts it in the result.
void applyEntry(Database::Impl& impl, FavouritesImportResult& result, const ListedPreset& preset, int mark)
{
    const std::optional<int64_t> presetID = impl.lookupPresetID(
        preset.name, preset.extension, BrowserPath(withSeparator(preset.dbPath, '/', '\\')));
    if (!presetID)
    {
        const std::string line = "Error: file '" + preset.dbPath + "/" + preset.name + preset.extension +
                                 "' not found. Can not apply " + favouriteName(mark) + ".";
        logLine(line);
        ++result.notFoundCount;
        return;
    }
    if (impl.readFavourite(*presetID) == mark)
    {
        ++result.unchangedCount;
        return;
    }
    impl.writeFavourite(*presetID, mark);
    ++result.changedCount;
}

// The first header text that differs from the expected one, as the refusal says it.
std::optional<std::string> productMismatch(const json& root, const std::string& manufacturer,
                                           const std::string& mainProduct, const std::string& subProduct)
{
    const std::pair<const char*, const std::string*> expected[] = {
        {"manufacturer", &manufacturer}, {"main_product", &mainProduct}, {"sub_product", &subProduct}};
    const char* const spoken[] = {"manufacturer", "main product", "sub product"};
    for (std::size_t at = 0; at < std::size(expected); ++at)
    {
        const std::string value = root.at(expected[at].first).get<std::string>();
        if (value != *expected[at].second)
            return std::string(spoken[at]) + " is " + value + ", but expected " + *expected[at].second + ".";
    }
    return std::nullopt;
}
} // namespace

int32_t countFavouriteMarks(const ZQ_Tags::Description& tags)
{
    return tags.groups.empty() ? 0 : static_cast<int32_t>(tags.groups.front()->tags.size());
}

std::string favouriteName(int mark)
{
    if (mark == 0) return "Junk";
    if (mark == -1) return "None";
    if (mark >= 1 && mark <= highestNamedMark) return favouritePrefix + " " + std::to_string(mark);
    return "?";
}

std::string formatFavouritesReadError(const std::string& path, const std::string& text)
{
    return "Error reading favourites file " + path + " - " + text;
}

void exportFavouritesFile(Database& database, const boost::filesystem::path& file,
                          const std::string& manufacturer, const std::string& mainProduct,
                          const std::string& subProduct, FavouritesSelection selection)
{
    try
    {
        const Database::Impl& impl = database.getImpl();
        json root = {{kFileTypeKey, kFavouritesFileType},
                     {"manufacturer", manufacturer},
                     {"main_product", mainProduct},
                     {"sub_product", subProduct}};
        std::vector<int> marks;
        if (selection.single)
            marks.push_back(selection.mark);
        else
            for (int mark = 1; mark < countFavouriteMarks(impl.getTagDescription()); ++mark)
                marks.push_back(mark);
        json& members = root[kTagCategoryFavKey] = json::object();
        for (const int mark : marks)
            members[favouriteName(mark)] = presetsOfMark(impl, mark);
        const std::string text = root.dump(4) + "\n";
        switch (ZQ_STD::replaceFileContent(file, text))
        {
        case ZQ_STD::ReplaceResult::Written:
            break;
        case ZQ_STD::ReplaceResult::CannotOpen:
            logLine("ERROR: Could not open/create file at '" + file.string() + "'");
            break;
        case ZQ_STD::ReplaceResult::WriteFailed:
            ZQ_STD::logFormatted("Error writing favourties file to {} - {}", file.string(), "write failed");
            break;
        }
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logFormatted("Error writing favourties file to {} - {}", file.string(), error.what());
    }
}

FavouritesFile readFavouritesFile(const boost::filesystem::path& file)
{
    FavouritesFile result;
    try
    {
        const json root = readJson(file);
        result.manufacturer = root.at("manufacturer").get<std::string>();
        result.mainProduct = root.at("main_product").get<std::string>();
        result.subProduct = root.at("sub_product").get<std::string>();
        // An array's members are its indexes, any other value one member without a key.
        if (root.contains(kTagCategoryFavKey))
            for (const auto& member : root.at(kTagCategoryFavKey).items())
                result.marks.push_back(markOfKey(member.key()));
    }
    catch (const std::exception& error)
    {
        result.error = "Error scanning favourites file " + file.string() + " - " + error.what();
    }
    return result;
}

namespace
{
// Reads the file once, then applies the members an import takes, through apply (which may wrap the work
// in a transaction). A foreign file sets the refusal and applies nothing; an exception on the way empties
// the result and sets the read error.
void importMembers(Database::Impl& impl, FavouritesImportResult& result, const boost::filesystem::path& file,
                   const std::string& manufacturer, const std::string& mainProduct,
                   const std::string& subProduct, std::optional<int> sourceMark, std::optional<int> targetMark,
                   const std::function<void(const std::function<void()>&)>& apply)
{
    result = {};
    try
    {
        const json root = readJson(file);
        if (std::optional<std::string> refusal = productMismatch(root, manufacturer, mainProduct, subProduct))
        {
            result.error = std::move(refusal);
            return;
        }
        const int markCount = countFavouriteMarks(impl.getTagDescription());
        const ListedMembers members = readMembers(root);
        apply(
            [&]
            {
                for (const auto& [mark, presets] : members)
                {
                    if (sourceMark ? mark != *sourceMark : mark >= markCount) continue;
                    result.marksFound.push_back(mark);
                    for (const ListedPreset& preset : presets)
                        applyEntry(impl, result, preset, targetMark.value_or(mark));
                }
            });
    }
    catch (const std::exception& error)
    {
        result = {};
        result.error = formatFavouritesReadError(file.string(), error.what());
    }
    impl.bumpChangeCounter();
}
} // namespace

void importFavouritesFile(Database& database, FavouritesImportResult& result,
                          const boost::filesystem::path& file, const std::string& manufacturer,
                          const std::string& mainProduct, const std::string& subProduct,
                          std::optional<int> sourceMark, std::optional<int> targetMark)
{
    importMembers(database.getImpl(), result, file, manufacturer, mainProduct, subProduct, sourceMark,
                  targetMark, [](const std::function<void()>& body) { body(); });
}

void replaceFavouritesFromFile(Database& database, FavouritesImportResult& result,
                               const boost::filesystem::path& file, const std::string& manufacturer,
                               const std::string& mainProduct, const std::string& subProduct,
                               std::optional<int> sourceMark, std::optional<int> targetMark,
                               const std::optional<std::vector<int32_t>>& replacedMarks)
{
    Database::Impl& impl = database.getImpl();
    importMembers(impl, result, file, manufacturer, mainProduct, subProduct, sourceMark, targetMark,
                  [&](const std::function<void()>& body)
                  {
                      ZQ_Sqlite::inTransaction(
                          impl.getConnection(),
                          [&]
                          {
                              impl.removeFavouriteMarks(replacedMarks);
                              body();
                          },
                          // Rolled back: the import reports the failure as any other.
                          [](const std::exception&) { throw; });
                  });
}

void logTableCount(const char* indent, const char* label, const std::string& sql,
                   const ZQ_Sqlite::Connection& connection)
{
    try
    {
        ZQ_STD::logPrintf("%s%s:%d", indent, label, static_cast<int>(connection.queryInt(sql)));
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("counting %s failed with error:%s.", label, error.what());
    }
}
} // namespace ZQ_Presets
