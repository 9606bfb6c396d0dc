#pragma once
// A preset's meta data: the four texts of its meta block and its category tags by tag group. The
// favourite marks (group 0) are never held here.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PresetMetaData
{
    std::string author;
    std::string usage;
    std::string description;
    std::string bank;
    std::map<int64_t, std::vector<int64_t>> tags;
};

namespace ZQ_Parser
{
// The four texts of the meta block at the start of the bytes, as they stand between their quotes
// (escapes kept); an empty record without a meta header.
PresetMetaData parseMetaData(const char* data, std::size_t size);
} // namespace ZQ_Parser
