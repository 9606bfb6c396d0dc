#include "NksFixture.h"

#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/SoundInfoChunkProperty.h"
#include "content/ZQ_Exception.h"

#include <RIFF.h>
#include <gtest/gtest.h>

using namespace nks_fixture;

namespace
{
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
    chunks.insert(chunks.begin() + 1, {"JUNK", "odd"});
    const auto path = writeFile("good.nksfx", riff("NIKS", chunks));

    RIFF::File riffFile(path.string());
    NKS_Data data;
    data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, 1);
    NKS_File file(&riffFile, data);
    file.read();

    EXPECT_EQ(std::string(data.getPluginState(), data.getPluginStateSize()), state);
    EXPECT_EQ(file.versions, (std::array<uint32_t, 4>{1, 2, 3, 1}));
    EXPECT_EQ(data.soundInfo.getStringValue(&SoundInfoChunkProperty::name), "Echoes");
    EXPECT_EQ(data.soundInfo.bankChain, (std::vector<std::string>{"ZOF2", "Factory"}));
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
    auto tinyState = without("PCHK");
    tinyState.push_back({"PCHK", "ab"});
    // A NISI chunk that claims more bytes than the file holds.
    std::string truncated = riff("NIKS", goodChunks());
    truncated.resize(truncated.size() - state.size() - 20);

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
        const std::string error = loadError("broken" + std::to_string(n++), bytes, data);
        if (message.empty())
            EXPECT_NE(error, "") << n;
        else
            EXPECT_EQ(error, message) << n;
        EXPECT_EQ(data.getPluginStateSize(), 0u) << n;
    }
}

TEST(NksFile, SizesThatLieAboutTheFileAreRefusedBeforeTheyAreWalked)
{
    // The RIFF size of a 5 KB file claims 4 GB.
    std::string hugeRiff = riff("NIKS", goodChunks()) + std::string(5000, '\0');
    hugeRiff.replace(4, 4, "\xff\xff\xff\xff");
    // A chunk that claims more than its form holds, while the form's own size is right.
    std::string hugeChunk = riff("NIKS", {{"JUNK", std::string(5000, '\0')}});
    hugeChunk.replace(16, 4, "\xf0\xff\xff\xff");
    // Lists nested deeper than any NKS file has them.
    std::string nested = "JUNK";
    for (int depth = 0; depth < 12; ++depth)
    {
        std::string list = "LISTxxxxNEST" + nested;
        const uint32_t size = uint32_t(list.size() - 8);
        list.replace(4, 4, std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)});
        nested = list;
    }
    std::string deep = riff("NIKS", {{"LIST", nested.substr(8)}});
    // A list that claims more than its parent holds.
    std::string wideList = riff("NIKS", {{"LIST", "NEST" + std::string("JUNK\x00\x00\x01\x00", 8)}});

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
    EXPECT_EQ(data.soundInfo.getStringValue(&SoundInfoChunkProperty::vendor), "q-vo");
}

TEST(NksFile, AnEmptyStateIsAState)
{
    auto chunks = without("PCHK");
    chunks.push_back({"PCHK", versioned(1, "")});
    NKS_Data data;
    EXPECT_EQ(loadError("empty", riff("NIKS", chunks), data), "");
    EXPECT_EQ(data.getPluginStateSize(), 0u);
}

TEST(NksFile, InvalidMetadataStopsBeforeTheState)
{
    auto chunks = goodChunks();
    chunks[1].second = versioned(1, packed(std::map<std::string, std::vector<int>>{{"ni8", {}}}));
    NKS_Data data;
    EXPECT_EQ(loadError("nopages", riff("NIKS", chunks), data), "no pages!");
    EXPECT_EQ(data.getPluginStateSize(), 0u);
}

TEST(NksFile, NullFileIsRefused)
{
    NKS_Data data;
    EXPECT_THROW(NKS_File(nullptr, data), NullPointerException);
}
