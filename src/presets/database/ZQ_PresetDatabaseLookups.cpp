// The read operations of the preset database: path mapping through the scan roots, finding presets
// from their files, and reading rows into records.
#include "foundation/ZQ_Log.h"
#include "presets/database/PresetFormat.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteLog.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <sqlite3.h>

#include <algorithm>

namespace ZQ_Presets
{
namespace
{
namespace fs = boost::filesystem;

// Browser paths use "\" where the file system uses "/"; a "\" inside a file name goes the other way,
// so that the text comes back unchanged.
std::string swapSeparators(std::string text)
{
    for (char& c : text)
    {
        if (c == '/')
            c = '\\';
        else if (c == '\\')
            c = '/';
    }
    return text;
}

std::string withoutTrailingSlash(std::string text)
{
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The text of the path below the folder, without its leading separators; none when the path does not
// lie in the folder (a text prefix is not enough: /x/Presets does not hold /x/Presets2).
std::optional<std::string> textBelow(const fs::path& folder, const fs::path& path)
{
    const std::string root = withoutTrailingSlash(folder.string());
    const std::string text = path.string();
    if (root.empty() || text.compare(0, root.size(), root) != 0) return std::nullopt;
    if (text.size() > root.size() && root.back() != '/' && text[root.size()] != '/') return std::nullopt;
    const std::size_t start = text.find_first_not_of('/', root.size());
    return start == std::string::npos ? std::string() : withoutTrailingSlash(text.substr(start));
}

void bindTexts(ZQ_Sqlite::Statement& statement, const std::vector<std::string>& texts)
{
    for (std::size_t at = 0; at < texts.size(); ++at)
        statement.bind(static_cast<int>(at + 1), texts[at]);
}
} // namespace

const ScanRoot* Database::Impl::rootOfFsPath(const fs::path& path) const
{
    for (const ScanRoot& root : scanRoots)
        if (textBelow(root.fsPath, path)) return &root;
    return nullptr;
}

const ScanRoot* Database::Impl::rootOfDbPath(const BrowserPath& path) const
{
    for (const ScanRoot& root : scanRoots)
        if (path.isUnder(root.browserPath)) return &root;
    return nullptr;
}

std::optional<BrowserPath> Database::Impl::toDbPath(const fs::path& directory) const
{
    const ScanRoot* root = rootOfFsPath(directory);
    if (!root) return std::nullopt;
    return root->browserPath.followedByFsPath(*textBelow(root->fsPath, directory));
}

fs::path Database::Impl::toFsPath(const BrowserPath& browserPath) const
{
    const ScanRoot* root = rootOfDbPath(browserPath);
    if (!root) return {};
    const std::string remainder = swapSeparators(browserPath.remainderBelow(root->browserPath));
    return remainder.empty() ? root->fsPath : root->fsPath / remainder;
}

fs::path Database::Impl::rootFsPathFor(const BrowserPath& browserPath) const
{
    const ScanRoot* root = rootOfDbPath(browserPath);
    return root ? root->fsPath : fs::path(browserPath.getText());
}

BrowserPath Database::Impl::rootDbPathFor(const BrowserPath& browserPath) const
{
    const ScanRoot* root = rootOfDbPath(browserPath);
    return root ? root->browserPath : browserPath;
}

std::vector<int64_t> Database::Impl::findPresetIDs(const std::string& name,
                                                   const std::string& extension) const
{
    std::vector<int64_t> presetIDs;
    try
    {
        ZQ_Sqlite::Statement query(connection,
                                   "SELECT presetID FROM main.presets WHERE name=? AND format=?;");
        query.bind(1, name);
        query.bind(2, int64_t(presetFormatFromExtension(extension)));
        while (query.step() == SQLITE_ROW)
            presetIDs.push_back(query.getInt64(0));
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    return presetIDs;
}

std::optional<int64_t> Database::Impl::lookupPresetID(const std::string& name, const std::string& extension,
                                                      const BrowserPath& browserPath) const
{
    try
    {
        // Names differing in case only are two files here: the row of the exact name wins.
        ZQ_Sqlite::Statement query(
            connection, "SELECT presetID FROM main.presets WHERE name=?1 COLLATE NOCASE AND format=?2 "
                        "AND path=?3 ORDER BY name=?1 COLLATE BINARY DESC LIMIT 1;");
        query.bind(1, name);
        query.bind(2, int64_t(presetFormatFromExtension(extension)));
        query.bind(3, browserPath.getText());
        if (query.step() == SQLITE_ROW) return query.isNull(0) ? -1 : query.getInt64(0);
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    return std::nullopt;
}

std::optional<int64_t> Database::Impl::findPresetByPath(const fs::path& file) const
{
    const std::optional<BrowserPath> folder = toDbPath(file.parent_path());
    if (!folder) return std::nullopt;
    return lookupPresetID(file.stem().string(), file.extension().string(), *folder);
}

std::unique_ptr<PresetRecord> Database::Impl::makeRecord(int64_t presetID, std::string name,
                                                         const std::string& path, int64_t format,
                                                         std::optional<int64_t> mark) const
{
    auto record = std::make_unique<PresetRecord>();
    record->presetID = presetID;
    record->name = std::move(name);
    record->browserPath = path;
    record->directory = toFsPath(BrowserPath(path));
    record->extension = presetFormatExtension(static_cast<int32_t>(format));
    record->mark = mark ? static_cast<int32_t>(*mark) : -1;
    if (const std::optional<int32_t> kept = unwrittenMarks.find(presetID)) record->mark = *kept;
    return record;
}

std::vector<std::unique_ptr<PresetRecord>>
Database::Impl::readPresetRows(ZQ_Sqlite::Statement& statement) const
{
    std::vector<std::unique_ptr<PresetRecord>> records;
    while (statement.step() == SQLITE_ROW)
    {
        std::optional<int64_t> mark;
        if (!statement.isNull(4)) mark = statement.getInt64(4);
        records.push_back(makeRecord(statement.getInt64(0), statement.getText(1), statement.getText(2),
                                     statement.getInt64(3), mark));
    }
    return records;
}

std::vector<std::unique_ptr<PresetRecord>>
Database::Impl::queryPresets(const std::string& sql, const RecordComparison& comparison) const
{
    return queryPresetsWithStrings(sql, {}, comparison);
}

std::vector<std::unique_ptr<PresetRecord>>
Database::Impl::queryPresetsWithStrings(const std::string& sql, const std::vector<std::string>& texts,
                                        const RecordComparison& comparison) const
{
    ZQ_Sqlite::Statement statement(connection, sql);
    bindTexts(statement, texts);
    std::vector<std::unique_ptr<PresetRecord>> records = readPresetRows(statement);
    if (comparison)
        std::sort(records.begin(), records.end(),
                  [&](const std::unique_ptr<PresetRecord>& a, const std::unique_ptr<PresetRecord>& b)
                  { return comparison(a->getWideName(), b->getWideName()); });
    return records;
}

int64_t Database::Impl::queryCountWithStrings(const std::string& sql,
                                              const std::vector<std::string>& texts) const
{
    ZQ_Sqlite::Statement statement(connection, sql);
    bindTexts(statement, texts);
    return statement.step() == SQLITE_ROW ? statement.getInt64(0) : 0;
}

std::vector<std::string> Database::Impl::queryDistinctStrings(const std::string& sql,
                                                              const std::vector<std::string>& values) const
{
    std::vector<std::string> texts;
    try
    {
        ZQ_Sqlite::Statement statement(connection, sql);
        bindTexts(statement, values);
        while (statement.step() == SQLITE_ROW)
            texts.push_back(statement.getText(0));
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    return texts;
}

BrowserPath Database::Impl::getPresetPath(int64_t presetID) const
{
    try
    {
        ZQ_Sqlite::Statement query(connection, "SELECT path FROM main.presets WHERE presetID=?;");
        query.bind(1, presetID);
        if (query.step() == SQLITE_ROW) return BrowserPath(query.getText(0));
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    return {};
}

std::unique_ptr<PresetRecord> Database::Impl::getPresetRecord(int64_t presetID)
{
    selectPresetById.prepareOrReset().bind(presetID);
    std::unique_ptr<PresetRecord> record;
    if (selectPresetById.step() == SQLITE_ROW)
    {
        const int64_t id = selectPresetById.getInt64();
        std::string name;
        std::string path;
        selectPresetById.getText(name);
        selectPresetById.getText(path);
        const int64_t format = selectPresetById.getInt64();
        std::optional<int64_t> mark;
        if (sqlite3_column_type(selectPresetById.handle(), 4) != SQLITE_NULL)
            mark = selectPresetById.getInt64();
        record = makeRecord(id, std::move(name), path, format, mark);
    }
    selectPresetById.release();
    return record;
}

std::unique_ptr<PresetMetaData> Database::Impl::getPresetMetaData(int64_t presetID)
{
    auto metaData = std::make_unique<PresetMetaData>();
    selectPresetMeta.prepareOrReset().bind(presetID);
    if (selectPresetMeta.step() == SQLITE_ROW)
    {
        selectPresetMeta.getText(metaData->author);
        selectPresetMeta.getText(metaData->description);
        selectPresetMeta.getText(metaData->usage);
        selectPresetMeta.getText(metaData->bank);
    }
    selectPresetMeta.release();

    selectPresetTags.prepareOrReset().bind(presetID);
    while (selectPresetTags.step() == SQLITE_ROW)
    {
        const int64_t tagID = selectPresetTags.getInt64();
        // Marks (group 0) are no meta data; an ID of no group (the tags changed after the scan) is
        // dropped until the next scan maps the preset again.
        const ZQ_Tags::TagGroup* group = tagDescription->owningGroup(tagID);
        if (group && group->tagGroupID != 0) metaData->tags[group->tagGroupID].push_back(tagID);
    }
    selectPresetTags.release();
    return metaData;
}

std::string Database::Impl::getBank(int32_t fieldKind, int64_t presetID) const
{
    const std::string sql =
        std::string("select ") + presetFieldColumn(fieldKind) + " FROM main.presets WHERE presetID = ?;";
    try
    {
        ZQ_Sqlite::Statement query(connection, sql);
        query.bind(1, presetID);
        if (query.step() == SQLITE_ROW) return query.getText(0);
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("ERROR: Database::Impl::getBank() query '%s' sqlite error:%s\n", sql.c_str(),
                          error.what());
    }
    return {};
}
} // namespace ZQ_Presets
