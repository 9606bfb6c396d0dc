#include "ZOFEngineTree.h"
#include "engine/ZQ_ParameterInfo.h"
#include "support/ParameterRecordCheck.h"

#include <string>

namespace
{
std::string nameOf(ZOFchannel* channel, int index, int value)
{
    const ZQ_ValueName* list = nullptr;
    int count = channel->getValueStrings(index, &list);
    int minimum = int(channel->getParameterInfo(index)->minValue);
    return value - minimum < count ? list[value - minimum] : "";
}
} // namespace

using ZOFchannelTest = ZOFEngineTree;

TEST_F(ZOFchannelTest, RecordsFollowTheTable)
{
    struct Case
    {
        int index;
        const char* key;
        const char* name;
        int type;
        float minimum, maximum, defaultValue;
        uint32_t flags;
    } cases[] = {
        {0, "Inp", "Input", ZQ_PARAM_INTEGER, 0, 3, 2, 0x0},
        {1, "Flow", "Flow", ZQ_PARAM_INTEGER, 0, 6, 1, 0x0},
        {3, "Sync1", "Sync", ZQ_PARAM_INTEGER, 0, 16, 4, 0x0},
        {4, "Rto", "Ratio", ZQ_PARAM_FLOAT, 0, 200, 100, 0xf},
        {7, "MS", "MilliSec", ZQ_PARAM_FLOAT, 1, 2000, 500, 0xf},
        {9, "MSMod", "MilliDpt", ZQ_PARAM_FLOAT, -500, 500, 0, 0xf},
        {10, "KeySrc", "key source", ZQ_PARAM_INTEGER, 0, 0, 0, 0x20110},
        {12, "TMSrc", "TuneSrc", ZQ_PARAM_INTEGER, 0, 0, 0, 0x14},
        {17, "FB4", "Feedback4", ZQ_PARAM_FLOAT, -100, 100, 0, 0xf},
        {24, "FTyp", "Filter", ZQ_PARAM_INTEGER, 0, 7, 1, 0x24},
        {28, "FM1", "FiltDpt", ZQ_PARAM_FLOAT, -150, 150, 0, 0xf},
        {29, "KeyFol", "KeyFollow", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf},
        {30, "RMS", "RMSMeter", ZQ_PARAM_METER, -80, 0, -80, 0x0},
    };
    engage();
    ZOFchannel* channel = engine->getLine(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const ZQ_ParameterInfo* info = channel->getParameterInfo(c.index);
        expectRecord(info, {c.key, c.name, c.type, c.minimum, c.maximum, c.defaultValue, c.flags});
        EXPECT_EQ(info->sortKey, 0u);
    }
    EXPECT_EQ(channel->getParameterInfo(31), nullptr);
}

TEST_F(ZOFchannelTest, ValueNamesAndTheirCounts)
{
    engage();
    ZOFchannel* channel = engine->getLine(3);
    struct Case
    {
        int index;
        int count;
        int value;
        const char* name;
    } cases[] = {
        {0, 4, 2, "Monosum"},     {0, 4, 3, "None"},       {1, 7, 6, "Dry Right"}, {1, 7, 0, "Delay Input"},
        {2, 6, 5, "Note Coarse"}, {2, 6, 2, "MilliSec F"}, {3, 17, 4, "1/4"},      {3, 17, 16, "1/1 trip"},
        {3, 17, 7, "1/32 dot"},   {24, 8, 6, "LP 6dB"},    {24, 8, 7, "HP 6dB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ZQ_ValueName* list = nullptr;
        EXPECT_EQ(channel->getValueStrings(c.index, &list), c.count);
        EXPECT_EQ(nameOf(channel, c.index, c.value), c.name);
    }
    for (int unnamed : {4, 7, 10, 30, 31})
    {
        const ZQ_ValueName* list = nullptr;
        EXPECT_EQ(channel->getValueStrings(unnamed, &list), 0) << unnamed;
    }
}

TEST_F(ZOFchannelTest, ParametersLiveInTheirSlotsAndTheMeterInTheLineState)
{
    engage();
    ZOFchannel* channel = engine->getLine(1);
    auto* block = static_cast<char*>(channel->getParamBlock());
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(channel->getParameterPointer(i), block + 4 * i) << i;
    EXPECT_EQ(channel->getParameterPointer(30), &line(1)->rmsMeter);
    EXPECT_EQ(*static_cast<float*>(channel->getParameterPointer(30)), -80.0f) << "the meter's default";
    EXPECT_EQ(channel->getParameterPointer(31), nullptr);
    EXPECT_EQ(channel->getParameterPointer(-1), nullptr);

    host.setParameterValue(host.findParameterIndex("ZOFc2", "MS"), 1234.0f, false);
    host.setParameterValue(host.findParameterIndex("ZOFc2", "Tbse"), 3.0f, false);
    auto* lineParameters = static_cast<char*>(engine->getLineParameters(1));
    EXPECT_EQ(*reinterpret_cast<float*>(lineParameters + 4 * 7), 1234.0f);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(lineParameters + 4 * 2), 3);
}

TEST_F(ZOFchannelTest, EachLineHasItsOwnKeysInTheTree)
{
    engage();
    for (const char* module : {"ZOFc1", "ZOFc2", "ZOFc3", "ZOFc4"})
    {
        int index = host.findParameterIndex(module, "Inp");
        ASSERT_GE(index, 0) << module;
        EXPECT_EQ(host.getParameterValue(index, false), 2.0f);
    }
}

TEST_F(ZOFchannelTest, RingLengthDoublesPerHalvingAbove65Kilohertz)
{
    struct Case
    {
        double rate;
        int length;
    } cases[] = {{8000, 262144},   {44100, 262144},   {65000, 262144},  {65001, 524288},
                 {130000, 524288}, {130001, 1048576}, {260000, 1048576}};
    for (const Case& c : cases)
        EXPECT_EQ(ZOFchannel::ringLengthFor(c.rate), c.length) << c.rate;
}
