#pragma once
// One msgpack key a chunk may hold: its kind and whether the chunk needs it. One object of each key
// table's subclass stands for the table; its values are the table's keys in table order.
#include "foundation/SmartEnum.h"

#include <cstdint>

class MsgPackKeyValuePairDefinition : public SmartEnum
{
  public:
    enum Kind : int32_t
    {
        Int = 0,
        Bool = 1,
        Float = 2,
        String = 3,
        Array = 4,
        TableOnly = -1, // the object that stands for a table
    };

    MsgPackKeyValuePairDefinition(std::string key, int32_t type, bool required)
        : SmartEnum(std::move(key)), type(type), required(required)
    {
    }

    // The table's definition of key, or null.
    MsgPackKeyValuePairDefinition* findDefinition(std::string_view key);
    // The table's definitions in table order.
    std::vector<MsgPackKeyValuePairDefinition*> definitions();

    int32_t type;
    bool required;
};
