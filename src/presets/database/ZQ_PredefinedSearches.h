#pragma once
// Ready-made searches shipped beside the NKS mapping file ("<stem>_PredefinedSearches.json"): copied
// into the tags database when it is built, and added to a preset database's saved searches once each.
#include <boost/filesystem/path.hpp>

namespace ZQ_Sqlite
{
class Connection;
}

namespace ZQ_Presets
{
class SearchList;

// The JSON file that goes with an NKS mapping file: its folder, its stem and "_PredefinedSearches.json".
boost::filesystem::path predefinedSearchesPath(const boost::filesystem::path& nksMapping);

// Replaces the table predefinedSearches of the tags database with the file's
// {"predefinedSearches": [{"id": ..., "name": ..., "search": ...}, ...]}. Without a file the table is
// dropped and the fact logged. A file that cannot be read, is no such JSON document or holds an entry
// without the three texts throws; the entries before it stay.
void createPredefinedSearches(const ZQ_Sqlite::Connection& tagsDatabase, const boost::filesystem::path& file);

// Adds to the saved searches each predefined search of the attached tags database that this preset
// database has not received yet, and records its id in main.installedSearches, so that a search the
// user deleted never comes back. True when there were such searches.
bool installPredefinedSearches(SearchList& savedSearches, const ZQ_Sqlite::Connection& connection);
} // namespace ZQ_Presets
