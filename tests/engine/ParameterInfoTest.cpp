/*
 * Checks the parameter record and the functions around it: filling it in, cutting long texts,
 * storing aliases, converting values to and from the range 0 to 1, and deciding what MIDI may
 * control. Most records come from make, which gives makeParameterInfo dirty memory to work on.
 * Where a message matters, the test starts the log capture before the call and reads it
 * afterwards. The last test pins down the fixed inter-com records.
 */
#include "support/CapturedLog.h"
#include "engine/ZQ_InterComParameters.h"
#include "engine/ZQ_ParameterInfo.h"

#include <cstring>
#include <string>

namespace
{
ZQ_ParameterInfo make(const char* key, const char* name, int32_t type = ZQ_PARAM_FLOAT, float min = 0,
                      float max = 1)
{
    ZQ_ParameterInfo info;
    // Fills the record with a non-zero pattern first, so a field that makeParameterInfo fails to
    // set shows up instead of passing as a lucky zero.
    std::memset(&info, 0x5a, sizeof info);
    // The default value is always min here.
    makeParameterInfo(&info, key, name, type, min, max, min);
    return info;
}
} // namespace

TEST(ParameterInfoTest, FreshRecordHasTheDocumentedDefaults)
{
    ZQ_ParameterInfo info = make("Gain", "Output Gain");
    EXPECT_STREQ(info.key, "Gain");
    EXPECT_STREQ(info.name, "Output Gain");
    EXPECT_EQ(info.moduleID, -1);
    EXPECT_FLOAT_EQ(info.skew, 0.5f);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.publishedIndex, 0);
    EXPECT_EQ(info.ParamID, 0);
    EXPECT_EQ(info.hasAliases, 0);
    EXPECT_EQ(info.hasSourceMask, 0);
    // With hasSourceMask at 0 the mask still starts with all bits set, so it excludes no source.
    for (uint32_t word : info.sourceMask)
        EXPECT_EQ(word, 0xffffffffu);
    for (char byte : info.linkedKey)
        EXPECT_EQ(byte, 0);
    // The key field beyond the key is cleared, so no stray alias shows up.
    for (size_t i = 4; i < sizeof info.key; ++i)
        EXPECT_EQ(info.key[i], 0);
}

TEST(ParameterInfoTest, OverlongTextsAreLoggedAndCut)
{
    // The first row has the longest key and name that pass without a message, 7 and 59 characters.
    // Each later row goes too far in one text only: a key of 8, a name of 60 or a unit of 16
    // characters. A null message means that no error may be logged.
    struct Case
    {
        const char* key;
        std::string name;
        const char* unit;
        const char* message;
    } cases[] = {
        {"Abcdefg", std::string(59, 'n'), "", nullptr},
        {"Abcdefgh", "x", "", "Error! short name is too long!"},
        {"Key", std::string(60, 'n'), "", "Error! long name is too long!"},
        {"Key", "x", "0123456789abcdef", "Error! inUnitText is too long!"},
    };
    for (const Case& c : cases)
    {
        startLogCapture();
        ZQ_ParameterInfo info;
        makeParameterInfo(&info, c.key, c.name.c_str(), ZQ_PARAM_FLOAT, 0, 1, 0, c.unit);
        std::string log = capturedLog();
        if (c.message)
            EXPECT_NE(log.find(c.message), std::string::npos) << c.key;
        else
            EXPECT_EQ(log.find("Error!"), std::string::npos) << log;
        // A key of 8 characters is reported but still stored whole, so the comparison covers all
        // 8.
        EXPECT_EQ(std::string(info.key).substr(0, 8), std::string(c.key).substr(0, 8));
        // strnlen stops at the end of the field, as a name of 60 characters may leave no room for
        // a terminating zero.
        EXPECT_EQ(std::string(info.name, strnlen(info.name, sizeof info.name)), c.name.substr(0, 60));
        // The unit, in contrast, is cut to 15 characters and stays terminated.
        EXPECT_EQ(std::strlen(info.unit), std::min<size_t>(std::strlen(c.unit), 15));
    }
}

TEST(ParameterInfoTest, UnitAndLinkedKeyStayTerminated)
{
    ZQ_ParameterInfo info = make("Key", "x");
    info.setParameterUnit("0123456789abcdefXYZ");
    EXPECT_STREQ(info.unit, "0123456789abcde");
    info.setLinkedParameterKey("MMD12345");
    EXPECT_STREQ(info.linkedKey, "MMD1234");
    // Setting a shorter key after a longer one must not leave the old tail "234" behind.
    info.setLinkedParameterKey("MMD1");
    EXPECT_STREQ(info.linkedKey, "MMD1");
}

TEST(ParameterInfoTest, AliasesFollowTheKeyAndMatchLookups)
{
    ZQ_ParameterInfo info = make("Frq", "Frequency");
    // Aliases share the key field, each after the zero that ends the text before it. "Frq" and its
    // zero take bytes 0 to 3, so "Tune" starts at 4; its zero is byte 8, so "Pitch" starts at 9.
    addParameterAlias(&info, "Tune");
    EXPECT_EQ(info.hasAliases, 1);
    EXPECT_STREQ(info.key + 4, "Tune");
    addParameterAlias(&info, "Pitch");
    EXPECT_STREQ(info.key + 9, "Pitch");
    EXPECT_TRUE(parameterKeyMatches(&info, "Frq"));
    EXPECT_TRUE(parameterKeyMatches(&info, "Tune"));
    EXPECT_TRUE(parameterKeyMatches(&info, "Pitch"));
    // A lookup must match a whole text; the beginning of an alias is not enough.
    EXPECT_FALSE(parameterKeyMatches(&info, "Tun"));

    ZQ_ParameterInfo plain = make("Frq", "Frequency");
    EXPECT_FALSE(parameterKeyMatches(&plain, "Tune"));
}

TEST(ParameterInfoTest, AliasesStopWhenTheKeyFieldIsFull)
{
    ZQ_ParameterInfo info = make("Abcdefg", "x");
    // Key and aliases take 8 bytes each with their zero: 0 to 7, 8 to 15 and 16 to 23. The next
    // pair of zeros starts at 23, too late to be used, so the third and fourth alias are dropped.
    for (const char* alias : {"Aaaaaaa", "Bbbbbbb", "Ccccccc", "Ddddddd"})
        addParameterAlias(&info, alias);
    EXPECT_STREQ(info.key + 8, "Aaaaaaa");
    EXPECT_STREQ(info.key + 16, "Bbbbbbb");
    // No pair of zero bytes starts among the first 23 positions any more.
    EXPECT_EQ(info.key[24], 0);
    EXPECT_TRUE(parameterKeyMatches(&info, "Bbbbbbb"));
    EXPECT_FALSE(parameterKeyMatches(&info, "Ccccccc"));
}

TEST(ParameterInfoTest, NormalizeAndDenormalize)
{
    // Equal limits leave a range of zero, which normalizing must not divide by: it returns 0, and
    // denormalizing returns the minimum for any input.
    ZQ_ParameterInfo flat = make("Flat", "Flat", ZQ_PARAM_FLOAT, 12536, 12536);
    ZQ_ParameterInfo wide = make("Wide", "Wide", ZQ_PARAM_FLOAT, -100, 100);
    EXPECT_FLOAT_EQ(normalizeParamValue(&flat, 12536), 0.0f);
    EXPECT_FLOAT_EQ(normalizeParamValue(&wide, 0), 0.5f);
    // Normalizing clamps values outside the limits to 0 or 1.
    EXPECT_FLOAT_EQ(normalizeParamValue(&wide, 300), 1.0f);
    EXPECT_FLOAT_EQ(normalizeParamValue(&wide, -300), 0.0f);
    EXPECT_FLOAT_EQ(ZQ_ParameterInfo::denormalize(&wide, 0.5f), 0.0f);
    // Denormalizing does not clamp: -100 + 1.5 * 200 is 200, above the maximum of 100.
    EXPECT_FLOAT_EQ(ZQ_ParameterInfo::denormalize(&wide, 1.5f), 200.0f);
    EXPECT_FLOAT_EQ(ZQ_ParameterInfo::denormalize(&flat, 0.7f), 12536.0f);
}

TEST(ParameterInfoTest, MidiLearnableOnlyForVisibleRangedValues)
{
    // Each row that is not learnable differs from the first row in one field only, so that field
    // alone must rule it out. In the last row the maximum equals the minimum, which leaves no
    // range to control.
    struct Case
    {
        int32_t type;
        uint32_t flags;
        float max;
        bool learnable;
    } cases[] = {
        {ZQ_PARAM_FLOAT, 0, 1, true},
        {ZQ_PARAM_INTEGER, 0, 4, true},
        {ZQ_PARAM_METER, 0, 1, false},
        {ZQ_PARAM_TEXT, 0, 1, false},
        {ZQ_PARAM_LEVELS, 0, 1, false},
        {ZQ_PARAM_REFERENCE, 0, 1, false},
        {ZQ_PARAM_FLOAT, ZQ_PF_HIDDEN, 1, false},
        {ZQ_PARAM_FLOAT, ZQ_PF_VOLATILE, 1, false},
        {ZQ_PARAM_FLOAT, ZQ_PF_NO_MIDI_LEARN, 1, false},
        {ZQ_PARAM_FLOAT, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        ZQ_ParameterInfo info = make("K", "K", c.type, 0, c.max);
        info.flags = c.flags;
        EXPECT_EQ(ZQ_ParameterInfo::isMidiLearnable(&info), c.learnable) << c.type << " " << c.flags;
    }
}

TEST(ParameterInfoTest, SelectorOfFloatKindFailsTheTableCheck)
{
    ZQ_ParameterInfo selector = make("Src", "Source", ZQ_PARAM_INTEGER);
    selector.flags |= ZQ_PF_MOD_SOURCE;
    EXPECT_NO_THROW(assertModSourceIsInteger(&selector));
    selector.type = ZQ_PARAM_FLOAT;
    startLogCapture();
    // The assertion throws its text as a const char*, so the handler must name exactly that type.
    // Reaching ADD_FAILURE means that nothing was thrown.
    try
    {
        assertModSourceIsInteger(&selector);
        ADD_FAILURE() << "no assertion";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "ModSources must be integers!");
    }
    // Called only to end the capture; the logged text is not checked.
    capturedLog();
}

TEST(ParameterInfoTest, InterComRecords)
{
    const ZQ_ParameterInfo* message = ZQ_InterComParameters::info(0);
    const ZQ_ParameterInfo* transmit = ZQ_InterComParameters::info(1);
    const ZQ_ParameterInfo* queued = ZQ_InterComParameters::info(2);
    ASSERT_TRUE(message && transmit && queued);
    // A null pointer marks the end of the records, so an index can be counted up until it appears.
    EXPECT_EQ(ZQ_InterComParameters::info(3), nullptr);
    EXPECT_STREQ(message->key, "iMSG");
    EXPECT_STREQ(message->name, "intercom MSG");
    EXPECT_EQ(message->type, 1540);
    EXPECT_TRUE(message->isText());
    EXPECT_EQ(message->flags, 0x8001180u);
    EXPECT_STREQ(transmit->key, "iMSGt");
    // Differs from the flags of the first record only in bit 0x1000.
    EXPECT_EQ(transmit->flags, 0x8000180u);
    EXPECT_STREQ(queued->name, "messages queued");
    EXPECT_EQ(queued->type, ZQ_PARAM_METER);
    EXPECT_FLOAT_EQ(queued->maxValue, 100.0f);
    EXPECT_EQ(queued->flags, 0u);
}
