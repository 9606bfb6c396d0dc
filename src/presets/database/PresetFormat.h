#pragma once
// The small vocabularies of preset records: format numbers (the database's format column), the names
// of the editable preset fields, and the file filters of the preset lists.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <string_view>

enum PresetFormat : int32_t
{
    kPresetFormatNone = 0,
    kPresetFormatQmp = 1,
    kPresetFormatNksf = 2,
    kPresetFormatAupreset = 3,
    kPresetFormatFxp = 4,
    kPresetFormatVstpreset = 5,
    kPresetFormatNksfx = 6,
    kPresetFormatTfx = 7,
};

// The extension with its dot; "" for a number outside the list.
const char* presetFormatExtension(int32_t format);

// The format of a path's extension, or of the text itself when it has none (with or without its dot).
// Only the formats the database keeps count: NKS files and unknown extensions give 0.
int32_t presetFormatFromExtension(const std::string& pathOrExtension);
// The same for an extension with its dot, as the scan takes it from a file name.
int32_t presetFormatOfExtension(std::string_view extension);

// 1 "Author" to 7 "Bank"; "" for any other kind.
std::string presetFieldName(int32_t kind);
// The database column of kinds 1 author, 2 description, 3 usage, 4 name and 7 bank; "" for the others.
const char* presetFieldColumn(int32_t kind);

// The path's extension equals the text, case-sensitively.
bool hasExtension(const boost::filesystem::path& path, const std::string& extension);

// The file filters of the list kinds: every preset format, state texts only, tuning files only.
bool isPresetFileOfAnyFormat(const boost::filesystem::path& path);
bool isQmpFile(const boost::filesystem::path& path);
bool isTuningFile(const boost::filesystem::path& path);
