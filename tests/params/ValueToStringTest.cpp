/*
 * Checks how parameter values become display text. The formatters form a tree that is searched by
 * name, and the fixture's format helper looks one up, builds a record of the wanted type and lets
 * the formatter write into a small buffer. The context passed along supplies the click modifiers,
 * which decide the number of digits, and a provider through which reference values find the name
 * of their target. Buffers start with a known word, so a formatter that writes nothing can be told
 * from one that writes an empty text.
 */
#include "support/CapturedLog.h"

#include "engine/ZQ_IParameterProvider.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "params/ZQ_StandardValueToStrings.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Parameter 7 of module 2 ("LFO 1") is the only one the provider knows.
class OneParameterProvider : public ZQ_IParameterProvider
{
  public:
    OneParameterProvider()
    {
        makeParameterInfo(&target, "Rate", "LFO Rate", ZQ_PARAM_FLOAT, 0, 1, 0);
        // Ties the parameter to the module that getModuleInfo returns for index 2; the text of a
        // reference needs both.
        target.moduleID = 2;
        // The whole record is cleared before the names are copied in; clearing it afterwards would
        // wipe them.
        std::memset(&module, 0, sizeof module);
        std::strcpy(module.shortID, "LFO1");
        std::strcpy(module.displayName, "LFO 1");
    }
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        return index == 7 ? &target : nullptr;
    }
    int32_t getNumParameters(bool) override { return 8; }
    int32_t getNumAllParameters() override { return 8; }
    int32_t getNumModules() override { return 3; }
    const ZQ_ModuleInfo* findModuleInfo(const char*) override { return nullptr; }
    const ZQ_ModuleInfo* getModuleInfo(int32_t index) override
    {
        return index == 2 && hasModule ? &module : nullptr;
    }
    bool hasBypassParameter() override { return false; }
    float getParameterValue(int32_t, bool) override { return 0; }
    void setParameterValue(int32_t, float, bool) override {}

    ZQ_ParameterInfo target;
    ZQ_ModuleInfo module;
    // Lets a test take the module away while its parameter is still known.
    bool hasModule = true;
};

class TestViewMan : public ZQ_ValueToStringContext
{
  public:
    ZQ_IParameterProvider* getParameterProvider() override { return &provider; }
    int32_t getActiveClickModifiers() override { return modifiers; }

    OneParameterProvider provider;
    int32_t modifiers = 0;
};

class ValueToStringTest : public testing::Test
{
  protected:
    ValueToStringTest() : formatters(createStandardValueToStrings()) {}

    std::string format(const char* formatter, int32_t type, float value)
    {
        ZQ_ValueToStringObject* object = formatters->findValueToString(formatter);
        EXPECT_NE(object, nullptr) << formatter;
        // EXPECT_NE records a failure but doesn't leave the function, so a null object must be
        // caught before the call below.
        if (!object) return "";
        ZQ_ParameterInfo info;
        makeParameterInfo(&info, "P", "Param", type, -1000, 100000, 0);
        char text[64] = "untouched";
        object->valueToString(&viewMan, &info, &value, text, sizeof text);
        return text;
    }

    TestViewMan viewMan;
    std::unique_ptr<ZQ_ValueToStringObject> formatters;
};

struct Case
{
    const char* formatter;
    int32_t type;
    float value;
    const char* text;
};

constexpr int32_t I = ZQ_PARAM_INTEGER;
constexpr int32_t F = ZQ_PARAM_FLOAT;
constexpr int32_t M = ZQ_PARAM_META;
} // namespace

TEST_F(ValueToStringTest, FormatsEachUnitByTheSizeOfTheValue)
{
    // Integer and float records treat a unit limit differently. An integer 999.6 is rounded to
    // 1000 first and becomes "1.00kHz", while a float 999.9 is still below 1000 and prints as
    // "1000Hz". Decimals shrink as the value grows: 9.99Hz, 10.0Hz, 440Hz. Not every integer text
    // is rounded: "generic" cuts -3.9 to -3, and "onoff" cuts 0.9 to 0, which is "Off".
    const Case cases[] = {
        {"generic", I, -3.9f, "-3"},
        {"generic", F, 1.005f, "1.00"},
        {"generic", M, 0.125f, "0.12"},
        {"generic", ZQ_PARAM_METER, 1, "unknown value"},
        {"generic", ZQ_PARAM_TEXT, 1, "unknown value"},
        {"ratio", I, 3.6f, "4:1"},
        {"ratio", F, 1.5f, "1.50 : 1"},
        {"ratio", F, 2, "2.0 : 1"},
        {"ratio", F, 12.4f, "12 : 1"},
        {"ratio", F, 19.6f, "20 : 1"},
        {"hertz", F, 999.9f, "1000Hz"},
        {"hertz", F, 1000, "1.00kHz"},
        {"hertz", F, 9.99f, "9.99Hz"},
        {"hertz", F, 10, "10.0Hz"},
        {"hertz", F, 22050, "22.05kHz"},
        {"hertz", I, 999.6f, "1.00kHz"},
        {"hertz", I, 440.2f, "440Hz"},
        {"msec", I, 999.6f, "1.00s"},
        {"msec", I, 999.4f, "999ms"},
        {"msec", F, 1500, "1.50s"},
        {"msec", F, 250.7f, "251ms"},
        {"msec", F, 1, "1.0ms"},
        {"msec", F, 0.5f, "0.50ms"},
        {"percent", I, 49.5f, "50%"},
        {"percent", F, 33.3f, "33%"},
        {"percent", F, 9.94f, "9.9%"},
        {"mix", F, 30, "70 : 30"},
        {"mix", F, 30.004f, "70 : 30"},
        {"mix", F, 30.4f, "69.60 : 30.40"},
        {"mix", I, 25, "75 : 25"},
        {"balance", F, 50, "100 : 100"},
        {"balance", F, 0, "100 : 0"},
        {"balance", F, 75, "50 : 100"},
        {"balance", F, 100, "0 : 100"},
        {"dbval", F, -12.345f, "-12.3dB"},
        {"dbval", F, -100, "-100dB"},
        {"dbval", F, 0.5f, "0.50dB"},
        {"dbval", F, -99.99995f, "-100dB"},
        {"dbval", I, -6.5f, "-6dB"},
        {"ips", I, 7.5f, "8ips"},
        {"ips", F, 7.5f, "7.50ips"},
        {"ips", F, 15, "15.0ips"},
        {"ips", F, 60.4f, "60ips"},
        {"onoff", I, 0.9f, "Off"},
        {"onoff", I, -2, "Off"},
        {"onoff", I, 1, "On"},
        {"onoff", F, 1, "1.00"},
        {"onetwo", I, 1, "2"},
        {"bipolarUnipolar", I, 0, "Bipolar"},
        {"empty", F, 3, ""},
        {"empty", ZQ_PARAM_METER, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(c.formatter, c.type, c.value), c.text)
            << c.formatter << " type " << c.type << " " << c.value;
}

TEST_F(ValueToStringTest, FineAdjustmentShowsMoreDigits)
{
    viewMan.modifiers = 0x5; // Ctrl with the fine bit
    EXPECT_EQ(format("percent", F, 33.333f), "33.33%");
    // The pair is 100 - value against the value. Whole numbers normally lose their decimals here,
    // but fine adjustment keeps both.
    EXPECT_EQ(format("mix", F, 30), "70.00 : 30.00");
    // Above 50 the first number falls by two per unit while the second stays at 100: (100 - 62.5)
    // * 2 = 75. Below 50 the second number falls instead, down to "100 : 0" at 0.
    EXPECT_EQ(format("balance", F, 62.5f), "75.0 : 100.0");
    // Bit 0x4 alone doesn't bring the extra digits; 0x1 has to be set as well.
    viewMan.modifiers = 0x4;
    EXPECT_EQ(format("percent", F, 33.333f), "33%");
}

TEST_F(ValueToStringTest, ReferenceParametersNameTheirTarget)
{
    EXPECT_EQ(format("generic", ZQ_PARAM_REFERENCE, -1), "none");
    // A reference is shown by name even by a unit formatter such as "hertz": the value 7 is a
    // parameter index, not a frequency.
    EXPECT_EQ(format("hertz", ZQ_PARAM_REFERENCE, 7), "LFO 1: LFO Rate");
    // The provider doesn't know index 6, so the buffer keeps its old content. The same holds
    // below, when the parameter is found but its module is not.
    EXPECT_EQ(format("generic", ZQ_PARAM_REFERENCE, 6), "untouched");
    viewMan.provider.hasModule = false;
    EXPECT_EQ(format("generic", ZQ_PARAM_REFERENCE, 7), "untouched");
}

TEST_F(ValueToStringTest, ValuesBeyondTheIntegerRangeDoNotOverflow)
{
    // Converting a float outside the int32 range to an integer is undefined in C++, so the value
    // must be limited first. The results are the two ends of that range, and NaN gives 0.
    EXPECT_EQ(format("generic", I, 1e20f), "2147483647");
    EXPECT_EQ(format("msec", I, -1e20f), "-2147483648ms");
    EXPECT_EQ(format("generic", I, NAN), "0");
}

TEST_F(ValueToStringTest, MissingDescriptionOrBufferWritesNothing)
{
    float value = 1;
    char text[8] = "keep";
    for (const char* name : {"generic", "empty", "hertz", "onoff"})
    {
        // Even "empty", which otherwise clears the buffer, must leave it alone when the record is
        // null.
        formatters->findValueToString(name)->valueToString(&viewMan, nullptr, &value, text, sizeof text);
        EXPECT_STREQ(text, "keep") << name;
    }
    ZQ_ParameterInfo info;
    makeParameterInfo(&info, "P", "Param", ZQ_PARAM_FLOAT, 0, 1, 0);
    formatters->findValueToString("generic")->valueToString(&viewMan, &info, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "keep");
}

TEST_F(ValueToStringTest, LongTextsAreCutToTheBuffer)
{
    ZQ_ParameterInfo info;
    makeParameterInfo(&info, "P", "Param", ZQ_PARAM_INTEGER, 0, 1, 0);
    float value = 1;
    // Room for four characters and the terminating zero, so "Unipolar" ends as "Unip".
    char text[5];
    formatters->findValueToString("bipolarUnipolar")
        ->valueToString(&viewMan, &info, &value, text, sizeof text);
    EXPECT_STREQ(text, "Unip");
}

TEST(ValueToStringObject, NamesAndSearch)
{
    ZQ_ValueToStringObject unnamed;
    EXPECT_STREQ(unnamed.getName(), "noSetATValueToStringObject");
    ZQ_ValueToStringObject longName("a name that is much longer than thirty-one characters");
    // Longer names are cut to 31 characters, so names that differ only behind that point can't be
    // told apart by a search.
    EXPECT_EQ(std::strlen(longName.getName()), 31u);

    std::unique_ptr<ZQ_ValueToStringObject> chain(createStandardValueToStrings());
    for (const char* name : {"generic", "ratio", "hertz", "msec", "percent", "mix", "balance", "dbval", "ips",
                             "onoff", "empty", "onetwo", "bipolarUnipolar"})
    {
        ZQ_ValueToStringObject* found = chain->findValueToString(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found->getName(), name);
    }
    // The search distinguishes upper and lower case, and a null name finds nothing.
    EXPECT_EQ(chain->findValueToString("HERTZ"), nullptr);
    EXPECT_EQ(chain->findValueToString(nullptr), nullptr);

    // Children are searched before the next sibling; plain tree nodes are passed over.
    auto* child = new ZQ_ValueToStringObject("hertz");
    auto* plain = new ZQ_Tree();
    chain->add(plain);
    chain->add(child);
    // Two formatters named "hertz" exist now; the added child hides the standard one.
    EXPECT_EQ(chain->findValueToString("hertz"), child);
}

TEST(ValueToStringObject, TraceLine)
{
    startLogCapture();
    // The four numbers follow the label in argument order, with two decimals each.
    printLabelAndFloats("rect", 1, 2.5f, -3, 0);
    EXPECT_NE(capturedLog().find("rect: 1.00 2.50 -3.00 0.00"), std::string::npos);
}
