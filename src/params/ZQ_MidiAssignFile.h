#pragma once
// The MIDI assign file "com.<maker>.<product>.midiassign.txt" in the product's support folder: its
// name tables, reader, writer and the one-line formatter and parser that InterCom commands and the
// editor share. A process-wide file lock serialises every read and write of the file; it is always
// taken before a map's own lock.
#include "engine/ZQ_ValueNames.h"
#include "foundation/ZQ_FindDirectory.h"

#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class MidiAssignMap;
class ZQ_IParameterProvider;
struct MidiAssignItem;

namespace ZQ_MidiAssign
{
constexpr int32_t numModeNames = 15;
constexpr int32_t numControllerTypeNames = 4;
constexpr int32_t numChannelTexts = 16;
constexpr int32_t numControllerNumberTexts = 159;
// Lines are read up to this many characters; everything an entry line needs fits before its comment.
constexpr int32_t maxLineChars = 127;
// Room for the longest entry line, comment and line feed included.
constexpr size_t lineCapacity = 256;

const ZQ_ValueName* modeNames();             // "none" ... "pageDown"
const ZQ_ValueName* controllerTypeNames();   // "Encoder127" ... "Continuous14bit"
const ZQ_ValueName* channelTexts();          // "1" ... "16"
const ZQ_ValueName* controllerNumberTexts(); // "1" ... "127", then "00+32" ... "31+63"

// Completed writes of the file since library load.
int32_t writeCount();
} // namespace ZQ_MidiAssign

// "com.<maker>.<product>.midiassign.txt" in the support folder; the user's own copy comes first (see
// findUserFile), and writes go there when the support folder cannot be written.
std::optional<boost::filesystem::path> getMidiAssignFilePath(std::string_view makerWord,
                                                             std::string_view folderName,
                                                             std::string_view productName,
                                                             ZQ_FileUse use = ZQ_FileUse::Read);
// True when the file had content and was parsed.
bool readMidiAssignFile(const boost::filesystem::path& path, MidiAssignMap* map,
                        ZQ_IParameterProvider* provider);
// Fills the map from a NUL-terminated text; always true.
bool parseMidiAssignText(const char* text, MidiAssignMap* map, ZQ_IParameterProvider* provider);
// Replaces the file as a whole; false when it could not be written (the old file is then kept).
bool writeMidiAssignFile(const boost::filesystem::path& path, MidiAssignMap* map,
                         ZQ_IParameterProvider* provider);
// One entry line with its line feed, cut to the buffer; returns its length.
int32_t formatMidiAssignLine(char* buffer, size_t size, const MidiAssignItem& item,
                             ZQ_IParameterProvider* provider);
// Parses one entry line; false for a line that names no known parameter or does not scan.
bool parseMidiAssignLine(const char* line, MidiAssignItem* out, ZQ_IParameterProvider* provider);
