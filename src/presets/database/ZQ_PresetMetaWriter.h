#pragma once
// Rewrites the meta block at the head of a preset file and keeps the rest of the file.
#include "presets/database/PresetMetaData.h"

#include <boost/filesystem/path.hpp>

#include <string>

namespace ZQ_Tags
{
class Description;
}
namespace ZQ_Presets
{
class Database;
}

// The block for the record: bank, author, description and usage when set, then each top-level group's
// tags as the tag model names them. A "*/" inside a text is written "*\/" so that it cannot end the block.
std::string makeMetaBlock(const PresetMetaData& record, const ZQ_Tags::Description& tags);

// Replaces the block of a file that begins with a meta header, or puts one in front of any other file,
// through a ".bkp" copy; a failure logs, puts the old file back byte for byte and gives false.
bool writePresetMetaData(const boost::filesystem::path& path, const PresetMetaData& record,
                         const ZQ_Tags::Description& tags);
// The same with the tag model of the preset database.
bool writePresetMetaData(const boost::filesystem::path& path, const PresetMetaData& record,
                         const ZQ_Presets::Database& database);
