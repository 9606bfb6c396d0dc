// Reads arbitrary bytes as a favourites exchange file (read alone, imported and replacing the marks of
// a library of one preset) and as an old favourites text (the marks a scan takes over).
#include "FuzzFile.h"

#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string file = writeFuzzFile(data, size, ".qvo-fav").string();
    ZQ_Presets::readFavouritesFile(file);

    static ZQ_Presets::Database database(":memory:");
    static const bool set = []
    {
        try
        {
            // No tags text: the default marks, in a tags database beside where the text would be
            // (the temporary folder, not the working directory).
            const boost::filesystem::path tagsText = boost::filesystem::temp_directory_path() /
                                                     ("zq_fuzz_" + std::to_string(getpid()) + "_tags.txt");
            ZQ_Presets::Database::Impl& impl = database.getImpl();
            impl.setup(tagsText, {}, false, false, false);
            // The new library's scan writes on the same connection: the editor edits marks only once
            // the database reports ready, and so does this.
            for (int tick = 0;
                 tick < 6000 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning());
                 ++tick)
            {
                impl.timerCallback();
                usleep(10000);
            }
            return impl.getReportedState() == ZQ_Presets::kStateReady && !impl.isScanning();
        }
        catch (const std::exception&)
        {
            return false;
        }
    }();
    if (!set) __builtin_trap();
    ZQ_Presets::FavouritesImportResult imported, replaced;
    ZQ_Presets::importFavouritesFile(database, imported, file, "q-vo", "ZOF2", "ZOF2", std::nullopt,
                                     std::nullopt);
    ZQ_Presets::replaceFavouritesFromFile(database, replaced, file, "q-vo", "ZOF2", "ZOF2", std::nullopt,
                                          std::nullopt, std::nullopt);
    // Both read the file with the same checks: a file one refuses, the other refuses too.
    if (bool(imported.error) != bool(replaced.error)) __builtin_trap();
    database.getImpl().restoreOldFavourites(file, 1, false);
    return 0;
}
