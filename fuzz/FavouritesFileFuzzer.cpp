// Reads arbitrary bytes as a favourites exchange file (the drop check, the import's check and the
// import into a library of one preset) and as an old favourites text (the marks a scan takes over).
#include "FuzzFile.h"

#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string file = writeFuzzFile(data, size, ".qvo-fav").string();
    ZQ_Presets::readFavouritesFile(file);
    const bool fits = !ZQ_Presets::checkFavouritesFile(file, "q-vo", "ZOF2", "ZOF2");

    static ZQ_Presets::Database database(":memory:");
    static const bool set = []
    {
        try
        {
            // No tags text: the default marks, in a tags database beside where the text would be
            // (the temporary folder, not the working directory).
            const boost::filesystem::path tagsText =
                boost::filesystem::temp_directory_path() / ("zq_fuzz_" + std::to_string(getpid()) + "_tags.txt");
            database.getImpl().setup(tagsText, {}, false, false, false);
            return true;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }();
    if (!set) __builtin_trap();
    ZQ_Presets::FavouritesImportResult result;
    ZQ_Presets::importFavouritesFile(database, result, file, "q-vo", "ZOF2", "ZOF2", std::nullopt,
                                     std::nullopt);
    // A file the check lets through imports without an error; one it refuses changes nothing.
    if (fits == bool(result.error)) __builtin_trap();
    database.getImpl().restoreOldFavourites(file, 1, false);
    return 0;
}
