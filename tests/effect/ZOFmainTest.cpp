/*
 * Pins down the engine's parameter table, the layout of its parameter block and the tree of one
 * engine with four lines. Each test first calls engage(), which builds and prepares the tree, and
 * then reads it through `engine`, `host`, `state()` and `line()`, so nothing may be read before
 * that call. The table tests translate parameter pointers into 4-byte slot numbers, which checks
 * the index, the key and the storage place of a parameter separately. The later tests follow
 * values from host writes into the block, then look at the prepared state and one rendered chunk.
 */
#include "ZOFEngineTree.h"
#include "engine/ZQ_ParameterInfo.h"
#include "support/ParameterRecordCheck.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The slot is the byte distance from the start of the block divided by 4, so a pointer 32 bytes in
// gives slot 8. A null pointer gives -1, which no valid slot can equal.
int slotOf(ZOFmain* engine, int index)
{
    auto* pointer = static_cast<char*>(engine->getParameterPointer(index));
    return pointer ? int((pointer - static_cast<char*>(engine->getParamBlock())) / 4) : -1;
}

// Copies the names into strings so that the tests compare text and not pointers. A count of 0
// gives an empty vector without touching the list.
std::vector<std::string> namesOf(ZOFmain* engine, int index)
{
    const ZQ_ValueName* list = nullptr;
    int count = engine->getValueStrings(index, &list);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(list[i]);
    return names;
}
} // namespace

using ZOFmainTest = ZOFEngineTree;

TEST_F(ZOFmainTest, TreeHasTheEngineAndFourLinesWithTheirDeclarations)
{
    engage();
    EXPECT_STREQ(engine->getShortID(), "ZOF2");
    EXPECT_EQ(engine->getNumParameters(false), 80);
    EXPECT_EQ(engine->getNumChannels(), 1);
    // The mask picks the bits 0x04 and 0x10. The engine must have both, while the lines below must
    // have 0x10 without 0x04.
    EXPECT_EQ(engine->getFlags() & 0x14, 0x14);
    // 360 bytes are 90 slots of 4 bytes, the bound used by the slot test further down.
    EXPECT_EQ(engine->getParamBlockSize(), 360);
    for (int i = 0; i < 4; ++i)
    {
        ZOFchannel* channel = engine->getLine(i);
        ASSERT_NE(channel, nullptr);
        std::string name = "ZOFc" + std::to_string(i + 1) + ": DelayLine" + std::to_string(i + 1);
        EXPECT_EQ(channel->getName(), name);
        EXPECT_EQ(channel->getLineIndex(), i);
        EXPECT_EQ(channel->getEngine(), engine);
        EXPECT_EQ(channel->parentModule(), engine);
        EXPECT_EQ(channel->getNumParameters(false), 31);
        EXPECT_EQ(channel->getFlags() & 0x14, 0x10);
        EXPECT_EQ(channel->getProcessFunction(&host.context), nullptr);
    }
    EXPECT_EQ(engine->getLine(4), nullptr);
    // The engine and its lines add 80 + 4 * 31 = 204 parameters to those of the root.
    EXPECT_EQ(host.getNumParameters(false), host.root->getNumParameters(false) + 80 + 4 * 31);
}

// Samples rows from the whole table, including places where index order and slot order part: index
// 19 lives in slot 29 but index 20 in slot 28. A slot can therefore not be computed from an index,
// and reordering the block's fields breaks this test.
TEST_F(ZOFmainTest, RecordsFollowTheTable)
{
    struct Case
    {
        int index;
        const char* key;
        const char* name;
        int type;
        float minimum, maximum, defaultValue;
        uint32_t flags;
        int slot;
        uint32_t sortKey;
    } cases[] = {
        {0, "Dry", "Dry", ZQ_PARAM_FLOAT, 0, 100, 80, 0xf, 8, 0},
        {1, "Pnc", "Panic", ZQ_PARAM_INTEGER, 0, 1, 0, 0x104, 9, 12253},
        {3, "Mtrx", "Matrix", ZQ_PARAM_INTEGER, 0, 6, 0, 0x0, 11, 0},
        {4, "Wet", "Wet", ZQ_PARAM_FLOAT, 0, 100, 25, 0xf, 12, 0},
        {7, "SCS1", "SoftClipSrc12", ZQ_PARAM_INTEGER, 0, 0, 0, 0x10, 16, 0},
        {19, "HiD1", "HiPass12", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf, 29, 0},
        {20, "LoD1", "LoPass12", ZQ_PARAM_FLOAT, 0, 100, 100, 0xf, 28, 0},
        {21, "Mfx2", "MXEffect34", ZQ_PARAM_INTEGER, 0, 7, 0, 0x0, 37, 0},
        {35, "HiD2", "HiPass34", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf, 52, 0},
        {36, "LoD2", "LoPass34", ZQ_PARAM_FLOAT, 0, 100, 100, 0xf, 51, 0},
        {37, "FBMd", "FeedbackMode", ZQ_PARAM_INTEGER, 0, 1, 0, 0x0, 81, 0},
        {46, "DyGr1", "ComGainreduction1", ZQ_PARAM_METER, 0, 36, 0, 0x0, 68, 0},
        {57, "DyOu2", "CompOutput2", ZQ_PARAM_FLOAT, -24, 24, 0, 0xf, 79, 0},
        {58, "GSize12", "Grain Size 12", ZQ_PARAM_FLOAT, 0, 100, 50, 0xf, 30, 4500},
        {65, "GTime34", "Grain TimeBase 34", ZQ_PARAM_INTEGER, 0, 1, 0, 0x4, 56, 4500},
        {66, "DFStg12", "Diffusor Stages 12", ZQ_PARAM_INTEGER, 1, 4, 1, 0x4, 34, 4500},
        {71, "Dfsn34", "Diffusion 34", ZQ_PARAM_FLOAT, 30, 70, 50, 0xf, 59, 4500},
        {72, "InGn12", "Input Gain 12", ZQ_PARAM_FLOAT, 0, 100, 100, 0xf, 82, 12000},
        {79, "InTr34", "Transient Balance 34", ZQ_PARAM_FLOAT, -100, 100, 0, 0xf, 89, 12000},
    };
    engage();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const ZQ_ParameterInfo* info = engine->getParameterInfo(c.index);
        expectRecord(info, {c.key, c.name, c.type, c.minimum, c.maximum, c.defaultValue, c.flags});
        EXPECT_EQ(info->sortKey, c.sortKey);
        EXPECT_STREQ(info->unit, "");
        EXPECT_EQ(slotOf(engine, c.index), c.slot);
    }
    // Valid indices run from 0 to 79. The neighbours on both sides must give null from both
    // accessors.
    EXPECT_EQ(engine->getParameterInfo(80), nullptr);
    EXPECT_EQ(engine->getParameterInfo(-1), nullptr);
    EXPECT_EQ(engine->getParameterPointer(80), nullptr);
    EXPECT_EQ(engine->getParameterPointer(-1), nullptr);
}

// Two parameters in one slot would overwrite each other. The 8 slots below the first parameter,
// the 80 parameters and the two fixed slots add up to the 90 of the block.
TEST_F(ZOFmainTest, EveryParameterHasItsOwnSlotOutsideTheLinePointersAndFixedSlots)
{
    engage();
    std::vector<int> used(90, 0);
    for (int i = 0; i < 80; ++i)
    {
        int slot = slotOf(engine, i);
        // These two checks must stop the test, because the slot indexes `used` below and -1 or 90
        // would reach outside the vector.
        ASSERT_GE(slot, 8) << i;
        ASSERT_LT(slot, 90) << i;
        EXPECT_NE(slot, ZOFmain::sampleRateSlot) << i;
        EXPECT_NE(slot, ZOFmain::modulationRouteSlot) << i;
        // The increment comes after the comparison value is taken, so the first parameter in a
        // slot sees 0 and a second one sees 1 and fails.
        EXPECT_EQ(used[size_t(slot)]++, 0) << "slot " << slot << " taken twice";
    }
}

// The position of a name is the parameter value it stands for: "12 into 34" is matrix value 5.
// Inserting a name in the middle would shift the meaning of the values after it.
TEST_F(ZOFmainTest, ValueNamesOfTheSelectors)
{
    engage();
    EXPECT_EQ(namesOf(engine, 3),
              (std::vector<std::string>{"Four Mono", "Dual Pingpong", "Quad Pingpong", "Quad Permute",
                                        "Quad Network", "12 into 34", "User Matrix"}));
    std::vector<std::string> effects{"Off",      "SoftClip", "Decimate", "Phaser",
                                     "SideBand", "Filter",   "Granular", "Diffusor"};
    EXPECT_EQ(namesOf(engine, 5), effects);
    EXPECT_EQ(namesOf(engine, 21), effects);
    EXPECT_EQ(namesOf(engine, 37), (std::vector<std::string>{"Proportional", "Linear"}));
    EXPECT_EQ(namesOf(engine, 38), (std::vector<std::string>{"Bypass", "PeakComp", "Maximize"}));
    EXPECT_EQ(namesOf(engine, 50), (std::vector<std::string>{"Dry", "1+2", "3+4", "Mix"}));
    EXPECT_EQ(namesOf(engine, 64), (std::vector<std::string>{"Forward", "Reverse"}));
    EXPECT_EQ(namesOf(engine, 61), (std::vector<std::string>{"Sync", "Second"}));
    EXPECT_EQ(namesOf(engine, 77), (std::vector<std::string>{"Bypass", "Lowpass", "Highpass"}));
    for (int unnamed : {0, 41, 51, 66, 80, -1})
    {
        // Starts as a non-null pointer that is not dereferenced, so the null found afterwards must
        // have been written by the call, even for an index out of range.
        const ZQ_ValueName* list = reinterpret_cast<const ZQ_ValueName*>(1);
        EXPECT_EQ(engine->getValueStrings(unnamed, &list), 0) << unnamed;
        EXPECT_EQ(list, nullptr) << unnamed;
    }
}

TEST_F(ZOFmainTest, FormerKeysNameTheDiffusorParameters)
{
    engage();
    struct Case
    {
        const char* alias;
        const char* key;
    } cases[] = {{"DFOrd12", "DFStg12"}, {"DFOrd34", "DFStg34"}, {"DFGn12", "Dfsn12"}, {"DFGn34", "Dfsn34"}};
    for (const Case& c : cases)
    {
        int index = host.findParameterIndex("ZOF2", c.key);
        // Without this stop, an unknown key and an unknown alias would both give -1 and compare as
        // equal.
        ASSERT_GE(index, 0) << c.key;
        EXPECT_EQ(host.findParameterIndex("ZOF2", c.alias), index) << c.alias;
    }
    // The bare beginning of an alias must not match.
    EXPECT_EQ(host.findParameterIndex("ZOF2", "DFOrd"), -1);
}

TEST_F(ZOFmainTest, ParameterWritesLandInTheirSlots)
{
    engage();
    auto* block = static_cast<char*>(engine->getParamBlock());
    // One float and one integer parameter are written through the same float interface. Matrix
    // must arrive as the integer 4 and not as the bit pattern of 4.0f, hence the two types read
    // back by memcpy.
    host.setParameterValue(host.findParameterIndex("ZOF2", "HiD1"), 33.0f, false);
    host.setParameterValue(host.findParameterIndex("ZOF2", "Mtrx"), 4.0f, false);
    float hiPass;
    int32_t matrix;
    std::memcpy(&hiPass, block + 4 * 29, 4);
    std::memcpy(&matrix, block + 4 * 11, 4);
    EXPECT_EQ(hiPass, 33.0f);
    EXPECT_EQ(matrix, 4);
    float dry;
    std::memcpy(&dry, block + 4 * 8, 4);
    EXPECT_EQ(dry, 80.0f) << "defaults are in place after engage";
}

TEST_F(ZOFmainTest, InitializeWritesTheFixedSlotsAndPrepareRequestsAReset)
{
    engage();
    auto* words = static_cast<int32_t*>(engine->getParamBlock());
    EXPECT_EQ(words[ZOFmain::sampleRateSlot], 48000);
    EXPECT_EQ(words[ZOFmain::modulationRouteSlot], engine->getCircuitNumber());
    EXPECT_GE(engine->getCircuitNumber(), 0);
    for (int c = 0; c < copies(); ++c)
        EXPECT_EQ(state(c)->resetRequest, 1);
    // Cleared by hand because no run has consumed the request. The 1 after the rate change can
    // then come only from the new prepare.
    state()->resetRequest = 0;
    changeSampleRate(44100.0);
    EXPECT_EQ(state()->resetRequest, 1);
}

TEST_F(ZOFmainTest, LinesAnnounceTheirParametersAndStatesToTheEngine)
{
    engage();
    for (int i = 0; i < 4; ++i)
    {
        ZOFchannel* channel = engine->getLine(i);
        // The pointers themselves must match: the engine reads the line's own block, not a copy of
        // it.
        EXPECT_EQ(engine->getLineParameters(i), channel->getParamBlock());
        EXPECT_EQ(state()->lineState[i], channel->getLineState(0));
        EXPECT_EQ(line(i)->filterRef, &line(i)->filter);
    }
    EXPECT_EQ(engine->getLineParameters(4), nullptr);
}

TEST_F(ZOFmainTest, TheFirstChunkIsTheDrySignalAndAllocatesNothing)
{
    engage();
    std::vector<float> expected(128);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 64; ++s)
        {
            // A ramp from -0.5 to 0.77 over both channels. Each sample differs, so a shifted
            // sample or swapped channels would show.
            expected[size_t(c * 64 + s)] = float(c * 64 + s) * 0.01f - 0.5f;
            host.context.channel(c)[s] = expected[size_t(c * 64 + s)];
        }
    int before = ZQ_MemoryRecord::processRecord().allocationsMade();
    host.renderChunk(4);
    EXPECT_EQ(ZQ_MemoryRecord::processRecord().allocationsMade(), before) << "render allocates nothing";
    // Dry defaults to 80, hence the factor 0.8. Wet defaults to 25 but adds nothing yet, as no
    // echo arrives within the first 64 samples.
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 64; ++s)
            ASSERT_FLOAT_EQ(host.context.channel(c)[s], 0.8f * expected[size_t(c * 64 + s)]) << c << ":" << s;
}
