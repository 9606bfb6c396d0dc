#pragma once
// What the content jobs read of the running plug-in instance: its names, its packed version and the
// flag byte that travels with the names. The strings belong to whoever made the record.
#include <cstdint>

struct ZQ_PluginInstanceInfo
{
    const char* makerWord = "";
    const char* folderName = "";
    const char* productName = "";
    uint32_t productVersion = 0; // major << 16 | minor << 8 | patch
    uint8_t flag = 0;
};
