/*
 * Exercises the saved state from its parts upward: binary chunk lookup, line reading, then whole
 * texts and the compact binary form. A saved text holds key=value lines under "#cm=" module
 * headings, followed by a "$$$$" section with the encoded chunk bytes. Many tests set values,
 * save, overwrite the values and load, so that a load without effect can't pass. The State fixture
 * gives each test a new host, so values, locks and permissions don't carry over from one test to
 * the next.
 */
#include "StateTestHost.h"
#include "foundation/ZQ_TextCodec.h"
#include "params/ZQ_BinaryChunks.h"
#include "params/ZQ_StateLexer.h"
#include "params/ZQ_StateScriptRunner.h"
#include "support/CapturedLog.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
struct State : testing::Test
{
    StateTestHost host;
    // Bound from host, so it has to stay declared below it: members are initialised in the order
    // of their declaration.
    ZQ_ParaMan& pm = *host.paraMan;

    std::string label() { return host.module->block()->label; }
    void setLabel(const char* text)
    {
        // The size includes the terminating zero, hence strlen + 1.
        pm.setParameterValueComplex(host.findParameterIndex("Test", "Label"), text,
                                    uint32_t(std::strlen(text) + 1));
    }
    // Fills the ten bytes with a run that starts at seed, so setBlob(40) stores 40 to 49 and a
    // swapped or missing byte shows up.
    void setBlob(uint8_t seed)
    {
        uint8_t bytes[10];
        for (int i = 0; i < 10; ++i)
            bytes[i] = uint8_t(seed + i);
        pm.setParameterValueComplex(host.findParameterIndex("Chunk", "Blob"), bytes, 10);
    }
};

// Lays chunks back to back, each a 16-byte header and its payload. The fill value runs on across
// chunks: for sizes {8, 256, 4} the payloads start at 0, 8 and 264, the last stored as 8 because a
// byte wraps at 256. The blob is then 3 * 16 + 268 = 316 bytes long.
std::vector<char> blobOf(std::initializer_list<int32_t> sizes)
{
    std::vector<char> blob;
    int32_t fill = 0;
    for (int32_t size : sizes)
    {
        size_t at = blob.size();
        blob.resize(at + 16 + size_t(size));
        ZQ_BinaryChunks::writeHeader(blob.data() + at, size, 1.0f, 2.0f);
        for (int32_t i = 0; i < size; ++i)
            blob[at + 16 + size_t(i)] = char(fill++);
    }
    return blob;
}

// Turns the bytes of each 32-bit word around, headers and payloads alike. Words are counted from
// the start of the blob, so payload sizes must be multiples of four or the words of later chunks
// would be cut wrongly. A tail shorter than four bytes is left alone.
void reverseAllWords(std::vector<char>& blob)
{
    for (size_t w = 0; w + 4 <= blob.size(); w += 4)
        std::reverse(blob.begin() + long(w), blob.begin() + long(w) + 4);
}

// Runs sections up to their "?>" and remembers what they held.
struct RecordingRunner : ZQ_StateScriptRunner
{
    explicit RecordingRunner(std::vector<std::string>* sections) : sections(sections) {}
    // Returns the number of characters used, the closing "?>" included, so that reading can go on
    // right behind it. Without a closing mark the whole remaining section is taken.
    int32_t compileAndRun(std::string_view section, int32_t lineNumber) override
    {
        size_t end = section.find("?>");
        end = end == std::string_view::npos ? section.size() : end + 2;
        sections->emplace_back(section.substr(0, end));
        line = lineNumber + int32_t(std::count(section.begin(), section.begin() + long(end), '\n'));
        return int32_t(end);
    }
    int32_t getLine() const override { return line; }
    void printVariables() override {}
    // Belongs to the test, not to the runner, and must outlive it.
    std::vector<std::string>* sections;
    int32_t line = 0;
};
} // namespace

TEST(BinaryChunks, FindsChunksByIndexAndRepairsTheOtherByteOrder)
{
    std::vector<char> native = blobOf({8, 256, 4});
    int32_t size = -1;
    char* data = ZQ_BinaryChunks::findBinaryChunk(native.data(), int32_t(native.size()), 2, &size, false);
    // The result points at the payload, not at its header. Two whole chunks and the third header
    // lie in front of it: 24 + 272 + 16 = 312 bytes.
    EXPECT_EQ(data - native.data(), 16 + 8 + 16 + 256 + 16);
    EXPECT_EQ(size, 4);

    for (bool keep : {false, true})
    {
        std::vector<char> foreign = blobOf({8, 256, 4});
        reverseAllWords(foreign);
        data = ZQ_BinaryChunks::findBinaryChunk(foreign.data(), int32_t(foreign.size()), 2, &size, keep);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, 4);
        // The first payload word is 0, 1, 2, 3 in native order. It must still be reversed when
        // keep is set and be repaired when it is not, even though chunk 2 was asked for and this
        // is chunk 0.
        EXPECT_EQ(std::memcmp(foreign.data() + 16, "\x03\x02\x01\x00", 4) == 0, keep) << keep;
        if (!keep)
        {
            EXPECT_EQ(foreign, native); // repaired in place, and not converted twice
        }
        // A second lookup in the same buffer must give the same size, whether the payloads were
        // repaired or kept.
        data = ZQ_BinaryChunks::findBinaryChunk(foreign.data(), int32_t(foreign.size()), 2, &size, keep);
        EXPECT_EQ(size, 4);
    }
}

TEST(BinaryChunks, RefusesDamagedChunksAndSizesPastTheBlob)
{
    struct Case
    {
        const char* what;
        int32_t index;
        void (*damage)(std::vector<char>&);
    };
    // Bytes 4 to 7 of a header hold the payload size. Setting the lower three to 0x7f makes it
    // 8355711 in a blob of 44 bytes, and 0x80 in the top byte makes it negative. Both cases ask
    // for chunk 1, which can be reached only through the damaged size of chunk 0. The last case
    // leaves the two chunks whole and asks for index 3.
    const Case cases[] = {
        {"magic", 0, [](std::vector<char>& b) { b[0] = 'x'; }},
        {"huge size", 1, [](std::vector<char>& b) { b[4] = b[5] = b[6] = char(0x7f); }},
        {"negative size", 1, [](std::vector<char>& b) { b[7] = char(0x80); }},
        {"index past the end", 3, [](std::vector<char>&) {}},
    };
    for (const Case& c : cases)
    {
        std::vector<char> blob = blobOf({8, 4});
        c.damage(blob);
        int32_t size = -1;
        startLogCapture();
        EXPECT_EQ(ZQ_BinaryChunks::findBinaryChunk(blob.data(), int32_t(blob.size()), c.index, &size, false),
                  nullptr)
            << c.what;
        EXPECT_NE(capturedLog().find("FOUND INVALID BINARY CHUNK #"), std::string::npos) << c.what;
        EXPECT_EQ(size, 0) << c.what;
    }
    // With no blob at all the size stays as it was, unlike the refused chunks above, which set it
    // to 0.
    int32_t size = 7;
    EXPECT_EQ(ZQ_BinaryChunks::findBinaryChunk(nullptr, 0, 0, &size, false), nullptr);
    EXPECT_EQ(size, 7);
}

TEST(StateLexer, AppliesTheLineRules)
{
    std::string longLine(300, 'k');
    longLine[0] = 'a';
    longLine[1] = '=';
    // The comment after X=1 swallows its line breaks, so Y=2 is joined to the value and gives
    // "1Y=2". The '\r' ends that line, and the '<' before Z is dropped. In the last value a single
    // '$' is dropped as well, while "$$" ends the text, so "never" isn't reached.
    std::string text =
        "Key = 'a b' // comment\nX=1/*\nspan\n*/Y=2\r<Z=3\n" + longLine + "\nlast=$x$$9\nnever=1";
    ZQ_StateLexer lexer(text.c_str(), int32_t(text.size()));
    std::vector<std::pair<std::string, std::string>> lines;
    while (true)
    {
        ZQ_StateLexer::Token token = lexer.next();
        if (token == ZQ_StateLexer::Token::End) break;
        if (lexer.key()) lines.emplace_back(lexer.key(), lexer.value());
    }
    // Stops here when too few lines came out, since the indexing below would run past the vector.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("Key"), std::string("'a b'")));
    EXPECT_EQ(lines[1], std::make_pair(std::string("X"), std::string("1Y=2")));
    EXPECT_EQ(lines[2].first, "Z");
    EXPECT_EQ(lines[3].second.size(), 249u); // 251 kept, "a" and "=" among them
    EXPECT_EQ(lines.back(), std::make_pair(std::string("last"), std::string("x")));
    EXPECT_EQ(lexer.line(), 6);
}

TEST_F(State, WritesTheHeaderSectionsAndBinarySection)
{
    std::string text = host.save();
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // same form is used further down.
    EXPECT_EQ(text.rfind("#ZQ=ZOF2\n#Vers=20500\n#Endian=little\n#nm=5\n#ms=none\n#ms=ModWhl\n", 0), 0u)
        << text.substr(0, 400);
    EXPECT_NE(text.find("\n#nv=0\n#cm=main\nCcOp=100.00\n#cm=PCore\nX_1=0.00\n"), std::string::npos);
    EXPECT_NE(text.find("\n#cm=Test\nGain=0.00\nMode=0\nPhase=350.00\n"), std::string::npos);
    EXPECT_NE(text.find("#cm=Chunk\nBlob="), std::string::npos);
    // A named value is written by its name in quotes instead of its number, and a reference
    // holding -1 as "none:assigned".
    EXPECT_NE(text.find("Shape='Sine'\nTgt=none:assigned\n"), std::string::npos);
    size_t section = text.find("\n\n// Section for ugly compressed binary Data\n// DON'T TOUCH THIS\n\n$$$$");
    ASSERT_NE(section, std::string::npos);
    // The first zero is the last byte but one, so the encoded section must not contain a zero of
    // its own.
    EXPECT_EQ(text.find('\0'), text.size() - 2); // text, its zero and one more
    EXPECT_EQ(text.back(), 0);
    EXPECT_EQ(text.find("outPeak"), std::string::npos); // meters are never written
}

TEST_F(State, ASaveWritesTheVersionOfTheLastStateReadBehindTheCallersHeader)
{
    host.load("#ZQ=ZOF2\n#Vers=20005\n#cm=Test\nMode=1\n", 0);
    // The digits behind "#Vers=" are hexadecimal: "20005" replaces the host's 0x20500 with
    // 0x20005, and the next save writes that.
    EXPECT_EQ(host.context.versionWord, 0x20005u);
    int32_t length = 0;
    std::string text = pm.getStateInfo(&length, "#pgm=Init");
    EXPECT_EQ(text.rfind("#pgm=Init\n#ZQ=ZOF2\n#Vers=20005\n", 0), 0u);
}

TEST_F(State, ATextWrittenAndReadBackRestoresEveryValue)
{
    host.set("Test", "Gain", 0.25f);
    host.set("Test", "Mode", 7);
    host.set("Chunk", "Shape", 2);
    host.set("Chunk", "Tgt", float(host.findParameterIndex("Test", "Amt")));
    setLabel("hello there");
    setBlob(40);
    std::string text = host.save();
    // A reference is stored as module key and parameter key, not as the index that the parameter
    // holds in memory.
    EXPECT_NE(text.find("Shape='Square'\nTgt=Test:Amt\n"), std::string::npos);

    host.set("Test", "Gain", 0.9f);
    host.set("Test", "Mode", 1);
    host.set("Chunk", "Shape", 0);
    host.set("Chunk", "Tgt", -1);
    setLabel("other");
    setBlob(0);
    host.load(text, 1);

    EXPECT_FLOAT_EQ(host.value("Test", "Gain"), 0.25f);
    EXPECT_EQ(host.value("Test", "Mode"), 7);
    EXPECT_EQ(host.value("Chunk", "Shape"), 2);
    EXPECT_EQ(host.value("Chunk", "Tgt"), host.findParameterIndex("Test", "Amt"));
    EXPECT_EQ(label(), "hello there");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(host.chunks->block()->blob[i], 40 + i);
    // Saving again must give the identical text, byte for byte, so the encoded section has to come
    // out the same for the same values.
    EXPECT_EQ(host.save(), text); // and writes the same text again
}

TEST_F(State, ParametersTheTextLeavesOutReturnToDefaults)
{
    host.set("Test", "Amt", 9);
    host.set("Test", "Mode", 4);
    // Amt isn't in this text and falls from 9 to its default 5. With "#defaults=no" in the second
    // text, the 9 stays.
    host.load("#ZQ=ZOF2\n#cm=Test\nMode=3\n", 0);
    EXPECT_EQ(host.value("Test", "Mode"), 3);
    EXPECT_FLOAT_EQ(host.value("Test", "Amt"), 5); // its default
    host.set("Test", "Amt", 9);
    host.load("#defaults=no\n#cm=Test\nMode=2\n", 0);
    EXPECT_FLOAT_EQ(host.value("Test", "Amt"), 9);
}

TEST_F(State, ReferencesLocksAndInstanceSettingsFollowTheMode)
{
    host.set("Chunk", "Tgt", 3);
    // -1 is also the default of Tgt, so "#defaults=no" is there to make the Tgt line itself the
    // source of the result.
    host.load("#cm=Chunk\nTgt=none:assigned\n#defaults=no\n", 0);
    EXPECT_EQ(host.value("Chunk", "Tgt"), -1);

    int32_t gain = host.findParameterIndex("Test", "Gain");
    pm.receiveCom("lock Parameter", std::to_string(gain).c_str());
    // A lock doesn't stop a direct set: Gain becomes 0.5 here. What it holds off is the 0.75 of a
    // load in mode 0.
    host.set("Test", "Gain", 0.5f);
    host.set("Chunk", "Kept", 3);
    const std::string text = "#defaults=no\n#cm=Test\nGain=0.75\n#cm=Chunk\nKept=6.00\n#lock=Test:Mode\n";
    // Mode 0 leaves the locked Gain and the instance setting Kept alone and doesn't act on the
    // "#lock" line. The same text in mode 1 changes all three.
    host.load(text, 0);
    EXPECT_FLOAT_EQ(host.value("Test", "Gain"), 0.5f);
    EXPECT_FLOAT_EQ(host.value("Chunk", "Kept"), 3);
    EXPECT_FALSE(pm.getInfo(host.findParameterIndex("Test", "Mode"))->flags & ZQ_PF_LOCKED);
    host.load(text, 1);
    EXPECT_FLOAT_EQ(host.value("Test", "Gain"), 0.75f);
    EXPECT_FLOAT_EQ(host.value("Chunk", "Kept"), 6);
    EXPECT_TRUE(pm.getInfo(host.findParameterIndex("Test", "Mode"))->flags & ZQ_PF_LOCKED);
    EXPECT_NE(host.save().find("Mode=0\n#lock=Test:Mode\n"), std::string::npos);

    // The command expects the index as decimal text; "abc" leaves Gain locked. The check also
    // shows that the mode 1 load wrote the locked value without removing the lock.
    pm.receiveCom("unlock Parameter", "abc");
    EXPECT_TRUE(pm.getInfo(gain)->flags & ZQ_PF_LOCKED);
    pm.receiveCom("unlock Parameter", std::to_string(gain).c_str());
    EXPECT_FALSE(pm.getInfo(gain)->flags & ZQ_PF_LOCKED);
}

TEST_F(State, AnUnknownLockTargetIsSkippedAndTheRestIsRead)
{
    startLogCapture();
    host.load("#cm=Test\n#lock=Gone:Key\nMode=6\nAmt=2.00\n", 1);
    std::string log = capturedLog();
    EXPECT_EQ(host.value("Test", "Mode"), 6);
    EXPECT_FLOAT_EQ(host.value("Test", "Amt"), 2);
    // The log names the line of the text, counted from one: "#lock=Gone:Key" is the second.
    EXPECT_NE(log.find("line 2"), std::string::npos);
}

TEST_F(State, DirectivesNeedPermissionAndTheDumpDirectiveWritesTheStateAsHeader)
{
    // Without permission the directive line is read but override 3 stays 0. Once allowed, the two
    // directives set overrides 3 and 4, the second to 2 for "SMOOTH".
    host.load("!PRINT_BINARY_STATE=YES\n", 0);
    EXPECT_EQ(host.getOverride(3), 0);
    pm.setAllowDirectives(true);
    host.load("!PRINT_BINARY_STATE=YES\n!SMOOTH_MIDI_CTRLS=SMOOTH\n", 0);
    EXPECT_EQ(host.getOverride(3), 1);
    EXPECT_EQ(host.getOverride(4), 2);

    // A random folder name keeps test runs at the same time from reading each other's dump.
    boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zq-state-%%%%-%%%%");
    boost::filesystem::create_directories(folder);
    host.supportFolder = folder.string();
    // With override 3 set, a save also writes the dump into supportFolder, so the folder has to
    // exist and be assigned before this call. The file name is made of the product name and the
    // version in hexadecimal.
    std::string text = host.save();
    std::ifstream dump((folder / "ZOF2.20500.state.h").string());
    std::stringstream content;
    content << dump.rdbuf();
    // 35, 90, 81 and 61 are the character codes of "#ZQ=", the start of the saved text. The size
    // counts the two closing zeros too, which is why the array ends in "0,".
    std::string expectedStart =
        "int initStateSize = " + std::to_string(text.size()) + ";\n\nchar init_state[] = {\n\n35,90,81,61,";
    EXPECT_EQ(content.str().rfind(expectedStart, 0), 0u) << content.str().substr(0, 80);
    EXPECT_EQ(content.str().substr(content.str().size() - 7), "0,\n};\n\n");
    boost::filesystem::remove_all(folder);
}

TEST_F(State, AByteReversedBlobReadsTheSame)
{
    setBlob(10);
    pm.setParameterValueComplex(host.findParameterIndex("Chunk", "Bytes"), "abcdefgh", 8);
    std::string text = host.save();
    // Rewrite the binary section as the other byte order would have written it.
    size_t marker = text.find("$$$$");
    // The encoded bytes start behind the line break that ends "$$$$" and the size. stoi stops at
    // that break and so reads the size of the decoded data.
    size_t codec = text.find('\n', marker) + 1;
    int32_t size = std::stoi(text.substr(marker + 4));
    std::vector<char> blob(size_t(size) + 32);
    ASSERT_TRUE(ZQ_STD::expandFromText(blob.data(), text.c_str() + codec, size));
    blob.resize(size_t(size));
    // Every chunk as the other byte order writes it; the last one ("Bytes") is byte data.
    for (size_t at = 0; at < blob.size();)
    {
        int32_t chunkSize;
        // The size must be read before the header is reversed below; afterwards it would no longer
        // give the step to the next chunk.
        std::memcpy(&chunkSize, blob.data() + at + 4, 4);
        bool last = at + 16 + size_t(chunkSize) == blob.size();
        // The header's 16 bytes are reversed for each chunk, the payload for all but the last, and
        // there only in whole words. For the 10-byte blob the limit is 16 + 10 / 4 * 4 = 24, so
        // its last two bytes stay in place.
        for (size_t w = 0; w < (last ? 16u : 16u + size_t(chunkSize) / 4 * 4); w += 4)
            std::reverse(blob.begin() + long(at + w), blob.begin() + long(at + w + 4));
        at += 16 + size_t(chunkSize);
    }
    std::vector<char> encoded(size_t(ZQ_STD::compressedTextBound(size)) + 1);
    int32_t length = ZQ_STD::compressToText(encoded.data(), blob.data(), size);
    // The lines in front are kept as they were, "#Endian=little" included, so the reversal has to
    // be recognised from the chunks themselves.
    std::string foreign = text.substr(0, codec) + std::string(encoded.data(), size_t(length)) + "\n";

    setBlob(0);
    pm.setParameterValueComplex(host.findParameterIndex("Chunk", "Bytes"), "zzzzzzzz", 8);
    host.load(foreign, 1);
    const ChunkModule::Block* b = host.chunks->block();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b->blob[i], 10 + i) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->bytes), 8),
              "abcdefgh"); // byte data stays as stored
}

TEST_F(State, BrokenOrMissingBinarySectionsLoseOnlyTheirChunks)
{
    setLabel("kept");
    std::string text = host.save();
    // Three kinds of damage: the section is absent, it is cut 40 bytes before the end, or it
    // announces 999999999 bytes and brings 60 characters.
    std::string noSection = text.substr(0, text.find("\n\n// Section"));
    std::string truncated = text.substr(0, text.size() - 40);
    std::string hugeSize = noSection + "\n$$$$999999999\n" + std::string(60, 'a');
    for (const std::string& broken : {noSection, truncated, hugeSize})
    {
        // The saved text holds Mode=0, so a Mode of 0 after the load shows that the lines before
        // the section were still read.
        host.set("Test", "Mode", 1);
        host.load(broken, 1);
        EXPECT_EQ(label(), "kept");
        EXPECT_EQ(host.value("Test", "Mode"), 0);
    }
}

TEST_F(State, ATextFullOfBinaryMarksIsReadInOnePass)
{
    setBlob(30);
    const std::string saved = host.save();
    // Cut before the first zero, so that the marks appended below belong to the text and don't
    // stand behind its end.
    const std::string body = saved.substr(0, saved.find('\0'));
    std::string marks, bigMarks;
    // 80000 marks of six characters make 480000 characters. A reader that searched the rest of the
    // text again for each mark would need time growing with the square of their number.
    for (int i = 0; i < 80000; ++i)
        marks += "$$$$1?";
    for (int i = 0; i < 40000; ++i)
        bigMarks += "$$$$999999?";
    // Marks behind the real section: each fails, the real one is still the blob.
    setBlob(0);
    host.load(body + marks, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(host.chunks->block()->blob[i], 30 + i) << i;
    setBlob(0);
    host.load(body + bigMarks, 1);
    EXPECT_EQ(host.chunks->block()->blob[0], 30);
    // Nothing but marks: no blob, and the reader returns.
    host.set("Test", "Mode", 1);
    host.load("#ZQ=ZOF2\n#cm=Test\nMode=3\n" + marks, 1);
    EXPECT_EQ(host.value("Test", "Mode"), 3);
}

TEST_F(State, ATruncatedTextSaysItEndsEarlyOnce)
{
    const std::string text = host.save();
    // This text still has chunk lines such as "Blob=" but no section for them, which is what makes
    // its end count as early.
    const std::string noSection = text.substr(0, text.find("\n\n// Section"));
    const std::string insideSection = text.substr(0, text.size() - 40);
    const struct
    {
        std::string text;
        const char* line; // null: no such line
    } cases[] = {
        {text, nullptr},
        {noSection, "state text ends early, before the binary section its chunk lines need\n"},
        {insideSection, "state text ends early, inside its binary section\n"},
        {"#ZQ=ZOF2\n#cm=Test\nMode=3\n", nullptr}, // no chunk lines: nothing promised
    };
    for (const auto& c : cases)
    {
        // Capture starts anew for each case, so that the count below belongs to one load.
        startLogCapture();
        host.load(c.text, 1);
        const std::string log = capturedLog();
        size_t count = 0;
        // Counts the occurrences, since a plain find wouldn't notice a message that was logged
        // twice.
        for (size_t at = log.find("state text ends early"); at != std::string::npos;
             at = log.find("state text ends early", at + 1))
            ++count;
        EXPECT_EQ(count, c.line ? 1u : 0u) << log;
        if (c.line)
        {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

TEST_F(State, MetaTextsTravelAndOldTextsAreConverted)
{
    // Inside the quotes a backslash keeps an apostrophe from closing the text, and it is removed
    // on reading. The save below has to put it back.
    host.load("/*@Meta\n\nAuthor:\n'Jo \\'Q\\''\n\nFeatures:\n'Warm'\n\n*/\n#cm=Test\nMode=2\n", 0);
    EXPECT_STREQ(pm.getMetaText(0), "Jo 'Q'");
    EXPECT_STREQ(pm.getMetaText(4), "Warm");
    EXPECT_EQ(host.value("Test", "Mode"), 2);
    std::string text = host.save();
    EXPECT_EQ(text.rfind("/*@Meta\n\nAuthor:\n'Jo \\'Q\\''\n\nFeatures:\n'Warm'\n\n*/\n\n#ZQ=ZOF2\n", 0), 0u);
    EXPECT_STREQ(pm.MidiA, "Jo 'Q'");

    // The lower-case heading is read too. The single byte E9, an e with acute accent in Latin-1,
    // comes back as its UTF-8 pair C3 A9.
    host.load("/*@meta\n\nAuthor:\n'Ren\xe9'\n*/\n#cm=Test\nMode=1\n", 0);
    EXPECT_STREQ(pm.getMetaText(0), "Ren\xc3\xa9");
    EXPECT_STREQ(pm.getMetaText(4), ""); // not in the text
}

TEST_F(State, ScriptSectionsGoToTheRunnerOrAreSkipped)
{
    const std::string text = "#cm=Test\n<? x = 1;\n y = 2; ?>Mode=5\n";
    // Without a factory there is no runner, and reading must resume right behind "?>", so that
    // Mode=5 on the same line still counts.
    pm.setScriptRunnerFactory(nullptr);
    host.load(text, 0);
    EXPECT_EQ(host.value("Test", "Mode"), 5);
    std::vector<std::string> sections;
    pm.setScriptRunnerFactory([&](ZQ_ParaMan&) { return std::make_unique<RecordingRunner>(&sections); });
    host.set("Test", "Mode", 0);
    host.load(text, 0);
    ASSERT_EQ(sections.size(), 1u);
    // The runner receives the section from behind "<?" onward. Mode=5 is then read because
    // compileAndRun returned the length up to and including "?>".
    EXPECT_EQ(sections[0], " x = 1;\n y = 2; ?>");
    EXPECT_EQ(host.value("Test", "Mode"), 5);
}

TEST_F(State, TheScriptMachineRunsSectionsAgainstTheParameters)
{
    // Lines and sections take effect in text order: the script replaces the Mode=1 read before it,
    // and normal reading continues with Amt.
    host.load("#cm=Test\nMode=1\n<? Test_Module.Mode = 4; ?>\nAmt=3.00\n", 0);
    EXPECT_EQ(host.value("Test", "Mode"), 4);
    EXPECT_FLOAT_EQ(host.value("Test", "Amt"), 3);
}

TEST_F(State, ModulePresetsTrimNamesAndRestoreTheSelection)
{
    int32_t chunkModule = pm.getInfo(host.findParameterIndex("Chunk", "Shape"))->moduleID;
    host.set("Chunk", "Shape", 3);
    // While SelMod holds a module's ID, a save writes that module and leaves Test out.
    pm.SelMod = chunkModule;
    std::string text = host.save();
    pm.SelMod = 0;
    EXPECT_EQ(text.find("#cm=Test"), std::string::npos);
    EXPECT_NE(text.find("#cm=Chunk\n"), std::string::npos);
    host.set("Chunk", "Shape", 0);
    // The preset is loaded with SelMod at 0, and SelMod must be 0 again when the message has been
    // handled.
    pm.receiveMessage(nullptr, ZQ_Message_ModulePreset, chunkModule, const_cast<char*>(text.c_str()));
    EXPECT_EQ(host.value("Chunk", "Shape"), 3);
    EXPECT_EQ(pm.SelMod, 0);
}

TEST_F(State, TheCompactStateRoundTripsAndSkipsReservedRecords)
{
    host.save(); // the compact state lives in the text buffer
    host.set("Test", "Gain", 0.125f);
    host.set("Chunk", "Shape", 1);
    setBlob(77);
    int32_t length = 0;
    const char* data = pm.getBinaryState(&length);
    ASSERT_NE(data, nullptr);
    // A copy is needed because the data lies in the manager's text buffer, which later calls may
    // overwrite.
    std::vector<char> state(data, data + length);
    int32_t version;
    std::memcpy(&version, state.data() + 4, 4);
    EXPECT_EQ(version, 0x20500);

    // A reserved record in front is skipped without effect.
    std::vector<char> withReserved = {4, 0, char(0xF5), char(0xFF), 1, 2, 3, 4};
    withReserved.insert(withReserved.end(), state.begin(), state.end());
    host.set("Test", "Gain", 0.5f);
    host.set("Chunk", "Shape", 0);
    setBlob(0);
    pm.setBinaryState(withReserved.data());
    EXPECT_FLOAT_EQ(host.value("Test", "Gain"), 0.125f);
    EXPECT_EQ(host.value("Chunk", "Shape"), 1);
    // Byte 9 is the last of the ten and lies behind the two whole words, so the remainder was
    // restored as well.
    EXPECT_EQ(host.chunks->block()->blob[9], 77 + 9);
}

TEST(CompactState, NeedsATextBuffer)
{
    StateTestHost host;
    int32_t length = -1;
    // Nothing has been saved on this host yet, so there is no buffer to write into. The call
    // returns null and sets the length to 0.
    EXPECT_EQ(host.paraMan->getBinaryState(&length), nullptr);
    EXPECT_EQ(length, 0);
}
