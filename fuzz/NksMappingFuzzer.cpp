// Reads arbitrary bytes as a ".nksmap" file into a new tags database, as the first start does. A broken
// file may cost its rows, never the process.
#include "FuzzFile.h"

#include "presets/database/ZQ_NksMappingFile.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_TagsDatabase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto connection = ZQ_Sqlite::Connection::open(":memory:");
    ZQ_Tags::createTagDatabase(connection, "ZOF2");
    ZQ_Tags::readNksMapping(writeFuzzFile(data, size, ".nksmap").string(), connection);
    return 0;
}
