#include "presets/database/ZQ_MetaDelegate.h"

namespace ZQ_Parser
{
void MetaDelegate::tag(std::string_view category, std::string_view, std::string_view text,
                       std::optional<std::string_view>, int)
{
    if (category == "Author")
        record->author = text;
    else if (category == "Usage")
        record->usage = text;
    else if (category == "Description")
        record->description = text;
    else if (category == "Bank")
        record->bank = text;
}

PresetMetaData parseMetaData(const char* data, std::size_t size)
{
    PresetMetaData record;
    MetaDelegate delegate(record);
    parse(std::string_view(data, data ? size : 0), delegate);
    return record;
}
} // namespace ZQ_Parser
