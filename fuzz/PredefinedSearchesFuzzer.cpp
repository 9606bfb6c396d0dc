// Reads arbitrary bytes as the predefined searches file into a new tags database, as the first start
// does. A file it refuses throws; anything else is a fault.
#include "FuzzFile.h"

#include "presets/database/ZQ_PredefinedSearches.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_TagsDatabase.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto connection = ZQ_Sqlite::Connection::open(":memory:");
    ZQ_Tags::createTagDatabase(connection, "ZOF2");
    try
    {
        ZQ_Presets::createPredefinedSearches(connection, writeFuzzFile(data, size, ".json").string());
    }
    catch (const std::exception&)
    {
        // refused, as the tags database's build logs it
    }
    return 0;
}
