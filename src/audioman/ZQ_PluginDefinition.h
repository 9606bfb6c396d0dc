#pragma once
// One static, read-only record per plug-in identifier the library can instantiate. The table holds
// at most 32 records and ends with a record whose identifier is 0.
#include <cstdint>

// Four-character code, first character in the most significant byte.
constexpr int32_t ZQ_FourCC(const char (&code)[5])
{
    return int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                   uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
}

struct ZQ_PluginDefinition
{
    static constexpr int maxDefinitions = 32;

    // 0 instrument or generator, 1 delay, 2 and 7 modulation, 3 reverb, 4 and 8 harmonic, 5 equaliser,
    // 6 dynamics.
    int32_t kind;
    int32_t identifier;
    int32_t version;
    const char* name;
    int32_t manufacturer;
    const char* maker;
    int32_t inputBusses; // 2: main input plus side chain
    int32_t channelsPerBus;
    int32_t outputBusses;
    int32_t editorWidth;
    int32_t editorHeight;

    // The table, ended by identifier 0.
    static const ZQ_PluginDefinition* table();
    static int32_t count();
    static const ZQ_PluginDefinition* findByID(int32_t identifier);
};

// The definition whose name equals `productName`, or null.
const ZQ_PluginDefinition* findPluginDefinition(const char* productName);
