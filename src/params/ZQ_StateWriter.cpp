/*
 * Turns a manager's parameter values into state text, for the whole instance or for one selected
 * module. write() hands the text over in small pieces through a report callback, walking the
 * parameters in index order and opening a section whenever the module changes. buildStateText runs
 * it twice on the same manager: the first pass counts characters and chunk bytes, the second fills
 * a buffer sized from those counts. Writing a binary parameter marks it, so packBinaryChunks must
 * come after a pass; its output is then appended as compressed text.
 */
#include "params/ZQ_StateWriter.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextCodec.h"
#include "foundation/ZQ_TextHelpers.h"
#include "params/ZQ_BinaryChunks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The integer and reference writers get only a pointer and assume this size, so the buffer passed
// to them must hold at least this many bytes.
constexpr int32_t lineSize = 256;
constexpr uint32_t packMark = ZQ_PF_BINARY_CHANGED;
constexpr int32_t printBinaryStateOverride = 3;
constexpr char binaryBanner[] = "\n\n// Section for ugly compressed binary Data\n// DON'T TOUCH THIS\n\n$$$$";

// The label already contains the opening quote of the text; writeMetaBlock adds the closing one.
struct MetaField
{
    const char* label;
    int32_t text; // index of the manager's meta text
    bool escaped;
};

// Written in this order; texts 0-6 are Author, Description, Usage, Categories, Features, Character, Bank.
constexpr MetaField metaFields[] = {
    {"Bank:\n'", 6, true},       {"Author:\n'", 0, true},      {"Description:\n'", 1, true},
    {"Usage:\n'", 2, true},      {"Categories:\n'", 3, false}, {"Features:\n'", 4, false},
    {"Character:\n'", 5, false},
};

// First-pass callback: user points to an int32_t total, and the terminating zeros are not counted.
void countReportedText(ZQ_ParaMan*, const char* piece, void* user)
{
    *static_cast<int32_t*>(user) += int32_t(std::strlen(piece));
}

// Appends behind the text written so far; the cursor saves searching for the end each time.
void appendReportedText(ZQ_ParaMan*, const char* piece, void* user)
{
    // Here user points to the caller's char*, which moves on with each piece. The zero is copied
    // too, so the buffer is a valid string after every piece, and the next piece overwrites it.
    char*& cursor = *static_cast<char**>(user);
    size_t length = std::strlen(piece);
    std::memcpy(cursor, piece, length + 1);
    cursor += length;
}

// The target needs room for maxCharacters plus the zero, which is why callers pass their array
// size minus one.
void copyLimited(char* target, const char* source, size_t maxCharacters)
{
    size_t length = strnlen(source, maxCharacters);
    std::memcpy(target, source, length);
    target[length] = 0;
}

// The comparison is exact on purpose: a tolerance would let a value drift a little with each save
// and load.
bool readsBackAs(const char* text, float value)
{
    float read = 0.0f;
    return ZQ_STD::SScanf(text, "%f", &read) == 1 && read == value;
}

// A continuous value as the reader takes it back: "%.2f" when that gives the same float, otherwise
// the fewest significant digits (at most 9) that do. The reader knows no exponents, so the text is
// always fixed-point.
void writeContinuous(char* text, size_t size, float value)
{
    ZQ_STD::snprintf(text, size, "%.2f", double(value));
    // Infinities and NaN gain nothing from more digits, and log10 of zero would give no usable
    // exponent, so these keep the first text.
    if (readsBackAs(text, value) || !std::isfinite(value) || value == 0.0f) return;
    // The decimal exponent of the first significant digit turns a digit count into decimals. For
    // 0.125 it is -1, so the loop tries 1, 2 and then 3 decimals and stops at "0.125". Nine
    // significant digits are enough to identify any float.
    const int32_t leading = int32_t(std::floor(std::log10(std::fabs(double(value)))));
    for (int32_t digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, size, "%.*f", std::max(0, digits - 1 - leading), double(value));
        if (readsBackAs(text, value)) return;
    }
}

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t roundAwayFromZero(float value)
{
    return int32_t(std::lround(value));
}

// Writes the finished state as C source, a size and a char array, so it can be compiled in. The
// length passed in covers the terminating zero, which therefore ends up in the array as well.
// Without a data folder nothing is written.
void writeDumpFile(ZQ_ParaMan& pm, ZQ_AudioManServices& audioMan, const char* text, int32_t length)
{
    (void)pm;
    ZQ_STD::logPrintf("kZQ_Override_PrintBinaryState");
    std::string folder = audioMan.findDataFolder(8);
    if (folder.empty()) return;
    char name[160];
    std::snprintf(name, sizeof name, "%s.%X.state.h", audioMan.getProductName(),
                  uint32_t(audioMan.getProductVersionCode()));
    std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        ZQ_STD::logPrintf("can't do that file thing\n");
        return;
    }
    std::fprintf(file, "int initStateSize = %d;\n\n", length);
    std::fprintf(file, "char init_state[] = {\n");
    for (int32_t i = 0; i < length; ++i)
    {
        if (i % 32 == 0) std::fputc('\n', file);
        // The cast fixes the printed range to -128..127 whether or not plain char is signed on the
        // platform; byte 0xFF prints as -1.
        std::fprintf(file, "%d,", int(static_cast<signed char>(text[i])));
    }
    std::fprintf(file, "\n};\n\n");
    std::fclose(file);
    ZQ_STD::logPrintf("\n\nBINARY STATE\n\n");
}
} // namespace

// Format and selection are read once here, so one writer keeps them for its whole pass. A selected
// value of zero or below means the whole instance.
ZQ_StateWriter::ZQ_StateWriter(ZQ_ParaMan& manager, ZQ_ParaMan::ReportProc report, void* user)
    : pm(manager), reportProc(report), user(user), extended(manager.PForm == 2), selected(manager.SelMod)
{
}

void ZQ_StateWriter::report(const char* piece)
{
    reportProc(&pm, piece, user);
}

const char* ZQ_StateWriter::moduleName(int32_t id)
{
    const ZQ_ModuleInfo* info = pm.audioMan ? pm.audioMan->getModuleInfo(id) : nullptr;
    return info ? info->shortID : "";
}

void ZQ_StateWriter::write()
{
    if (!reportProc)
    {
        std::printf("ZQ_ParaMan::createSetting: inParamReportProc is NULL!\n");
        return;
    }
    // Parameters with any of these flag bits are left out; bit 0x8000 counts only while noInstance
    // is 1.
    uint32_t skipMask = pm.noInstance == 1 ? 0x8500u : 0x500u;
    if (selected <= 0) writeMetaBlock();
    char line[lineSize];
    ZQ_STD::snprintf(line, sizeof line, "#ZQ=%s\n", pm.audioMan ? pm.audioMan->getProductName() : "");
    report(line);
    uint32_t version = pm.context ? pm.context->versionWord : uint32_t(pm.stateVersion);
    std::snprintf(line, sizeof line, "#Vers=%X\n", version);
    report(line);
    report(std::endian::native == std::endian::little ? "#Endian=little\n" : "#Endian=big\n");
    if (extended) report("\n/*\n\n\tModulator Reference Table\n\n*/\n\n");
    writeSourceLists();

    // No module is current yet, so the first parameter written opens its own section.
    pm.currentModule = -1;
    if (selected > 0) std::printf("ParaMan selectedModule: %d\n", selected);
    writeFlag = true;
    for (int32_t i = 0; i < pm.numParams; ++i)
    {
        ZQ_ParameterInfo& info = pm.params_Info[i];
        if (selected > 0 && info.moduleID != selected && !belongsToSelection(info)) continue;
        // This test comes before enterModule so that a module whose parameters are all skipped
        // leaves no empty section behind.
        if (info.kind() == ZQ_PARAM_METER || (info.flags & skipMask)) continue;
        if (info.moduleID != pm.currentModule) enterModule(info.moduleID);
        if (!writeFlag) continue;
        writeValueLine(i, info);
        if (info.flags & ZQ_PF_LOCKED)
        {
            ZQ_STD::snprintf(line, sizeof line, "#lock=%s:%s\n", moduleName(info.moduleID), info.key);
            report(line);
        }
    }
}

// One null text drops the whole block, which also keeps the loop below from reading a null
// pointer. If all texts are empty the block is left out too.
void ZQ_StateWriter::writeMetaBlock()
{
    int32_t total = 0;
    for (int32_t t = 0; t < ZQ_ParaMan::numMetaTexts; ++t)
    {
        if (!pm.metaTexts[t]) return;
        total += int32_t(std::strlen(pm.metaTexts[t]));
    }
    if (total == 0) return;
    report("/*@Meta\n\n");
    for (const MetaField& field : metaFields)
    {
        const char* text = pm.metaTexts[field.text];
        if (!text[0]) continue;
        report(field.label);
        report(field.escaped ? ZQ_STD::escapeString(text).c_str() : text);
        report("'\n\n");
        if (field.text == 0) rememberAuthor(text);
    }
    report("*/\n\n");
}

// The first author of a sound stays with it; a later editor keeps the file name it was saved as.
void ZQ_StateWriter::rememberAuthor(const char* author)
{
    if (!pm.MidiA[0]) copyLimited(pm.MidiA, author, sizeof pm.MidiA - 1);
    if (std::strcmp(author, pm.MidiA) != 0 && !pm.MidiP[0])
        copyLimited(pm.MidiP, pm.PFile, sizeof pm.MidiP - 1);
}

void ZQ_StateWriter::writeSourceLists()
{
    char line[lineSize];
    // The count line is written even for a missing list, as "#nm=0", and precedes the names it
    // announces. The reduced list below works the same way.
    int32_t count = pm.ModulationSourceNames ? pm.numSourceNames() : 0;
    ZQ_STD::snprintf(line, sizeof line, "#nm=%d\n", count);
    report(line);
    for (int32_t s = 0; s < count; ++s)
    {
        ZQ_STD::snprintf(line, sizeof line, "#ms=%s\n", pm.ModulationSourceNames[s].name);
        report(line);
    }
    int32_t reduced = pm.reducedSourceNames ? pm.numReducedSources : 0;
    ZQ_STD::snprintf(line, sizeof line, "#nv=%d\n", reduced);
    report(line);
    for (int32_t s = 0; s < reduced; ++s)
    {
        ZQ_STD::snprintf(line, sizeof line, "#mv=%s\n", pm.reducedSourceNames[s].name);
        report(line);
    }
}

// A parameter of another module is part of a module preset when the selected module is a circuit
// that holds that module.
bool ZQ_StateWriter::belongsToSelection(const ZQ_ParameterInfo& info)
{
    ZQ_AudioObject* module = pm.moduleObject(info.moduleID);
    if (!module)
    {
        ZQ_STD::logPrintf("ALERT: Module with ID %d is NULL", info.moduleID);
        return false;
    }
    // The walk starts at the module itself and climbs through its parents. The selected ID and the
    // circuit flag must be found on the same holder; a selected module that is no circuit brings
    // in no others.
    for (ZQ_AudioObject* holder = module; holder; holder = holder->parentModule())
        if (holder->getModuleID() == selected && holder->hasFlag(ZQ_TYPE_Circuit)) return true;
    ZQ_STD::logPrintf("%s not part of save", module->getName());
    return false;
}

// Decides for the coming parameters of this module whether write() emits them. Inactive modules
// are dropped only when PComp is 1 and the whole instance is saved; a module preset keeps them.
void ZQ_StateWriter::enterModule(int32_t id)
{
    pm.currentModule = id;
    if (ZQ_AudioObject* module = pm.moduleObject(id))
    {
        if (module->isChildActive(id))
            writeFlag = true;
        else if (pm.PComp == 1 && selected <= 0)
            writeFlag = false;
    }
    if (!writeFlag) return;
    if (extended)
    {
        const ZQ_ModuleInfo* info = pm.audioMan ? pm.audioMan->getModuleInfo(id) : nullptr;
        char line[lineSize];
        ZQ_STD::snprintf(line, sizeof line, "\n/*\n\n\t%s\n\n*/\n\n", info ? info->displayName : "");
        report(line);
    }
    writeSectionLine(id);
}

void ZQ_StateWriter::writeSectionLine(int32_t id)
{
    char line[lineSize];
    int32_t length = ZQ_STD::snprintf(line, sizeof line, "#cm=%s", moduleName(id));
    // A module preset fits every module of its kind: "LFO1" is written "LFO".
    const int32_t nameStart = 4;
    // Cuts at most two trailing characters up to '@', which covers digits, so "LFO12" also becomes
    // "LFO" but "LFO123" becomes "LFO1". The unsigned cast keeps bytes above 127 from comparing as
    // negative and being cut.
    for (int32_t cut = 0;
         selected > 0 && cut < 2 && length > nameStart && static_cast<unsigned char>(line[length - 1]) <= '@';
         ++cut)
        line[--length] = 0;
    line[length] = '\n';
    line[length + 1] = 0;
    report(line);
}

void ZQ_StateWriter::writeValueLine(int32_t index, const ZQ_ParameterInfo& info)
{
    char line[lineSize];
    // Stays empty for kinds the switch does not handle, so no line is reported for them.
    line[0] = 0;
    float value = loadWord(pm.table->values[index]);
    switch (info.kind())
    {
    case ZQ_PARAM_INTEGER:
        writeIntegerLine(index, info, line);
        break;
    case ZQ_PARAM_FLOAT:
    case ZQ_PARAM_META:
    {
        // Holds the longest fixed-point text: the largest float takes about 43 characters, and the
        // smallest one with nine significant digits stays below 60.
        char number[80];
        writeContinuous(number, sizeof number, value);
        ZQ_STD::snprintf(line, sizeof line, extended ? "%s=%s\t\t\t// %s\n" : "%s=%s\n", info.key, number,
                         info.name);
        break;
    }
    case ZQ_PARAM_BINARY:
        // The line carries only a running number; the data itself goes into the blob. Numbers
        // start at 0 in each pass because each pass uses a new writer.
        ZQ_STD::snprintf(line, sizeof line, extended ? "%s=%d\t\t\t\t// binary data for %s\n" : "%s=%d\n",
                         info.key, chunkNumber++, info.name);
        // Adds up the blob size that buildStateText reserves room for: the parameter's maximum
        // plus one chunk header.
        pm.binaryBlobSize += int32_t(info.maxValue) + ZQ_BinaryChunks::headerSize;
        pm.params_Info[index].flags |= packMark;
        break;
    case ZQ_PARAM_REFERENCE:
        writeReferenceLine(index, info, line);
        break;
    default:
        break;
    }
    if (line[0]) report(line);
}

void ZQ_StateWriter::writeIntegerLine(int32_t index, const ZQ_ParameterInfo& info, char* line)
{
    int32_t rounded = roundAwayFromZero(loadWord(pm.table->values[index]));
    const ZQ_ValueName* names = nullptr;
    int32_t count = pm.getGlobalValueStrings(index, &names);
    // Value names are counted from the minimum: with a minimum of 1, the value 3 takes names[2]. A
    // value outside the list is written as a number.
    int32_t position = rounded - int32_t(info.minValue);
    bool named = names && position >= 0 && position < count;
    char valueText[48];
    if ((info.flags & ZQ_PF_NAMED_VALUES) && named)
        ZQ_STD::snprintf(valueText, sizeof valueText, "'%s'", names[position]);
    else
        ZQ_STD::snprintf(valueText, sizeof valueText, "%d", rounded);
    if (!extended)
        ZQ_STD::snprintf(line, lineSize, "%s=%s\n", info.key, valueText);
    else if (named)
        ZQ_STD::snprintf(line, lineSize, "%s=%s\t\t\t\t// %s=%s\n", info.key, valueText, info.name,
                         names[position]);
    else
        ZQ_STD::snprintf(line, lineSize, "%s=%s\t\t\t\t// %s\n", info.key, valueText, info.name);
}

// The value is the index of another parameter. It is written as module and key, so the text does
// not depend on parameter numbering.
void ZQ_StateWriter::writeReferenceLine(int32_t index, const ZQ_ParameterInfo& info, char* line)
{
    int32_t target = int32_t(loadWord(pm.table->values[index]));
    const ZQ_ParameterInfo* referenced = target >= 0 ? pm.getInfo(target) : nullptr;
    if (!referenced)
        ZQ_STD::snprintf(line, lineSize, extended ? "%s=none:assigned\t// %s\n" : "%s=none:assigned\n",
                         info.key, info.name);
    else if (extended)
        ZQ_STD::snprintf(line, lineSize, "%s=%s:%s\t// %s\n", info.key, moduleName(referenced->moduleID),
                         referenced->key, info.name);
    else
        ZQ_STD::snprintf(line, lineSize, "%s=%s:%s\n", info.key, moduleName(referenced->moduleID),
                         referenced->key);
}

// The returned text stays in the manager's buffer; the next call overwrites or replaces it. The
// two broadcasts, with 0 before and 1 after, enclose the whole build.
const char* ZQ_StateWriter::buildStateText(ZQ_ParaMan& pm, int32_t* outLength, const char* header)
{
    pm.broadcast(0, ZQ_Message_StateWrite, 0, nullptr);
    pm.binaryBlobSize = 0;
    int32_t characters = 0;
    ZQ_StateWriter(pm, countReportedText, &characters).write();
    int32_t headerLength = header ? int32_t(std::strlen(header)) : 0;
    int32_t size = characters + 1 + (header ? headerLength + 1 : 0);
    // Rounds up to a multiple of four, 101 to 104 for example, which can leave up to three spare
    // zero bytes behind the text.
    size = (size + 3) & ~3;
    int32_t blobSize = pm.binaryBlobSize;
    int32_t needed = pm.PForm == 0 ? size + blobSize : size + 2 * blobSize;
    // The capacity count stays the estimate (the compact state's room depends on it); the allocation
    // also holds the encoder's worst case.
    int64_t bytes = std::max<int64_t>(4 * int64_t(needed), int64_t(size) + int64_t(sizeof binaryBanner) + 16 +
                                                               ZQ_STD::compressedTextBound(blobSize) + 8);
    if (pm.textCapacity < needed || !pm.textBuffer)
    {
        if (pm.textBuffer) ZQ_FREE(pm.textBuffer);
        pm.textBuffer = static_cast<char*>(ZQ_ALLOC(size_t(bytes)));
        pm.textCapacity = needed;
        pm.textBytes = bytes;
    }
    else if (pm.textBytes < bytes)
    {
        ZQ_FREE(pm.textBuffer);
        pm.textBuffer = static_cast<char*>(ZQ_ALLOC(size_t(bytes)));
        pm.textBytes = bytes;
    }
    char* text = pm.textBuffer;
    // Clears leftovers of an earlier, longer state; the padding behind the text relies on these
    // zeros.
    std::memset(text, 0, size_t(pm.textBytes));
    char* cursor = text;
    if (header)
    {
        std::memcpy(cursor, header, size_t(headerLength));
        cursor[headerLength] = '\n';
        cursor += headerLength + 1;
    }
    // The counting pass already added the chunk sizes, so without this reset they would count
    // twice.
    pm.binaryBlobSize = 0;
    ZQ_StateWriter(pm, appendReportedText, &cursor).write();
    blobSize = pm.binaryBlobSize;
    int32_t length = size;
    if (blobSize >= 1)
    {
        int32_t blobBytes = std::max(5 * blobSize, 16384);
        if (pm.stateCapacities[0] < blobBytes || !pm.stateBuffers[0])
        {
            if (pm.stateBuffers[0]) ZQ_FREE(pm.stateBuffers[0]);
            pm.stateBuffers[0] = static_cast<char*>(ZQ_ALLOC(size_t(blobBytes)));
            pm.stateCapacities[0] = blobBytes;
        }
        pm.packBinaryChunks(pm.stateBuffers[0]);
        // Starts on the last byte of the rounded size, where the text would otherwise have its
        // terminating zero.
        char* section = text + size - 1;
        int32_t bannerLength =
            std::snprintf(section, sizeof binaryBanner + 12, "%s%d\n", binaryBanner, blobSize);
        if (int64_t(blobSize) > 2 * int64_t(needed) - (size - 1 + bannerLength))
            ZQ_STD::logPrintf("WARNING! This may crash");
        int32_t encoded = ZQ_STD::compressToText(section + bannerLength, pm.stateBuffers[0], blobSize);
        section[bannerLength + encoded] = '\n';
        section[bannerLength + encoded + 1] = 0;
        // Turns the padding zeros between the value lines and the banner into newlines. Otherwise
        // a reader of the zero-terminated string would stop before the blob.
        for (int32_t p = std::max(0, size - 1 - 8); p < size - 1 + 4; ++p)
            if (text[p] == 0) text[p] = '\n';
        length = size + bannerLength + encoded + 2;
    }
    if (pm.audioMan && pm.audioMan->getOverride(printBinaryStateOverride))
        writeDumpFile(pm, *pm.audioMan, text, length);
    if (outLength) *outLength = length;
    pm.broadcast(0, ZQ_Message_StateWrite, 1, nullptr);
    return text;
}
