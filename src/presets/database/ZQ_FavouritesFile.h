#pragma once
// Favourite marks outside one library: the ".qvo-fav" exchange file, a JSON object whose
// "tag-category-fav" member lists, per mark ("Junk", "Favourite 1"...), the presets carrying it by
// browser path (written with "/"), name and extension. Also the scan's table counts.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZQ_Sqlite
{
class Connection;
}
namespace ZQ_Tags
{
class Description;
}

namespace ZQ_Presets
{
class Database;

struct FavouritesFile
{
    std::string manufacturer;
    std::string mainProduct;
    std::string subProduct;
    // Per member of "tag-category-fav" in key order: 0 "Junk", N "Favourite N" (1 to 99), else -1.
    std::vector<int> marks;
    std::optional<std::string> error;
};

struct FavouritesImportResult
{
    std::vector<int> marksFound;
    int unchangedCount = 0;
    int notFoundCount = 0;
    int changedCount = 0;
    std::optional<std::string> error;
};

struct FavouritesSelection
{
    int mark = 0;
    // One mark's presets, else those of every numbered favourite (junk only as a single mark).
    bool single = true;
};

// The number of marks, junk included: the tags of the tag model's first group, the favourites.
int32_t countFavouriteMarks(const ZQ_Tags::Description& tags);
// "Junk" for 0, "None" for -1 (no mark), "Favourite N" for 1 to 98, "?" for any other mark.
std::string favouriteName(int mark);

// Writes the file whole or not at all: a failed export keeps the file that was there. Failures are
// logged only.
void exportFavouritesFile(Database& database, const boost::filesystem::path& file,
                          const std::string& manufacturer, const std::string& mainProduct,
                          const std::string& subProduct, FavouritesSelection selection);
FavouritesFile readFavouritesFile(const boost::filesystem::path& file);
// Applies the file's marks to the presets it names. A file of another maker or product, or one that does
// not read whole (an entry of another kind in any member), changes nothing; the source mark limits the
// import to its member, the target mark is applied in place of the member's.
void importFavouritesFile(Database& database, FavouritesImportResult& result,
                          const boost::filesystem::path& file, const std::string& manufacturer,
                          const std::string& mainProduct, const std::string& subProduct,
                          std::optional<int> sourceMark, std::optional<int> targetMark);
// As importFavouritesFile, with the replaced marks (those listed, else every favourite mark) taken off
// every preset first, in one transaction with the import: a failure on the way leaves every mark as it
// was, and the result says why. The file is read once, for the check and the marks alike.
void replaceFavouritesFromFile(Database& database, FavouritesImportResult& result,
                               const boost::filesystem::path& file, const std::string& manufacturer,
                               const std::string& mainProduct, const std::string& subProduct,
                               std::optional<int> sourceMark, std::optional<int> targetMark,
                               const std::optional<std::vector<int32_t>>& replacedMarks);
std::string formatFavouritesReadError(const std::string& path, const std::string& text);

// Logs "<indent><label>:<count>" for a single-integer query, or why counting failed.
void logTableCount(const char* indent, const char* label, const std::string& sql,
                   const ZQ_Sqlite::Connection& connection);
} // namespace ZQ_Presets
