#pragma once
// The tags database: the product's ".tags" definition text compiled into SQLite, with the NKS tables of
// its ".nksmap" text. Groups are numbered from 0 in text order, the tags of group g from g × 10000;
// group 0 is "Favourites", whose tags 0 ("Junk") and 1 up are the favourite marks.
#include "presets/database/ZQ_SqliteConnection.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace ZQ_Tags
{
class Description;

// 2 when the existing file was kept, 1 when it was rebuilt from the ".tags" text, 0 when it holds only
// the favourites (no ".tags" text, or one that was rejected: logged, and tried again at the next start).
int buildTagDatabase(const boost::filesystem::path& tagsDatabase, const boost::filesystem::path& tagsText,
                     const boost::filesystem::path& nksMapping);

// The name of tagsText + "db" in the preset-database folder: the tags database is the user's, beside
// the preset database, and the install that ships the tags text is only read.
boost::filesystem::path tagDatabasePath(const boost::filesystem::path& tagsText,
                                        const boost::filesystem::path& presetDatabaseFolder);

// The name of the ".tags" file without extension, less its last eight characters ("_Presets").
std::string productText(const boost::filesystem::path& tagsText);

// Drops and creates the nine tables and the one tagGlobals row.
void createTagDatabase(const ZQ_Sqlite::Connection& connection, const std::string& product);
// The group "Favourites" (made as group 0 when missing) with "Junk" and Favourite 1 to count - 1, the
// count held to 2..98; existing tags stay.
void createFavouriteTags(const ZQ_Sqlite::Connection& connection, int count);
void insertTagGroup(const ZQ_Sqlite::Connection& connection, int64_t tagGroupID, const std::string& name,
                    uint32_t mode, std::optional<int64_t> parentID, std::optional<std::string> alt);
void insertTag(const ZQ_Sqlite::Connection& connection, int64_t tagID, const std::string& name,
               int64_t tagGroupID, std::optional<std::string> alt);
// With a model, a name no row has is looked up among the model's alternative group names.
std::optional<int64_t> findTagGroupID(const ZQ_Sqlite::Connection& connection, const Description* model,
                                      const std::string& name, std::optional<int64_t> parentID);
std::optional<int64_t> findTagID(const ZQ_Sqlite::Connection& connection, const std::string& name,
                                 int64_t tagGroupID);
} // namespace ZQ_Tags
