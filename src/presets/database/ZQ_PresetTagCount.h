#pragma once
// The SQL function presetTagCount(presetID, tagID, ...): how many rows of main.tagMap give the preset
// one of the tags, the number (SELECT COUNT(*) FROM main.tagMap WHERE presetID = ? AND tagID IN (...))
// gives. Searches call it for presets in ascending order, as a scan of the presets or of the text index
// yields them; it then walks each tag's presets along the tag index by tag instead of seeking every
// preset, which costs a search a seek per preset for a tag that many presets carry. A preset far ahead
// of a walk, or one out of order, is sought. The tags must be constants of the statement.
#include <cstddef>

namespace ZQ_Sqlite
{
class Connection;
}

namespace ZQ_Presets
{
// Past this many tags a search counts a preset's tags with one seek per preset instead: every tag's walk
// would cost each preset a step.
constexpr size_t presetTagCountMaxTags = 8;

// Registers presetTagCount on the connection. Throws the result code's exception.
void registerPresetTagCount(const ZQ_Sqlite::Connection& connection);
} // namespace ZQ_Presets
