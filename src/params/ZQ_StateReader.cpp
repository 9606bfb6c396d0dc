/*
 * Applies a state text to the manager's parameters. read() copies the text, takes the meta texts
 * from its comment block, decodes the binary section and then walks the lines: section lines
 * choose a module, the lines below set its parameters. A mark in the parameter flags tracks what
 * the text leaves out: it is set for a whole state, cleared when a line names the parameter, and
 * turned into a default value by finish(). start() and finish() must stay paired, as they raise
 * and lower the nesting level that picks the decode buffer.
 */
#include "params/ZQ_StateReader.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextCodec.h"
#include "foundation/ZQ_TextHelpers.h"
#include "foundation/ZQ_Unicode.h"
#include "params/ZQ_BinaryChunks.h"
#include "params/ZQ_PresetAdapter.h"
#include "params/ZQ_StateKeys.h"
#include "params/ZQ_StateLexer.h"
#include "params/ZQ_StateScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
// Carried by parameters the text has not named yet. readParameter() clears it and applyDefaults()
// resets whatever still has it.
constexpr uint32_t pendingMark = ZQ_PF_BINARY_CHANGED;
// A parameter with one of these bits keeps its value when the text omits it; only its mark is
// cleared.
constexpr uint32_t keepOnDefaults = 0x8d00;
constexpr char canary[] = "DEADBEEF_HERE";
// Four zero bytes and then the canary with its own zero, 4 + 14 = 18 bytes. A blob of 1000 bytes
// has its canary at 1004 and needs a buffer of 1018.
constexpr int32_t canaryRoom = 4 + int32_t(sizeof canary);
constexpr int32_t outdatedRevision = ZQ_ParaMan::revision + 100;

struct NamePair
{
    const char* a;
    const char* b;
};

// Read in both directions by exchanged(). The four envelope pairs must stay in front, because a
// reduced list is given only the first envelopePairs entries.
constexpr NamePair sourcePairs[] = {
    {"ADSR1", "Env1"},           {"ADSR2", "Env2"},          {"ADSR3", "Env3"},
    {"ADSR4", "Env4"},           {"ArpModulator", "ArpMod"}, {"Pressure", "ATouch"},
    {"KeyFollow", "KeyFol"},     {"Voice", "StackVoice"},    {"BreathCtrl", "Control A"},
    {"Expression", "Control B"}, {"Breath", "CtrlA"},        {"Xpress", "CtrlB"},
};
constexpr size_t envelopePairs = 4; // the reduced list knows only these
// One-way and last in line: "Voice" is first exchanged for "StackVoice", and only when no source
// has that name either does this table lead on to "Constant".
constexpr NamePair sourceRenames[] = {{"KeyFollow2", "KeyFollow"},
                                      {"StackVoice", "Constant"},
                                      {"VoiceStack", "Constant"},
                                      {"Voice", "Constant"}};
constexpr NamePair moduleRenames[] = {{"COsc1", "OSC1"}, {"COsc2", "OSC2"}};

// Meta fields by the manager's text index: Author, Description, Usage, Categories, Features,
// Character, Bank; the first four and Bank may be old 8-bit text.
constexpr const char* metaLabels[ZQ_ParaMan::numMetaTexts] = {
    "Author:", "Description:", "Usage:", "Categories:", "Features:", "Character:", "Bank:"};
constexpr int32_t metaSearchOrder[ZQ_ParaMan::numMetaTexts] = {6, 0, 1, 2, 3, 4, 5};
constexpr int32_t featuresText = 4;

// A key with the override number it sets and up to three accepted values, ended by null. With a
// single value the override becomes 1; with several it becomes the position of the value, so
// "SMOOTH" gives 2 and "OFF" gives 0.
struct Directive
{
    const char* key;
    int32_t override;
    const char* values[3];
};

constexpr Directive directives[] = {
    {"!EDITOR", 0, {"YES", nullptr, nullptr}},
    {"!PRINT_PUBLIC_PARAMS", 2, {"YES", nullptr, nullptr}},
    {"!PRINT_BINARY_STATE", 3, {"YES", nullptr, nullptr}},
    {"!SMOOTH_MIDI_CTRLS", 4, {"OFF", "LIGHT", "SMOOTH"}},
    {"!DEBUG_SOME_MIDI_NOTE_CASES", 5, {"YES", nullptr, nullptr}},
};

// A name equal to either member of a pair becomes the other.
const char* exchanged(const char* name, const NamePair* pairs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (std::strcmp(name, pairs[i].a) == 0) return pairs[i].b;
        if (std::strcmp(name, pairs[i].b) == 0) return pairs[i].a;
    }
    return name;
}

const char* renamed(const char* name, const NamePair* renames, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(name, renames[i].a) == 0) return renames[i].b;
    return name;
}

std::string withoutBlanks(const char* name)
{
    std::string result;
    for (; *name; ++name)
        if (*name != ' ') result += *name;
    return result;
}

// Module name and key of "Module:Key", split at the last ":" among the first 8 characters.
bool splitTarget(const char* value, std::string& module, std::string& key)
{
    // The last colon within the window wins: "Osc1:A:B" splits into "Osc1:A" and "B". Without a
    // colon both strings stay as they were.
    int32_t colon = -1;
    for (int32_t i = 0; i < 8 && value[i]; ++i)
        if (value[i] == ':') colon = i;
    if (colon < 0) return false;
    module.assign(value, size_t(colon));
    key = value + colon + 1;
    return true;
}

// Offset and length of a meta field's quoted text, or false.
bool findMetaField(const char* text, const char* label, int32_t& offset, int32_t& length)
{
    const char* base = std::strstr(text, "@Meta");
    if (!base) base = std::strstr(text, "@meta");
    if (!base) return false;
    const char* at = std::strstr(base, label);
    if (!at) return false;
    at += std::strlen(label);
    while (*at && static_cast<unsigned char>(*at) <= 32)
        ++at;
    if (*at != '\'') return false;
    const char* start = ++at;
    while (*at && *at != '\'')
        at += at[0] == '\\' && at[1] ? 2 : 1;
    if (*at != '\'') return false;
    offset = int32_t(start - text);
    length = int32_t(at - start);
    return true;
}

// Length of a name without its number: up to two trailing characters that are not above "@",
// digits among them, are cut. "LFO2" and "LFO12" both give 3, while "Env123" gives 4.
int32_t trimmedLength(const char* name)
{
    int32_t length = int32_t(std::strlen(name));
    for (int cut = 0; cut < 2 && length > 0 && static_cast<unsigned char>(name[length - 1]) <= '@'; ++cut)
        --length;
    return length;
}
} // namespace

// Module and read position are saved here and put back by finish(), so a read started during
// another one leaves the outer one where it was. Outside mode 2 the skip mask has the additional
// bit 0x100, so parameters with that bit are read in mode 2 only.
ZQ_StateReader::ZQ_StateReader(ZQ_ParaMan& manager, int32_t mode)
    : pm(manager), keys(std::make_unique<ZQ_StateKeys>(manager)), mode(mode),
      skipMask(mode == 2 ? 0x400u : 0x500u), savedModule(manager.currentModule),
      savedReadPosition(manager.scriptReadPosition)
{
}

ZQ_StateReader::~ZQ_StateReader() = default;

void ZQ_StateReader::read(const char* callerText, int32_t length)
{
    // Without a length the text ends at its zero. A given length may reach past that zero, and
    // those bytes are kept because a raw blob can follow there.
    if (length <= 0) length = int32_t(std::strlen(callerText));
    // Checked before start(), so a refused read changes nothing and needs no finish(). With 4
    // buffers the levels 0 to 3 are usable, and a read begun at level 3 is refused.
    if (pm.stateInfoLevel + 1 >= ZQ_ParaMan::numStateBuffers)
    {
        // Each level has a decode buffer of its own; sharing one would corrupt the outer read.
        ZQ_STD::logPrintf("stateInfoLevel exceeds limit");
        return;
    }
    // The string adds a zero behind the copy, which the strstr() searches rely on when the
    // caller's bytes have none.
    text.assign(callerText, size_t(length));
    textLength = length;
    // Should the table grow during the read, applyDefaults() still goes through only the
    // parameters that were there before.
    numParamsAtStart = pm.numParams;
    start();
    int32_t from = mode != 2 ? readMetaBlock() : 0;
    // A negative start means that the meta block is never closed. No line is read then, but
    // finish() still runs to undo what start() did.
    if (from >= 0)
    {
        if (pm.SelMod <= 0)
        {
            // The product is looked up ahead of the line pass, so that an adapter without defaults
            // has settled the treatment of omitted parameters before the first section line would
            // decide it.
            const char* product = std::strstr(text.c_str() + from, "#ZQ=");
            if (product)
            {
                char name[32];
                int32_t n = 0;
                for (product += 4; n < 31 && static_cast<unsigned char>(product[n]) >= 32; ++n)
                    name[n] = product[n];
                name[n] = 0;
                if (pm.audioMan && std::strcmp(name, pm.audioMan->getProductName()) != 0)
                    seekAdapter(name, true);
            }
        }
        pm.currentModule = -1;
        // A preset for a selected module, or a mode 2 text, covers only part of the state, so
        // parameters it does not name keep their values unless a "#defaults=yes" line says
        // otherwise.
        if (pm.SelMod > 0 || mode == 2) defaults = KeepOmitted;
        pm.PName = 1;
        pm.scriptReadPosition = 0;
        // Has to come before the lines, because a line of a binary parameter holds only a chunk
        // number that is looked up in the blob at once.
        findBinarySection(from);
        readLines(from);
    }
    finish();
}

void ZQ_StateReader::start()
{
    pm.suppressPresetNameNotice = true;
    if (mode != 2) pm.outDtd = 0.0f;
    level = ++pm.stateInfoLevel;
    if (level < 0)
    {
        ZQ_STD::logPrintf("stateInfoLevel negative");
        level = 0;
    }
    if (mode == 0 || mode == 1)
    {
        pm.MidiA[0] = 0;
        pm.MidiP[0] = 0;
        // The remaining steps of each smoothing ramp are cleared, so that a ramp begun earlier
        // does not run on over the values about to be read. Mode 2 leaves the ramps alone.
        storeWord(pm.table->activeCount, 0);
        for (int32_t s = 0; s < pm.numSmoothed; ++s)
            if (pm.table->smoothing[s].stepsLeft != 0) storeWord(pm.table->smoothing[s].stepsLeft, 0);
    }
    // The null pointer tells this announcement from the one in finish(), which sends the same
    // message with the mode behind the pointer.
    pm.broadcast(0, ZQ_Message_StateRead, 0, nullptr);
}

int32_t ZQ_StateReader::readMetaBlock()
{
    const char* all = text.c_str();
    int32_t marker = std::strncmp(all, "/*@meta", 7) == 0   ? ZQ_STD::kEncodingWindows1252
                     : std::strncmp(all, "/*@Meta", 7) == 0 ? 3
                                                            : 0;
    int32_t offsets[ZQ_ParaMan::numMetaTexts] = {}, lengths[ZQ_ParaMan::numMetaTexts] = {};
    int32_t blockEnd = -1;
    for (int32_t t : metaSearchOrder)
        if (findMetaField(all, metaLabels[t], offsets[t], lengths[t]))
        {
            fieldFound[t] = true;
            blockEnd = offsets[t] + lengths[t];
        }
    metaRead = pm.SelMod <= 0;
    if (blockEnd >= 0 && metaRead)
    {
        int32_t sizes[ZQ_ParaMan::numMetaTexts];
        for (int32_t t = 0; t < ZQ_ParaMan::numMetaTexts; ++t)
            sizes[t] = lengths[t] + 1;
        pm.allocateMetaBuffers(sizes);
        for (int32_t t = 0; t < ZQ_ParaMan::numMetaTexts; ++t)
        {
            if (!fieldFound[t]) continue;
            char* buffer = pm.metaTexts[t];
            int32_t capacity = pm.metaCapacities[t];
            std::memset(buffer, 0, size_t(capacity));
            // One byte less than the capacity is copied into the zeroed buffer, which keeps the
            // text terminated even if the buffer came out smaller than asked for.
            std::memcpy(buffer, all + offsets[t], size_t(std::min(lengths[t], capacity - 1)));
            ZQ_STD::unescapeInPlace(buffer);
            bool legacy = t <= 2 || t == 6;
            if (legacy && marker != 3) ZQ_ParaMan::convertLegacyText(buffer, capacity, marker);
        }
    }
    if (blockEnd < 0) return 0;
    const char* close = std::strstr(all + blockEnd, "*/");
    return close ? int32_t(close - all) + 2 : -1;
}

// Replaces the current adapter, with null when the product has none. Only callers that pass
// askDefaults let the adapter decide about omitted parameters; the "#ZQ" line does not, as read()
// has already asked.
void ZQ_StateReader::seekAdapter(const char* product, bool askDefaults)
{
    ZQ_STD::logPrintf("seeking for a PresetAdapter for '%s'", product);
    adapter = pm.audioMan ? pm.audioMan->findPresetAdapter(product) : nullptr;
    if (!adapter) return;
    ZQ_STD::logPrintf("FOUND IT");
    adapter->start();
    if (askDefaults && !adapter->hasDefaults())
    {
        ZQ_STD::logPrintf("no defaults");
        defaults = KeepOmitted;
    }
}

// Sets blob and blobLength from the encoded section, or else from raw bytes behind the text's
// zero. Both stay unset when there is neither, and readChunk() then finds no data.
void ZQ_StateReader::findBinarySection(int32_t from)
{
    const char* rest = text.c_str() + from;
    int32_t restLength = int32_t(strnlen(rest, size_t(textLength - from)));
    struct Section
    {
        int32_t at;   // of the "$$$$"
        int32_t end;  // the next "$$$$" or the end of the text: no block reaches past it
        int32_t size; // declared
    };
    std::vector<Section> sections;
    for (int32_t p = 0; restLength > 50 && p < restLength - 50; ++p)
    {
        if (std::strncmp(rest + p, "$$$$", 4) != 0) continue;
        // A marker closes the section before it even if its own size is refused below, so this
        // comes ahead of the size test. With markers at 200 and 900 in 1500 characters, the first
        // section ends at 900 and the second at 1500.
        if (!sections.empty() && sections.back().end == restLength) sections.back().end = p;
        int32_t size = 0;
        if (!ZQ_StateLexer::readInteger(rest + p + 4, &size) || size == 0)
            ZQ_STD::logPrintf("couldn't determine max size of compressed binary chunk.../n");
        else if (size > maxDecodedBlob || size < 0)
            ZQ_STD::logPrintf("Horribly big number for binary chunk: %d/n", size);
        else
            sections.push_back({p, restLength, size});
        // Together with the loop's own step this passes the whole marker, so eight "$" in a row
        // count as two markers and not as five.
        p += 3;
    }
    // The last section that decodes is the blob, so the sections are tried from the last one back. A
    // block is letters and digits, never "$$$$", so each try stops at the next "$$$$": a text full of
    // them costs one pass, not one per "$$$$".
    for (auto section = sections.rbegin(); section != sections.rend(); ++section)
    {
        const char* block = rest + section->at + 4;
        const size_t bound = size_t(section->end - section->at - 4);
        // A trial without a destination: the level's buffer is touched only once a section is
        // known to decode within its bound.
        if (!ZQ_STD::expandFromText(nullptr, block, section->size, bound)) continue;
        const int32_t size = section->size;
        char*& buffer = pm.stateBuffers[level];
        int32_t& capacity = pm.stateCapacities[level];
        // The buffer belongs to the manager and is reused by later reads on this level. Its old
        // content is not needed, so growing means freeing and allocating anew. A size of 20000
        // asks for 20018 bytes, and level 0 never asks for less than 16384.
        if (!buffer || capacity < size + canaryRoom)
        {
            if (buffer) ZQ_FREE(buffer);
            capacity = std::max(size + canaryRoom, level == 0 ? 16384 : 0);
            buffer = static_cast<char*>(ZQ_ALLOC(size_t(capacity)));
        }
        std::memset(buffer, 0, size_t(size) + 4);
        std::memcpy(buffer + size + 4, canary, sizeof canary);
        ZQ_STD::expandFromText(buffer, block, size, bound);
        blob = buffer;
        blobLength = size;
        decodedSize = size;
        return;
    }
    if (!sections.empty() &&
        !std::memchr(rest + sections.back().at, '=', size_t(restLength - sections.back().at)))
        reportEarlyEnd("inside its binary section");
    // Texts may carry the blob raw behind their zero, but only within the caller's bytes.
    int32_t rawStart = from + ((restLength + 1 + 3) & ~3);
    if (rawStart < textLength)
    {
        blob = text.data() + rawStart;
        blobLength = textLength - rawStart;
    }
}

// Parameters behind the cut of a truncated text return to their defaults, as in any text that leaves
// them out; the one line says why.
void ZQ_StateReader::reportEarlyEnd(const char* where)
{
    if (earlyEndReported) return;
    earlyEndReported = true;
    ZQ_STD::logPrintf("state text ends early, %s", where);
}

void ZQ_StateReader::readLines(int32_t from)
{
    readFrom = from;
    ZQ_StateLexer lexer(text.c_str() + from, textLength - from);
    for (;;)
    {
        // Taken before next(), which has already moved past the line break when it returns. The
        // count starts at 1 behind the meta block.
        lineNumber = lexer.line();
        ZQ_StateLexer::Token token = lexer.next();
        pm.scriptReadPosition = lexer.position();
        if (token == ZQ_StateLexer::Token::End) break;
        if (token == ZQ_StateLexer::Token::Script)
        {
            runScript(lexer);
            continue;
        }
        const char* key = lexer.key();
        const char* value = lexer.value();
        // A parameter line with nothing behind its "=" is passed over like a blank one. Its
        // parameter keeps the pending mark and so still returns to its default.
        if (!key || !value[0]) continue;
        // False comes only from a section line that does not belong to the selected module.
        if (!processLine(key, value))
        {
            ZQ_STD::logPrintf("state text read stopped in line %d", lineNumber);
            break;
        }
    }
}

void ZQ_StateReader::runScript(ZQ_StateLexer& lexer)
{
    ZQ_STD::logPrintf("start Compile in line %d\n", lexer.line());
    // One runner serves all script sections of the text; it is created at the first one and
    // released in finish().
    if (!script && pm.scriptRunnerFactory) script = pm.scriptRunnerFactory(pm);
    if (!script)
    {
        lexer.skipScript();
        return;
    }
    // The lexer works on the text behind the meta block; its positions count from there.
    int32_t at = lexer.position();
    const char* section = text.c_str() + readFrom + at;
    int32_t available = int32_t(strnlen(section, size_t(textLength - readFrom - at)));
    int32_t consumed = script->compileAndRun(std::string_view(section, size_t(available)), lexer.line());
    // Clamping keeps the lexer inside the text whatever the runner reports. Setting the position
    // does not count lines, so the line number has to come from the runner as well.
    lexer.setPosition(at + std::clamp(consumed, 0, available));
    lexer.setLine(script->getLine());
}

bool ZQ_StateReader::processLine(const char* key, const char* value)
{
    if (std::strcmp(key, "#ZQ") == 0)
    {
        ZQ_STD::logPrintf("Preset from '%s'", value);
        if (pm.SelMod <= 0 && pm.audioMan && std::strcmp(value, pm.audioMan->getProductName()) != 0)
            seekAdapter(value, false);
    }
    else if (std::strcmp(key, "#nm") == 0 || std::strcmp(key, "#nv") == 0)
    {
        bool reduced = key[2] == 'v';
        int32_t count = 0;
        if (!ZQ_StateLexer::readInteger(value, &count) || count < 0) count = 0;
        // The count comes from the text and sizes the map, so it is capped before anything is
        // allocated. Entries whose names never arrive stay 0.
        if (count > maxSourceCount)
        {
            ZQ_STD::logPrintf("%s=%d is more than %d sources, line %d", key, count, maxSourceCount,
                              lineNumber);
            count = maxSourceCount;
        }
        (reduced ? reducedDeclared : sourcesDeclared) = count;
        (reduced ? reducedMap : sourceMap).assign(size_t(count), 0);
        if (!reduced && count == 13 && !adapter && pm.audioMan &&
            std::strcmp(pm.audioMan->getProductName(), "SieblandVA") == 0)
        {
            ZQ_STD::logPrintf("importing Varnow preset into SieblandVA\n");
            seekAdapter("Varnow", true);
        }
    }
    else if (std::strcmp(key, "#ms") == 0)
        readSourceName(value, false);
    else if (std::strcmp(key, "#mv") == 0)
        readSourceName(value, true);
    else if (std::strcmp(key, "#defaults") == 0)
    {
        if (std::strcmp(value, "no") == 0)
        {
            if (defaults == ResetOmitted) setAllPendingMarks(false);
            defaults = KeepOmitted;
        }
        else if (std::strcmp(value, "yes") == 0)
        {
            // Only a change of state sets the marks. Repeating "yes" further down would otherwise
            // mark parameters already read, and finish() would put them back to their defaults.
            if (defaults != ResetOmitted) setAllPendingMarks(true);
            defaults = ResetOmitted;
        }
    }
    else if (std::strcmp(key, "#Vers") == 0)
    {
        int32_t version = 0;
        // The version is hexadecimal, so "10000" means 65536. It is kept for finish(); an
        // unreadable or zero version leaves the earlier one in place.
        if (ZQ_STD::SScanf(value, "%x", &version) == 1 && version != 0) versionRead = version;
        if (adapter) adapter->setVersion(version);
    }
    else if (std::strcmp(key, "#patchname") == 0)
    {
        if (std::strcmp(value, "no") == 0) pm.PName = 0;
        if (std::strcmp(value, "yes") == 0) pm.PName = 1;
    }
    else if (std::strcmp(key, "#lock") == 0)
    {
        if (mode == 1) lockParameter(value);
    }
    else if (std::strcmp(key, "#cm") == 0)
        return enterSection(value);
    else
        readParameter(key, value);
    return true;
}

// The position of a name among these lines is the number the text uses for that source. If the
// text's source 2 is "ADSR1" and the own list has "Env1" at 5, entry 2 of the map becomes 5. Exact
// names are tried first, then paired names and spellings without blanks, then, for the full list
// only, the renames.
void ZQ_StateReader::readSourceName(const char* name, bool reduced)
{
    int32_t& filled = reduced ? reducedFilled : sourcesFilled;
    std::vector<int32_t>& map = reduced ? reducedMap : sourceMap;
    if (filled >= (reduced ? reducedDeclared : sourcesDeclared)) return;
    const ZQ_ModSourceInfo* own = reduced ? pm.reducedSourceNames : pm.ModulationSourceNames;
    int32_t count = own ? (reduced ? pm.numReducedSources : pm.numSourceNames()) : 0;
    auto find = [&](auto&& matches)
    {
        for (int32_t s = 0; s < count; ++s)
            if (matches(own[s].name)) return s;
        return -1;
    };
    int32_t found = find([&](const char* ownName) { return std::strcmp(ownName, name) == 0; });
    // Must outlive legacy, which points into this string when no pair matches.
    std::string stripped = withoutBlanks(name);
    const char* legacy =
        exchanged(stripped.c_str(), sourcePairs, reduced ? envelopePairs : std::size(sourcePairs));
    if (found < 0)
        found = find([&](const char* ownName)
                     { return std::strcmp(ownName, legacy) == 0 || withoutBlanks(ownName) == legacy; });
    if (found < 0 && !reduced)
    {
        const char* other = renamed(legacy, sourceRenames, std::size(sourceRenames));
        found = find([&](const char* ownName) { return std::strcmp(ownName, other) == 0; });
        if (found < 0) ZQ_STD::logPrintf("Can't find '%s'", name);
    }
    // An unknown name maps to 0 but still takes up its place, or the names after it would slide to
    // wrong numbers.
    if (size_t(filled) < map.size()) map[size_t(filled)] = found < 0 ? 0 : found;
    ++filled;
}

void ZQ_StateReader::setAllPendingMarks(bool on)
{
    for (int32_t i = 0; i < pm.numParams; ++i)
        if (on)
            pm.params_Info[i].flags |= pendingMark;
        else
            pm.params_Info[i].flags &= ~pendingMark;
}

bool ZQ_StateReader::enterSection(const char* name)
{
    // Until a module is found, lines have no target: readParameter() then only tries them as
    // directives, so the lines of an unknown section are passed over while reading goes on.
    pm.currentModule = -1;
    if (pm.SelMod > 0) return enterSelectedSection(name);
    // The first section line settles the open question: without an earlier "#defaults" line or a
    // decision in read(), the text counts as a whole state and each parameter is marked for its
    // default.
    if (defaults == Undecided)
    {
        setAllPendingMarks(true);
        defaults = ResetOmitted;
    }
    name = renamed(name, moduleRenames, std::size(moduleRenames));
    adapterTakesSection = adapter && adapter->acceptsModule(name);
    pm.currentModule = findModuleInfo(name);
    return true;
}

// Sections of a module preset: the selected module's own (also under the name a module preset
// is written with), or of a module inside it; any other ends the preset.
bool ZQ_StateReader::enterSelectedSection(const char* name)
{
    int32_t selected = pm.SelMod;
    ZQ_AudioObject* module = pm.moduleObject(selected);
    if (module)
    {
        const char* own = module->getShortID();
        // Lets a preset written under the bare name fit a numbered module: with "LFO2" selected, a
        // section "LFO" is accepted.
        int32_t trimmed = trimmedLength(own);
        if (module->matchesID(name) ||
            (int32_t(std::strlen(name)) == trimmed && std::strncmp(own, name, size_t(trimmed)) == 0))
        {
            pm.currentModule = selected;
            return true;
        }
    }
    int32_t entry = findModuleInfo(name);
    // Climbs from the named module through its parents until the selected one turns up, so modules
    // nested at deeper levels count as inside it too.
    for (ZQ_AudioObject* holder = entry >= 0 ? pm.moduleObject(entry) : nullptr; holder;
         holder = holder->parentModule())
        if (holder->getModuleID() == selected)
        {
            pm.currentModule = entry;
            return true;
        }
    return false;
}

int32_t ZQ_StateReader::findModuleInfo(const char* name)
{
    return keys->findModule(name);
}

const char* ZQ_StateReader::moduleName(int32_t id)
{
    const ZQ_ModuleInfo* info = pm.audioMan ? pm.audioMan->getModuleInfo(id) : nullptr;
    return info ? info->shortID : "";
}

// Searches the whole table by module number instead of using the key finder, whose cursor
// therefore stays where the parameter lines left it. Returns -1 when module or key is unknown.
int32_t ZQ_StateReader::findParameter(const char* module, const char* key)
{
    int32_t id = findModuleInfo(module);
    if (id < 0) return -1;
    for (int32_t i = 0; i < pm.numParams; ++i)
        if (pm.params_Info[i].moduleID == id && parameterKeyMatches(&pm.params_Info[i], key)) return i;
    ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::findParameter can't find %s:%s", module, key);
    return -1;
}

void ZQ_StateReader::readParameter(const char* key, const char* value)
{
    if (pm.currentModule < 0)
    {
        checkDirective(key, value);
        return;
    }
    if (adapterTakesSection)
        if (const char* translated = adapter->translateKey(key)) key = translated;
    int32_t index = findInCurrentModule(key);
    if (index < 0)
    {
        checkDirective(key, value);
        return;
    }
    ZQ_ParameterInfo& info = pm.params_Info[index];
    // Cleared ahead of the checks below: a parameter that is named but may not be changed, a
    // locked one for instance, must keep its value and not fall back to its default.
    info.flags &= ~pendingMark;
    if ((info.flags & (ZQ_PF_LOCKED | ZQ_PF_INSTANCE_SETTING)) && mode != 1) return;
    if ((info.flags2 & 2) && pm.SelMod > 0) return;
    if (info.kind() == ZQ_PARAM_METER || (info.flags & skipMask)) return;
    switch (info.kind())
    {
    case ZQ_PARAM_INTEGER:
        readInteger(index, info, value);
        break;
    case ZQ_PARAM_FLOAT:
    case ZQ_PARAM_META:
    {
        float number = 0.0f;
        if (ZQ_STD::SScanf(value, "%f", &number) != 1) number = 0.0f;
        // Equal values are not set again, which also spares the host a callback. An unreadable
        // number counts as 0.
        if (number != pm.getParameterValue(index, false)) setValue(index, number);
        break;
    }
    case ZQ_PARAM_BINARY:
        readChunk(index, info, value);
        break;
    case ZQ_PARAM_REFERENCE:
        readReference(index, value);
        break;
    default:
        break;
    }
}

int32_t ZQ_StateReader::findInCurrentModule(const char* key)
{
    return keys->findInModule(pm.currentModule, key);
}

void ZQ_StateReader::readInteger(int32_t index, const ZQ_ParameterInfo& info, const char* value)
{
    int32_t number = 0;
    // A quoted value is looked up among the parameter's value names, which count from its minimum:
    // the third name with a minimum of 1 gives 3. An unknown name gives 0.
    if (value[0] == '\'')
    {
        std::string name(value + 1, std::strcspn(value + 1, "'"));
        const ZQ_ValueName* names = nullptr;
        int32_t count = pm.getGlobalValueStrings(index, &names);
        for (int32_t p = 0; names && p < count; ++p)
            if (name == names[p])
            {
                number = p + int32_t(info.minValue);
                break;
            }
    }
    else if (!ZQ_StateLexer::readInteger(value, &number))
        number = 0;
    // Source numbers refer to the text's own list and are translated through the map filled by
    // readSourceName(). In a reduced list, numbers outside the declared range become 0.
    if (info.flags & ZQ_PF_REDUCED_SOURCES)
        number = number >= 0 && number < reducedDeclared && size_t(number) < reducedMap.size()
                     ? reducedMap[size_t(number)]
                     : 0;
    else if (info.flags & ZQ_PF_MOD_SOURCE)
    {
        if (number >= 0 && number < sourcesDeclared && size_t(number) < sourceMap.size())
            number = sourceMap[size_t(number)];
        else
        {
            // Numbers beyond the text's source list move by the difference between the two list
            // lengths: with 20 sources declared and 24 present, 25 becomes 29. A result above the
            // parameter's maximum becomes 0.
            bool raised = number > sourcesDeclared;
            if (raised) number += pm.numSourceNames() - sourcesDeclared;
            if (float(number) > info.maxValue)
                number = 0;
            else if (raised)
                ZQ_STD::logPrintf("Param %s can exceed number of ModSources", info.name);
        }
    }
    // Accepted only from the manager's own module. With an own revision of 5000, a text of
    // revision 5100 leaves outDtd at 0 and one of 5101 sets it to 1.
    if (number > 100 && std::strcmp(info.name, "Revision") == 0 && pm.currentModule == pm.moduleID)
    {
        revisionRead = number;
        pm.loadedRevision = number;
        pm.outDtd = number > outdatedRevision ? 1.0f : 0.0f;
    }
    if (float(number) != pm.getParameterValue(index, false)) setValue(index, float(number));
}

void ZQ_StateReader::readChunk(int32_t index, const ZQ_ParameterInfo& info, const char* value)
{
    size_t valueLength = std::strlen(value);
    if ((info.flags & ZQ_PF_NAMED_VALUES) && (value[0] == '"' || value[0] == '\'') && valueLength > 2)
    {
        // Drops the closing quote here and the opening one in the call. For 'A,B' the string holds
        // 4 characters, and the size of 4 passed on covers the three of A,B and the zero.
        std::string quoted(value, valueLength - 1);
        ZQ_STD::logPrintf("k_VariableList '%s' - %d", quoted.c_str(), int32_t(valueLength));
        pm.setParameterValueComplex(index, quoted.c_str() + 1, uint32_t(quoted.size()));
        return;
    }
    int32_t chunk = -1;
    if (!ZQ_StateLexer::readInteger(value, &chunk) || chunk < 0)
    {
        ZQ_STD::logPrintf("CHUNK INDEX UNDEFINED - '%s'", value);
        return;
    }
    if (!blob) reportEarlyEnd("before the binary section its chunk lines need");
    int32_t size = 0;
    char* data =
        ZQ_BinaryChunks::findBinaryChunk(blob, blobLength, chunk, &size, (info.flags & ZQ_PF_BYTE_DATA) != 0);
    // A missing or empty chunk leaves the parameter as it is. Its mark is already cleared, so it
    // does not return to its default either.
    if (!data || size == 0)
    {
        ZQ_STD::logPrintf("CHUNK IS NULL - %s %s\n", moduleName(info.moduleID), info.name);
        return;
    }
    pm.setParameterValueComplex(index, data, uint32_t(size));
}

void ZQ_StateReader::readReference(int32_t index, const char* value)
{
    // The parameter's value is the table index of its target. "none:" stores -1; a value without a
    // colon near its start, or with an unknown target, changes nothing.
    std::string module, key;
    if (!splitTarget(value, module, key)) return;
    if (module == "none")
    {
        setValue(index, -1.0f);
        return;
    }
    int32_t target = findParameter(module.c_str(), key.c_str());
    if (target >= 0 && float(target) != pm.getParameterValue(index, false)) setValue(index, float(target));
}

// The single path for number values, read or default, so the host hears of each one. Without a
// render context 44100 stands in for the sample rate.
void ZQ_StateReader::setValue(int32_t index, float value)
{
    float aux = pm.context ? pm.context->sampleRate : 44100.0f;
    if (mode == 2)
        pm.setParam(index, value, aux, true);
    else
        pm.setParameterValue(index, value, aux, true);
    if (pm.audioMan) pm.audioMan->callHostCallback(1, index);
}

// An unknown target is skipped: stopping here would reset the rest of the state to defaults.
void ZQ_StateReader::lockParameter(const char* value)
{
    std::string module, key;
    int32_t index = splitTarget(value, module, key) ? findParameter(module.c_str(), key.c_str()) : -1;
    if (index >= 0)
    {
        pm.params_Info[index].flags |= ZQ_PF_LOCKED;
        return;
    }
    std::printf("#lock, no Param found : '%s:%s'\n", module.c_str(), key.c_str());
    ZQ_STD::logPrintf("#lock target '%s' unknown in line %d, skipped", value, lineNumber);
}

void ZQ_StateReader::checkDirective(const char* key, const char* value)
{
    // Reached only with keys that matched no parameter, so a parameter of the same name goes
    // first. A value not in the directive's list leaves the override untouched.
    if (!pm.allowDirectives || key[0] != '!' || !pm.audioMan) return;
    for (const Directive& directive : directives)
    {
        if (std::strcmp(key, directive.key) != 0) continue;
        for (int32_t v = 0; v < 3 && directive.values[v]; ++v)
            if (std::strcmp(value, directive.values[v]) == 0)
                pm.audioMan->setOverride(directive.override, directive.values[1] ? v : 1);
        return;
    }
}

// Closes what start() opened. Defaults are applied before the broadcast, so that its receivers
// meet the complete state, and the nesting level drops only near the end, so that a read started
// by a receiver gets a decode buffer of its own.
void ZQ_StateReader::finish()
{
    if (metaRead) finishMetaTexts();
    if (versionRead != 0) pm.setStateVersion(versionRead, false);
    applyDefaults();
    if (script)
    {
        script->printVariables();
        script.reset();
    }
    // The earlier value is put back rather than false, because an outer read may still be applying
    // its state.
    bool wasApplying = loadWord(pm.applyingState);
    storeWord(pm.applyingState, true);
    if (adapter) adapter->finish();
    int32_t readMode = mode;
    // readInteger() stores only revisions above 100, so a 1 here was not read from the text, and
    // the own revision is sent in its place.
    pm.broadcast(0, ZQ_Message_StateRead, revisionRead == 1 ? ZQ_ParaMan::revision : revisionRead, &readMode);
    storeWord(pm.applyingState, wasApplying);
    if (mode != 2) storeWord(pm.table->activeCount, -1);
    pm.currentModule = savedModule;
    pm.scriptReadPosition = savedReadPosition;
    checkCanary();
    --pm.stateInfoLevel;
    // Notices stay suppressed while an outer read is still under way.
    pm.suppressPresetNameNotice = pm.stateInfoLevel >= 0;
}

void ZQ_StateReader::finishMetaTexts()
{
    // When omitted parameters are reset, meta texts the block did not bring are emptied too, or
    // those of the previous state would remain.
    if (defaults == ResetOmitted)
        for (int32_t t = 0; t < ZQ_ParaMan::numMetaTexts; ++t)
            if (!fieldFound[t] && pm.metaTexts[t]) pm.metaTexts[t][0] = 0;
    float autoTag = 0.0f;
    if (!pm.audioMan || !pm.audioMan->findPreferenceNumber("Auto Tag Features", autoTag)) return;
    // With 1 the composed text replaces the features in each case, with 2 only when the text
    // brought none.
    if (!(autoTag == 1.0f || (autoTag == 2.0f && !fieldFound[featuresText]))) return;
    std::string features = pm.audioMan->composeFeatureText();
    int32_t sizes[ZQ_ParaMan::numMetaTexts] = {};
    sizes[featuresText] = int32_t(features.size()) + 1;
    pm.allocateMetaBuffers(sizes);
    std::memcpy(pm.metaTexts[featuresText], features.c_str(), features.size() + 1);
}

void ZQ_StateReader::applyDefaults()
{
    for (int32_t i = 0; i < numParamsAtStart; ++i)
    {
        ZQ_ParameterInfo& info = pm.params_Info[i];
        if (!(info.flags & pendingMark)) continue;
        // Cleared before the exemption is tested, so that no mark is left over for the next read.
        info.flags &= ~pendingMark;
        if (info.flags & keepOnDefaults) continue;
        switch (info.kind())
        {
        case ZQ_PARAM_INTEGER:
        case ZQ_PARAM_FLOAT:
        case ZQ_PARAM_META:
        case ZQ_PARAM_REFERENCE:
            setValue(i, info.defaultValue);
            break;
        case ZQ_PARAM_BINARY:
        {
            ZQ_AudioObject* module = pm.moduleObject(info.moduleID);
            // The module gets the first chance to reset its own data. Only if it declines does a
            // text become empty, with size 1 for the zero; other binary data keeps its content and
            // is logged.
            if (module && module->resetComplexParameter(info.localIndex)) break;
            if (info.type == ZQ_PARAM_TEXT)
                pm.setParameterValueComplex(i, "", 1);
            else
                ZQ_STD::logPrintf("couldn't set %s:%s to default value", moduleName(info.moduleID),
                                  info.name);
            break;
        }
        default:
            break;
        }
    }
}

// Runs at the end of the read, after modules were handed pointers into the decode buffer, and
// reports writes past the decoded bytes. A negative size means that no section was decoded.
void ZQ_StateReader::checkCanary()
{
    if (decodedSize < 0) return;
    const char* guard = pm.stateBuffers[level] + decodedSize + 4;
    if (std::memcmp(guard, canary, sizeof canary) == 0) return;
    // The length is bounded because a damaged canary may have lost its zero.
    std::string found(guard, strnlen(guard, sizeof canary - 1));
    ZQ_STD::logPrintf("WARNING: Buffer Overrun detected!");
    ZQ_STD::logPrintf("Memory address %d should read '%s', but found '%s' instead.", decodedSize + 4, canary,
                      found.c_str());
    ZQ_STD::logPrintf("Memory has been altered over the maximum boundary of %d bytes.", decodedSize);
}
