#pragma once
// Descriptions the modules give of themselves at engage (tree messages 10 and 13).
#include <cstdint>

struct ZQ_ModuleInfo
{
    char shortID[32];
    char displayName[24];
    int32_t moduleID;
    int32_t circuitID;
    uint8_t aliasFlag;
};

struct ZQ_ModSourceInfo
{
    char name[24];
    uint32_t kind;
    int32_t enabled;
};
