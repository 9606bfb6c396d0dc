#include "presets/database/ZQ_PresetMetaWriter.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace
{
namespace fs = boost::filesystem;

constexpr int cleanupAttempts = 100;
constexpr std::chrono::milliseconds cleanupPause(100);

std::string escapeMetaText(const std::string& text)
{
    std::string escaped = ZQ_STD::escapeString(text);
    for (std::size_t at = escaped.find("*/"); at != std::string::npos; at = escaped.find("*/", at + 3))
        escaped.insert(at + 1, 1, '\\');
    return escaped;
}

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read '" + path.string() + "'");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read '" + path.string() + "'");
    return content;
}

// What follows the old block of a file that has one; the whole content of any other.
std::string keptRemainder(const std::string& content)
{
    if (content.compare(0, 7, "/*@meta") != 0 && content.compare(0, 7, "/*@Meta") != 0) return content;
    const std::size_t close = content.find("*/");
    if (close == std::string::npos) return content;
    return close + 3 < content.size() ? content.substr(close + 3) : std::string();
}

void writeWhole(const fs::path& path, const std::string& block, const std::string& rest)
{
    std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
    out << block << rest;
    out.close();
    if (!out) throw std::runtime_error("cannot write '" + path.string() + "'");
}

// A file under the preset's name goes and the backup takes its place.
void restore(const fs::path& backup, const fs::path& path)
{
    boost::system::error_code ignored;
    fs::remove(path, ignored);
    fs::rename(backup, path, ignored);
}

void moveFile(const fs::path& from, const fs::path& to)
{
    boost::system::error_code error;
    fs::rename(from, to, error);
    if (!error) return;
    // Across volumes a rename cannot work: copy, then remove the original.
    fs::copy_file(from, to, fs::copy_option::overwrite_if_exists);
    fs::remove(from);
}
} // namespace

std::string makeMetaBlock(const PresetMetaData& record, const ZQ_Tags::Description& tags)
{
    std::string block = "/*@Meta\n\n";
    const std::pair<const char*, const std::string*> texts[] = {{"Bank:\n'", &record.bank},
                                                                {"Author:\n'", &record.author},
                                                                {"Description:\n'", &record.description},
                                                                {"Usage:\n'", &record.usage}};
    for (const auto& [key, text] : texts)
        if (!text->empty()) block += key + escapeMetaText(*text) + "'\n\n";
    for (const auto& group : tags.groups)
    {
        if (group->parentID) continue;
        std::string names;
        for (const ZQ_Tags::Tag& entry : tags.getPresetTags(group->tagGroupID, record))
        {
            if (entry.tagID < 0) continue; // unknown to the tag model
            if (!names.empty()) names += ", ";
            names += entry.name;
        }
        if (!names.empty()) block += group->name + ":\n'" + names + "'\n\n";
    }
    return block + "*/\n";
}

bool writePresetMetaData(const fs::path& path, const PresetMetaData& record, const ZQ_Tags::Description& tags)
{
    const fs::path backup = path.string() + ".bkp";
    bool moved = false;
    try
    {
        fs::remove(backup);
        moveFile(path, backup);
        moved = true;
        writeWhole(path, makeMetaBlock(record, tags), keptRemainder(readWhole(backup)));
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("Error: failed to rewrite preset data: %s", error.what());
        if (moved) restore(backup, path);
        return false;
    }
    boost::system::error_code error;
    for (int attempt = 0; attempt < cleanupAttempts; ++attempt)
    {
        if (fs::remove(backup, error) || !fs::exists(backup)) return true;
        std::this_thread::sleep_for(cleanupPause);
    }
    ZQ_STD::logPrintf("Error: failed to cleanup after rewrite preset data: %s", error.message().c_str());
    restore(backup, path);
    return false;
}

bool writePresetMetaData(const fs::path& path, const PresetMetaData& record,
                         const ZQ_Presets::Database& database)
{
    return writePresetMetaData(path, record, database.getImpl().getTagDescription());
}
