#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Scanner.h"

#include "TempDesktop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using ZQ_STD::SScanf;

TEST(ScannerTest, IntegersArePositional)
{
    int a = -99, b = -99;
    EXPECT_EQ(SScanf("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);

    a = -99;
    EXPECT_EQ(SScanf("x5", "%d", &a), 1); // counted, not stored
    EXPECT_EQ(a, -99);
    EXPECT_EQ(SScanf("ML7", "ML%d", &a), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(SScanf("AB8", "ML%d", &a), 1); // ordinary characters are not compared
    EXPECT_EQ(a, 8);
    EXPECT_EQ(SScanf("-", "%d", &a), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(SScanf("\t  -42", "  %d", &a), 1);
    EXPECT_EQ(a, -42);
    EXPECT_EQ(SScanf("ff|7G", "%x|%X", &a, &b), 2);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(SScanf("MT3 4", "MT%d%d", &a, &b), 2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
}

TEST(ScannerTest, FloatsTakeCommaOrPointAndNoExponent)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    const Case cases[] = {{"1,5", 1.5f},
                          {"2.50", 2.5f},
                          {"1e3", 1.0f},
                          {"-0.25", -0.25f},
                          {"abc", 0.0f},
                          {"3.000", 3.0f},
                          {"0.000000000000000000000000012", 1.2e-26f}};
    for (const Case& c : cases)
    {
        float value = 99;
        EXPECT_EQ(SScanf(c.text, "%f", &value), 1) << c.text;
        EXPECT_FLOAT_EQ(value, c.expected) << c.text;
    }
    float f[4] = {};
    EXPECT_EQ(SScanf("1 2.5 -3 4,75", "%f %f %f %f", &f[0], &f[1], &f[2], &f[3]), 4);

    // Runs of digits longer than a double holds: the value they stand for, an overflow as infinity.
    const std::pair<std::string, float> longOnes[] = {
        {"0." + std::string(320, '9'), 1.0f},       {"-" + std::string(400, '0') + "1.5", -1.5f},
        {"0." + std::string(400, '0') + "1", 0.0f}, {"1" + std::string(400, '0'), INFINITY},
        {"-" + std::string(400, '9'), -INFINITY},   {"123456789012345678901234567890", 1.2345679e29f},
    };
    for (const auto& [text, expected] : longOnes)
    {
        float value = 99;
        EXPECT_EQ(SScanf(text.c_str(), "%f", &value), 1) << text;
        EXPECT_FLOAT_EQ(value, expected) << text;
    }
    EXPECT_FLOAT_EQ(f[3], 4.75f);
}

TEST(ScannerTest, TextsStopAtTheFollowingFormatCharacter)
{
    char key[16], value[16];
    EXPECT_EQ(SScanf("name=value", "%s=%s", key, value), 2);
    EXPECT_STREQ(key, "name");
    EXPECT_STREQ(value, "value");

    char shortKey[4];
    EXPECT_EQ(SScanf("longname=v", "%3s=%s", shortKey, value), 2); // a width bounds the copy
    EXPECT_STREQ(shortKey, "lon");
    EXPECT_STREQ(value, "v");

    char c = 0;
    int n = 0;
    EXPECT_EQ(SScanf("Q9", "%c%d", &c, &n), 2); // %c does not consume
    EXPECT_EQ(c, 'Q');
    EXPECT_EQ(n, 0);
}

TEST(ScannerTest, NullTargetsReadNothing)
{
    int a = 0;
    EXPECT_EQ(SScanf("5 6", "%d%d", static_cast<int*>(nullptr), &a), 1);
    EXPECT_EQ(a, 5); // the second conversion starts where the first would have
}

TEST(ScannerTest, WideTextIsNotSupported)
{
    TempDesktop desktop;
    int a = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SScanf("abc:12", "%S:%d", static_cast<void*>(nullptr), &a), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("percent-S not supported in SScanf!"),
              std::string::npos);
    EXPECT_EQ(a, 12);
}

TEST(ScannerTest, ReadsBackWhatTheFormatterWrote)
{
    const int ints[] = {0, 1, -1, 12345, INT_MAX, INT_MIN};
    for (int value : ints)
    {
        char text[64];
        ZQ_STD::sprintf(text, "%d|%x|%u", value, value, value);
        int d = 0, x = 0, u = 0;
        EXPECT_EQ(SScanf(text, "%d|%x|%u", &d, &x, &u), 3) << text;
        EXPECT_EQ(d, value) << text;
        EXPECT_EQ(x, value) << text;
        EXPECT_EQ(u, value) << text;
    }
    const float floats[] = {0.0f, 0.5f, -2.25f, 1234.5f, 0.1f};
    for (float value : floats)
    {
        char text[64];
        ZQ_STD::sprintf(text, "%.7f %.2f", value, value);
        float precise = 0, rounded = 0;
        EXPECT_EQ(SScanf(text, "%f %f", &precise, &rounded), 2) << text;
        EXPECT_FLOAT_EQ(precise, value) << text;
        EXPECT_NEAR(rounded, value, 0.005f) << text;
    }
}
