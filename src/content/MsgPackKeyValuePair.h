#pragma once
// The value of one property of a chunk; only the member of its definition's kind is used.
#include <cstdint>
#include <string>

class MsgPackKeyValuePairDefinition;

struct MsgPackKeyValuePair
{
    MsgPackKeyValuePairDefinition* definition = nullptr;
    float floatValue = 0;
    int32_t intValue = 0;
    bool boolValue = false;
    std::string stringValue;
};
