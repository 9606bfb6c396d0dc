/*
 * Runs NKS_File and NKS_Data against real files in the temporary directory. Reading tests write
 * RIFF bytes from the fixture to disk and load them; writing tests go the other way and load the
 * result again. Broken files are made by changing the good chunk list or by patching sizes at
 * fixed offsets, and the tests check the error text and also what the data object holds
 * afterwards. File names are fixed, so each test uses names of its own.
 */
#include "NksFixture.h"

#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/SoundInfoChunkProperty.h"
#include "content/ZQ_Exception.h"

#include <RIFF.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace nks_fixture;

namespace
{
// The data object belongs to the caller, so what was filled before a failure can still be
// inspected after the error text is returned.
std::string loadError(const std::string& name, const std::string& bytes, NKS_Data& data)
{
    try
    {
        NKS_File::load(writeFile(name, bytes).string(), 0x5A4F4632, data);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

// The remaining chunks keep their order. Appending a chunk to the result therefore replaces the
// removed one, but at the end of the file.
std::vector<std::pair<std::string, std::string>> without(const std::string& id)
{
    auto chunks = goodChunks();
    std::erase_if(chunks, [&](const auto& chunk) { return chunk.first == id; });
    return chunks;
}
} // namespace

TEST(NksFile, ReadsAllFourChunksAndTheState)
{
    auto chunks = goodChunks();
    std::swap(chunks[0], chunks[3]); // chunks are found wherever they stand
    // The three-byte body gets a padding byte in the file. A reader that forgot it would look for
    // the next chunk one byte too early.
    chunks.insert(chunks.begin() + 1, {"JUNK", "odd"});
    const auto path = writeFile("good.nksfx", riff("NIKS", chunks));

    RIFF::File riffFile(path.string());
    NKS_Data data;
    // A different value is set first, so that the comparison at the end can only hold if reading
    // has overwritten it.
    data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, 1);
    NKS_File file(&riffFile, data);
    file.read();

    // The version word in front of the state is not part of it: the chunk body is four bytes
    // longer than what is returned.
    EXPECT_EQ(std::string(data.getPluginState(), data.getPluginStateSize()), state);
    // The versions stand in the fixed order NISI, NICA, PLID, PCHK, although PCHK comes first in
    // this file.
    EXPECT_EQ(file.versions, (std::array<uint32_t, 4>{1, 2, 3, 1}));
    EXPECT_EQ(data.soundInfo.getStringValue(&SoundInfoChunkProperty::name), "Echoes");
    EXPECT_EQ(data.soundInfo.bankChain, (std::vector<std::string>{"ZOF2", "Factory"}));
    // The third type has three levels in the file, "A", "B" and "C". Only the first two are kept.
    EXPECT_EQ(data.soundInfo.types,
              (std::vector<std::vector<std::string>>{{"Delay", "Tape"}, {"Echo"}, {"A", "B"}}));
    ASSERT_EQ(data.controllerAssignments.pages.size(), 1u);
    ASSERT_EQ(data.controllerAssignments.pages[0].size(), 8u); // ten slots in the file
    EXPECT_EQ(data.controllerAssignments.pages[0][7].getStringValue(&ParameterAssignmetChunkProperty::name),
              "P7");
    EXPECT_EQ(data.pluginInfo.findPair(&PluginInfoChunkProperty::VSTmagic)->intValue, 0x5A4F4632);
}

TEST(NksFile, LoadGivesTheStateThroughOneCall)
{
    NKS_Data data;
    EXPECT_EQ(loadError("load.nksf", riff("NIKS", goodChunks()), data), "");
    EXPECT_EQ(std::string(data.getPluginState(), data.getPluginStateSize()), state);
}

TEST(NksFile, BrokenFilesSayWhatBroke)
{
    std::string shortPchk = riff("NIKS", without("PCHK"));
    // A body of two bytes can't hold the four-byte version word, which is a different error from
    // having no chunk at all.
    auto tinyState = without("PCHK");
    tinyState.push_back({"PCHK", "ab"});
    // A NISI chunk that claims more bytes than the file holds.
    std::string truncated = riff("NIKS", goodChunks());
    // The state has 33 bytes, so 53 are cut: the whole PCHK chunk (8 for its header, 37 for its
    // body, 1 for padding) and the last seven of PLID. The sizes in the headers still describe the
    // full file.
    truncated.resize(truncated.size() - state.size() - 20);

    // An empty text stands for any error at all, for input where the exact wording isn't part of
    // the check.
    const std::pair<std::string, std::string> cases[] = {
        {riff("WAVE", goodChunks()), "Not a NKS file"},
        {riff("NIKS", without("NISI")), "Broken NKS file (missing NISI chunk)"},
        {riff("NIKS", without("NICA")), "Broken NKS file (missing NICA chunk)"},
        {riff("NIKS", without("PLID")), "Broken NKS file (missing PLID chunk)"},
        {shortPchk, "Broken NKS file (missing PCHK chunk)"},
        {riff("NIKS", tinyState), "Broken NKS file (PCHK chunk shorter than its version)"},
        {"not a riff file at all", ""},
        {truncated, ""},
    };
    int n = 0;
    for (const auto& [bytes, message] : cases)
    {
        NKS_Data data;
        // The counter is raised here, so file names count from 0 while the number in a failure
        // message counts from 1.
        const std::string error = loadError("broken" + std::to_string(n++), bytes, data);
        if (message.empty())
            EXPECT_NE(error, "") << n;
        else
            EXPECT_EQ(error, message) << n;
        // Whatever broke, no state may have been set in the new data object.
        EXPECT_EQ(data.getPluginStateSize(), 0u) << n;
    }
}

TEST(NksFile, SizesThatLieAboutTheFileAreRefusedBeforeTheyAreWalked)
{
    // The RIFF size of a 5 KB file claims 4 GB.
    std::string hugeRiff = riff("NIKS", goodChunks()) + std::string(5000, '\0');
    // Bytes 4 to 7 hold the RIFF size, low byte first. All ones is 4294967295.
    hugeRiff.replace(4, 4, "\xff\xff\xff\xff");
    // A chunk that claims more than its form holds, while the form's own size is right.
    std::string hugeChunk = riff("NIKS", {{"JUNK", std::string(5000, '\0')}});
    // The first chunk's size stands at offset 16, after the 12 bytes of the RIFF header and form
    // and the chunk's own identifier. The four bytes read as 0xfffffff0.
    hugeChunk.replace(16, 4, "\xf0\xff\xff\xff");
    // Lists nested deeper than any NKS file has them.
    std::string nested = "JUNK";
    // Each round wraps what exists so far in one more list. The xxxx holds the place of the size,
    // which is known only once the list is complete.
    for (int depth = 0; depth < 12; ++depth)
    {
        std::string list = "LISTxxxxNEST" + nested;
        // A size doesn't count the identifier and the size field itself. The innermost list has 16
        // bytes in all and so stores 8.
        const uint32_t size = uint32_t(list.size() - 8);
        list.replace(4, 4, std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)});
        nested = list;
    }
    // riff() writes the identifier and size of the outermost list again, so those eight bytes are
    // dropped here. The depth stays at twelve.
    std::string deep = riff("NIKS", {{"LIST", nested.substr(8)}});
    // A list that claims more than its parent holds.
    std::string wideList = riff("NIKS", {{"LIST", "NEST" + std::string("JUNK\x00\x00\x01\x00", 8)}});

    // In wideList the JUNK header claims 65536 bytes (00 00 01 00, low byte first), but its list
    // ends right behind that header. RIFX is the big-endian variant of RIFF and is refused by its
    // identifier, even with good chunks behind it.
    const std::pair<std::string, std::string> cases[] = {
        {hugeRiff, "Broken NKS file (RIFF size beyond the file's end)"},
        {hugeChunk, "Broken NKS file (JUNK chunk beyond its end)"},
        {deep, "Broken NKS file (lists nested too deeply)"},
        {wideList, "Broken NKS file (JUNK chunk beyond its end)"},
        {"RIFX" + riff("NIKS", goodChunks()).substr(4), "Not a RIFF file"},
    };
    int n = 0;
    for (const auto& [bytes, message] : cases)
    {
        NKS_Data data;
        EXPECT_EQ(loadError("lying" + std::to_string(n++), bytes, data), message) << n;
        EXPECT_EQ(data.getPluginStateSize(), 0u) << n;
    }
}

TEST(NksFile, ChunksReadBeforeAFailureStayFilled)
{
    NKS_Data data;
    EXPECT_EQ(loadError("nonica", riff("NIKS", without("NICA")), data),
              "Broken NKS file (missing NICA chunk)");
    // The sound info is read before the controller assignments are looked for, and the later
    // failure doesn't clear it. Callers can't take a thrown error to mean that the data is
    // untouched.
    EXPECT_EQ(data.soundInfo.getStringValue(&SoundInfoChunkProperty::vendor), "q-vo");
}

TEST(NksFile, AnEmptyStateIsAState)
{
    auto chunks = without("PCHK");
    // The body is just the version word, four bytes. That is the shortest one accepted and gives a
    // state of size zero, whereas two bytes are an error.
    chunks.push_back({"PCHK", versioned(1, "")});
    NKS_Data data;
    EXPECT_EQ(loadError("empty", riff("NIKS", chunks), data), "");
    EXPECT_EQ(data.getPluginStateSize(), 0u);
}

TEST(NksFile, InvalidMetadataStopsBeforeTheState)
{
    auto chunks = goodChunks();
    // Index 1 is the NICA chunk. Its map is well-formed but lists no page, so it fails in
    // validation and not in parsing.
    chunks[1].second = versioned(1, packed(std::map<std::string, std::vector<int>>{{"ni8", {}}}));
    NKS_Data data;
    EXPECT_EQ(loadError("nopages", riff("NIKS", chunks), data), "no pages!");
    // The file does contain a good state, but it is read only after the metadata has passed.
    EXPECT_EQ(data.getPluginStateSize(), 0u);
}

TEST(NksFile, NullFileIsRefused)
{
    NKS_Data data;
    // The null file is refused on construction, before read or write can be called.
    EXPECT_THROW(NKS_File(nullptr, data), NullPointerException);
}

namespace
{
// The chunk identifiers of a RIFF file's form, in file order, with each chunk's version word.
std::vector<std::pair<std::string, uint32_t>> chunkVersions(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, uint32_t>> chunks;
    const auto le32 = [&](std::size_t at)
    {
        uint32_t value = 0;
        // Going from the highest byte down, each step shifts the earlier bytes up, so 02 00 00 00
        // gives 2. The cast to uint8_t stops bytes from 0x80 up from spreading their sign over the
        // whole word.
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    };
    // The first chunk starts after the 12 bytes of the RIFF header and form. Another 12 must
    // remain for identifier, size and version word. A body shorter than four bytes would make the
    // version run into what follows it.
    for (std::size_t at = 12; at + 12 <= bytes.size();)
    {
        const uint32_t size = le32(at + 4);
        chunks.emplace_back(bytes.substr(at, 4), le32(at + 8));
        // An odd body is followed by one padding byte that its size doesn't count. A body of 37
        // bytes moves on by 8 + 37 + 1 = 46.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

uint32_t riffID(const char* id)
{
    // The first letter goes into the lowest byte, which is the order the letters have in a
    // little-endian file. "NIKS" becomes 0x534B494E. The text must have at least four characters.
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

// Sets everything the four chunks need to pass validation. Tests that want a failure fill the data
// first and then take one part away.
void fill(NKS_Data& data)
{
    data.setSoundInfoString(&SoundInfoChunkProperty::name, "Echoes");
    data.setSoundInfoString(&SoundInfoChunkProperty::vendor, "q-vo");
    data.setSoundInfoString(&SoundInfoChunkProperty::deviceType, "FX");
    data.addBank("ZOF2");
    data.addType("Delay", "Tape");
    data.addMode("Mixbus");
    data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, 0x5A4F4632);
    const std::string bytes = controllerAssignments(8);
    data.controllerAssignments.unpack(bytes.data(), bytes.size());
    data.setPluginState(state.data(), uint32_t(state.size()));
}

// Comparing packed bytes checks the whole content of two chunks at once, without a comparison for
// each property.
std::string packedChunk(MsgPackChunk& chunk)
{
    std::string out;
    chunk.pack(out);
    return out;
}
} // namespace

TEST(NksFile, APreparedFileIsWrittenAndReadsBackEqual)
{
    RIFF::File riffFile(riffID("NIKS"));
    NKS_Data data;
    fill(data);
    // A file created from a form identifier has no chunks yet. They must be added before write,
    // which otherwise stops at the missing NISI chunk.
    NKS_File::prepare(&riffFile);
    NKS_File file(&riffFile, data);
    const auto path = std::filesystem::temp_directory_path() / "zq_nks_written.nksfx";
    file.write(path.string());

    EXPECT_EQ(chunkVersions(path), (std::vector<std::pair<std::string, uint32_t>>{
                                       {"NISI", 1}, {"NICA", 1}, {"PLID", 1}, {"PCHK", 1}}));
    NKS_Data back;
    // The 7 doesn't show up in the result: the magic stored in the file is the one found in the
    // data afterwards.
    NKS_File::load(path.string(), 7, back);
    EXPECT_EQ(std::string(back.getPluginState(), back.getPluginStateSize()), state);
    EXPECT_EQ(packedChunk(back.soundInfo), packedChunk(data.soundInfo));
    EXPECT_EQ(packedChunk(back.controllerAssignments), packedChunk(data.controllerAssignments));
    EXPECT_EQ(back.pluginInfo.findPair(&PluginInfoChunkProperty::VSTmagic)->intValue, 0x5A4F4632);
}

TEST(NksFile, WritingAfterReadingKeepsVersionsAndForeignChunks)
{
    auto chunks = goodChunks();
    chunks.insert(chunks.begin(), {"JUNK", "kept"});
    const auto source = writeFile("source.nksf", riff("NIKS", chunks));
    RIFF::File riffFile(source.string());
    NKS_Data data;
    NKS_File file(&riffFile, data);
    file.read();
    // The chunk body shrinks from 37 bytes to 9, so its size has to be written anew. Old bytes
    // left behind would show up in the state read back.
    data.setPluginState("short", 5); // a smaller chunk than the one read
    const auto target = std::filesystem::temp_directory_path() / "zq_nks_rewritten.nksf";
    file.write(target.string());

    // The JUNK chunk has no version. Its entry is simply the text "kept" read as a number, low
    // byte first, and so proves that the body is unchanged. The other versions stay as they were
    // read instead of going back to 1.
    EXPECT_EQ(chunkVersions(target),
              (std::vector<std::pair<std::string, uint32_t>>{
                  {"JUNK", 0x7470656b}, {"NISI", 1}, {"NICA", 2}, {"PLID", 3}, {"PCHK", 1}}));
    NKS_Data back;
    NKS_File::load(target.string(), 7, back);
    EXPECT_EQ(std::string(back.getPluginState(), back.getPluginStateSize()), "short");
    EXPECT_EQ(back.soundInfo.bankChain, data.soundInfo.bankChain);
}

TEST(NksFile, NothingIsSavedWhenAChunkDoesNotValidateOrIsMissing)
{
    const auto path = std::filesystem::temp_directory_path() / "zq_nks_unsaved.nksf";
    // A file left by an earlier run would make the check for existence at the end fail.
    std::filesystem::remove(path);
    {
        RIFF::File riffFile(riffID("NIKS"));
        NKS_File::prepare(&riffFile);
        NKS_Data data;
        fill(data);
        // Everything else is valid, so the empty page list alone must stop the write before
        // anything is saved.
        data.controllerAssignments.pages.clear();
        NKS_File file(&riffFile, data);
        try
        {
            file.write(path.string());
            FAIL();
        }
        catch (const ValueNotSetException& error)
        {
            EXPECT_STREQ(error.what(), "no pages!");
        }
    }
    {
        // This file hasn't been through prepare, so the write fails on the missing chunk although
        // the data is complete.
        RIFF::File riffFile(riffID("NIKS"));
        NKS_Data data;
        fill(data);
        NKS_File file(&riffFile, data);
        try
        {
            file.write(path.string());
            FAIL();
        }
        catch (const FormatException& error)
        {
            EXPECT_STREQ(error.what(), "Broken NKS file (missing NISI chunk)");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    RIFF::File wave(riffID("WAVE"));
    // Only a file whose form is NIKS can be prepared.
    EXPECT_THROW(NKS_File::prepare(&wave), FormatException);
    EXPECT_THROW(NKS_File::prepare(nullptr), NullPointerException);
}

TEST(NksData, BanksModesAndTypes)
{
    NKS_Data data;
    // The chain holds three banks. Adding a fourth is ignored without an error, whereas setBank
    // with index 3 throws.
    for (const char* bank : {"a", "b", "c", "d"})
        data.addBank(bank);
    EXPECT_EQ(data.soundInfo.bankChain, (std::vector<std::string>{"a", "b", "c"}));
    data.setBank("B", 1);
    EXPECT_THROW(data.setBank("x", 3), IndexOutOfBoundsException);
    NKS_Data other;
    // The index only has to be below three. The bank lands at position 0 here, since no gap is
    // left in front of it.
    other.setBank("first", 2); // past the end: appended
    EXPECT_EQ(other.soundInfo.bankChain, (std::vector<std::string>{"first"}));
    EXPECT_EQ(data.soundInfo.bankChain[1], "B");
    data.addType("Delay");
    data.addType("Delay", "Tape");
    // A type with a subtype is added as a separate entry and doesn't extend the plain "Delay" that
    // is already there.
    EXPECT_EQ(data.soundInfo.types, (std::vector<std::vector<std::string>>{{"Delay"}, {"Delay", "Tape"}}));
    // The caller fills the returned buffer directly. The state size is already the requested one,
    // with no further call to set it.
    char* bytes = data.allocPluginState(3);
    std::memcpy(bytes, "abc", 3);
    EXPECT_EQ(std::string(data.getPluginState(), data.getPluginStateSize()), "abc");
}
