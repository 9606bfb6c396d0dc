/*
 * Checks the formatter that replaces the C printf family, from single number writers to whole
 * patterns. Most tests go through the local format helper, which writes into a fixed array and
 * compares the returned count with the text's length. The argument list is tested separately: pack
 * reads a va_list as the pattern dictates, and the getNext readers or sprintv take the values out
 * again. The rest covers the limits of the target and the behaviour on null or malformed input.
 */
#include "foundation/ZQ_ArgList.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_String.h"

#include "TempDesktop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace
{
// The array is passed as it is, so its size of 512 is deduced and bounds the output.
template <class... Args> std::string format(const char* pattern, Args... args)
{
    char text[512];
    const int count = ZQ_STD::sprintf(text, pattern, args...);
    EXPECT_EQ(count, static_cast<int>(std::string(text).size())) << pattern;
    return text;
}

// ArgList::pack takes a va_list, which only a variadic function can provide.
void packInto(ZQ_STD::ArgList& list, const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    list.pack(pattern, args);
    va_end(args);
}

struct IntCase
{
    const char* pattern;
    int value;
    const char* expected;
};

struct DoubleCase
{
    const char* pattern;
    double value;
    const char* expected;
};
} // namespace

TEST(FormatTest, IntegerConversions)
{
    // The same 32 bits are read as signed, unsigned and hexadecimal in either case.
    EXPECT_EQ(format("%d|%u|%x|%X", -1, -1, -1, -1), "-1|4294967295|ffffffff|FFFFFFFF");
    // For %m the octave is the value divided by 12, rounded down, and the remainder picks the
    // note: 71 is 5 * 12 + 11, so B5. Rounding down also puts -1 at B-1, and INT_MIN at octave
    // -178956971 with remainder 4, an E. INT_MIN matters for %d too, because its negation does not
    // fit an int.
    const IntCase cases[] = {
        {"%x", 0, "0"},
        {"%X", 0xBEEF, "BEEF"},
        {"%d", INT_MIN, "-2147483648"},
        {"%u", INT_MIN, "2147483648"},
        {"%d", 0, "0"},
        {"<%c>", 'q', "<q>"},
        {"%m", 60, "C5"},
        {"%m", 71, "B5"},
        {"%m", 12, "C1"},
        {"%M", 61, "C#5"},
        {"%m", 0, "C0"},
        {"%m", -1, "B-1"},
        {"%m", INT_MIN, "E-178956971"},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatTest, FixedPointRoundsTheLastDigitHalfToEven)
{
    // Without a precision %f writes two decimals, not six as in C. The ties use values such as
    // 0.125 and 0.375, which a double holds exactly.
    const DoubleCase cases[] = {
        {"%f", 1.005, "1.00"},    // the stored value lies just below 1.005
        {"%.2f", 0.125, "0.12"},  // tie, even digit stays
        {"%.2f", 0.375, "0.38"},  // tie, odd digit rounds up
        {"%.2f", 9.999, "10.00"}, // carry into the placeholder
        {"%.2f", 0.25, "0.25"},
        {"%.0f", 2.7, "2"}, // no rounding without decimals
        {"%.0f", 0.3, "0"},
        {"%.0f", -0.7, "-0"},
        {"%.3f", -2.5, "-2.500"},
        {"%.7f", 1.0 / 3.0, "0.3333333"},
        {"%.10f", 1.0000000001, "1.0000000001"}, // a group of 7 zeros, then "001"
        {"%.10f", 0.1234567891, "0.1234567891"},
        {"%.19f", 0.5, "0.5000000000000000000"},
        {"%.25f", 0.5, "0.5000000000000000000"}, // held at 19 decimals
        {"%.2f", 3e9, "3000000000.00"},          // beyond 32 bits
        {"%.0f", 1e20, "100000000000000000000"},
        {"%f", -2147483648.5, "-2147483648.50"},
        {"%f", NAN, "NaN"},
        {"%f", INFINITY, "inf"},
        {"%f", -INFINITY, "-inf"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatTest, LargestDoubleFitsTheLongestNumberText)
{
    char text[ZQ_STD::kLongestNumberText];
    const int count = ZQ_STD::printfdouble(text, -1.7976931348623157e308, ZQ_STD::kMaxDecimals);
    // Sign, 309 digits, point and 19 decimals. This count of 330 has no terminator in it, so the
    // text is compared by length below.
    EXPECT_EQ(count, 1 + 309 + 1 + 19);
    EXPECT_EQ(std::string(text, 4), "-179");
}

TEST(FormatTest, NumberWritersPadAndWriteNoTerminator)
{
    // The filler shows where a writer stopped: after "005" the fourth character is still '#'.
    char text[16] = "##########";
    EXPECT_EQ(ZQ_STD::ItoA(text, 5, 3), 3);
    EXPECT_EQ(std::string(text, 4), "005#");
    // The width of 3 counts digits only, so the minus sign comes on top of it.
    EXPECT_EQ(ZQ_STD::ItoA(text, -5, 3), 4);
    EXPECT_EQ(std::string(text, 4), "-005");
    EXPECT_EQ(ZQ_STD::UtoA(text, 4294967295u), 10);
    EXPECT_EQ(std::string(text, 10), "4294967295");
    EXPECT_EQ(ZQ_STD::ItoX(text, 0xABCu), 3);
    EXPECT_EQ(std::string(text, 3), "ABC");
}

TEST(FormatTest, TextAndSpecialConversions)
{
    EXPECT_EQ(format("[%s]%s", static_cast<const char*>(nullptr), "x"), "[NULL]x");
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("a%qb"), "aqb"); // unknown letter: written as text, no argument
    EXPECT_EQ(format("end%"), "end");
    const float four[4] = {1, 2, 3, 4};
    // If the pointer for %v were not skipped, %d would take it instead of the 7.
    EXPECT_EQ(format("%v|%d", four, 7), "v|7"); // %v is the log's; its argument is still skipped
}

TEST(FormatTest, BlankFlagBeforeSignedConversionsAsInC)
{
    // The blank holds the place of a plus sign, so negative numbers get none and 0 does.
    const IntCase ints[] = {
        {"% d", 5, " 5"},
        {"% d", 0, " 0"},
        {"% d", -5, "-5"},
        {"[ % d ]", 3, "[  3 ]"},
        {"% d", INT_MIN, "-2147483648"},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
    const DoubleCase doubles[] = {
        {"% f", 1.5, " 1.50"},
        {"% f", -1.5, "-1.50"},
        {"% .1f", 2.25, " 2.2"},
        {"% .3f", -2.5, "-2.500"},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
    // Before any other letter the blank is no flag: the "%" takes no argument, as before.
    EXPECT_EQ(format("100% sure|%d", 7), "100 sure|7");
    EXPECT_EQ(format("% x|%d", 7), " x|7");
}

TEST(FormatTest, MalformedPrecisionReportsTwiceAndTakesNoArgument)
{
    testing::internal::CaptureStdout();
    // An integer has no precision, so "%.2" is dropped, "d" is written as text and 42 is left for
    // the next conversion.
    EXPECT_EQ(format("%.2d|%d", 42), "d|42");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "format mismatch error\nformat mismatch error\n");

    testing::internal::CaptureStdout();
    // Two malformed conversions with two messages each make four; 5 goes to the only valid one.
    EXPECT_EQ(format("%.-1f|%.f|%d", 5), "f|f|5");
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(),
              4 * std::string("format mismatch error\n").size());
}

TEST(FormatTest, WideStringConvertsToUtf8)
{
    ZQ_String text;
    text.set("h\xC3\xA9llo \xE2\x82\xAC");
    EXPECT_EQ(format("<%S>", &text), "<h\xC3\xA9llo \xE2\x82\xAC>");
    text.set("");
    EXPECT_EQ(format("<%S>", &text), "<>");
    // One character over the limit.
    text.set(std::string(10001, 'a').c_str());
    EXPECT_EQ(format("<%S>", &text), "<>"); // longer than 10,000 characters: nothing
}

TEST(FormatTest, WideStringWithoutTextAsserts)
{
    TempDesktop desktop;
    // A string that was never set differs from one set to "": it is logged and thrown as a plain
    // const char*, which the handler must name exactly.
    ZQ_String empty;
    char target[32];
    testing::internal::CaptureStderr();
    try
    {
        ZQ_STD::sprintf(target, "%S", &empty);
        FAIL() << "no throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "string not valid");
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Assert failed at "), std::string::npos);
}

TEST(FormatTest, NullTargetOrFormatLogsAndWritesNothing)
{
    TempDesktop desktop;
    char target[8] = "keep";
    testing::internal::CaptureStderr();
    // The cast makes this a null char pointer, since a bare nullptr does not say which form of
    // target is meant.
    EXPECT_EQ(ZQ_STD::sprintf(static_cast<char*>(nullptr), "%d", 1), 0);
    EXPECT_EQ(ZQ_STD::sprintf(target, nullptr), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ZQ_STD::sprintv target NULL\n"), std::string::npos);
    EXPECT_NE(log.find("ZQ_STD::sprintv format NULL\n"), std::string::npos);
    // Not even a terminator was written.
    EXPECT_STREQ(target, "keep");
}

TEST(FormatTest, EveryFormOfTargetIsBounded)
{
    const std::string longText(20000, 'z');

    char small[8];
    // Seven characters and the terminator fill the array, so the number behind the text no longer
    // fits.
    EXPECT_EQ(ZQ_STD::sprintf(small, "%s%d", longText.c_str(), 5), 7); // the array's size is deduced
    EXPECT_EQ(std::string(small), "zzzzzzz");

    char sized[16] = "untouched";
    // The result is the number of characters written, here 3, where C's snprintf would return the
    // 6 it needed.
    EXPECT_EQ(ZQ_STD::snprintf(sized, 4, "%d", 123456), 3);
    EXPECT_STREQ(sized, "123");
    // With size 0 there is no room for a terminator either, so the old text stays.
    EXPECT_EQ(ZQ_STD::snprintf(sized, 0, "%d", 9), 0);
    EXPECT_STREQ(sized, "123");

    std::string big(ZQ_STD::kUnsizedTargetLimit + 100, '#');
    // A plain pointer carries no size, so a fixed limit applies. The 100 spare bytes behind it
    // show that nothing is written past it.
    char* pointer = big.data();
    EXPECT_EQ(ZQ_STD::sprintf(pointer, "%s", longText.c_str()),
              static_cast<int>(ZQ_STD::kUnsizedTargetLimit - 1));
    EXPECT_EQ(big[ZQ_STD::kUnsizedTargetLimit - 1], 0);
    EXPECT_EQ(big[ZQ_STD::kUnsizedTargetLimit], '#');
}

TEST(FormatTest, MissingArgumentsThrowTheReadersText)
{
    ZQ_STD::ArgList list;
    char target[32];
    packInto(list, "%d", 1);
    EXPECT_EQ(list.count(), 1);
    try
    {
        // The pattern asks for two integers but the list holds one, so the second read throws.
        ZQ_STD::sprintv(target, "%d %d", list);
        FAIL() << "no throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Error in getNextInt");
    }
    packInto(list, "");
    EXPECT_THROW(list.getNextDouble(), const char*);
    EXPECT_THROW(list.getNextPtr(), const char*);
}

TEST(FormatTest, PackingKeepsTypesPerConversion)
{
    ZQ_STD::ArgList list;
    int marker = 0;
    // Seven integers, two doubles and three pointers make the 12; "%%", "%q" and the malformed
    // "%.2d" take nothing. The float arrives as a double, as in any variadic call.
    packInto(list, "%c%d%u%x%X%m%M %f %.3f %s %S %v %% %q %.2d", 'a', 1, 2u, 3, 4, 5, 6, 1.5, 2.5f, "s",
             &marker, &marker);
    EXPECT_EQ(list.count(), 12);
    // After 'a' the integers were passed as 1 to 6, so each equals its index.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list.getNextInt(), i == 0 ? 'a' : i);
    EXPECT_EQ(list.getNextDouble(), 1.5);
    EXPECT_EQ(list.getNextDouble(), 2.5);
    EXPECT_STREQ(static_cast<const char*>(list.getNextPtr()), "s");
    EXPECT_EQ(list.getNextPtr(), &marker);
    EXPECT_EQ(list.getNextPtr(), &marker);
}
