#include "foundation/ZQ_ScriptNumber.h"
#include "foundation/ZQ_Scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using ZQ_STD::scanScriptNumber;

TEST(ScriptNumberTest, ReadsTheCLibrarysFormsAndTheDecimalComma)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"-1e9", true, -1e9},   {"2.5E-3", true, 2.5e-3},   {" \t+4.5e+1x", true, 45},
        {"1,5", true, 1.5},     {".5", true, 0.5},          {"7.", true, 7},
        {"3e", true, 3},        {"3e-", true, 3},           {"2E+x", true, 2},
        {"-0", true, -0.0},     {"1e400", true, inf},       {"-1e400", true, -inf},
        {"1e-400", true, 0},    {"0.0000001e310", true, 1e303},
        {"Inf", true, inf},     {"-infinity", true, -inf},  {"x5", false, 0},
        {"-", false, 0},        {".", false, 0},            {"", false, 0},
    };
    for (const auto& c : cases)
    {
        const ZQ_STD::ScriptNumber number = scanScriptNumber(c.text);
        EXPECT_EQ(number.read, c.read) << c.text;
        EXPECT_EQ(number.value, c.value) << c.text;
        EXPECT_EQ(std::signbit(number.value), std::signbit(c.value)) << c.text;
    }
    EXPECT_TRUE(std::isnan(scanScriptNumber("nan").value));
    EXPECT_TRUE(std::isnan(scanScriptNumber("-NaN").value));
    EXPECT_EQ(scanScriptNumber("1,5", false).value, 1.0);

    // A run of digits far beyond a double: the order of its first digit says overflow or underflow.
    const std::string many(400, '9');
    EXPECT_EQ(scanScriptNumber(many.c_str()).value, inf);
    EXPECT_EQ(scanScriptNumber(("0." + std::string(400, '0') + "1").c_str()).value, 0.0);
    EXPECT_EQ(scanScriptNumber(("0." + std::string(400, '0') + "1e450").c_str()).value, 1e49);
}

// Where the scanner's "%f" reads a number, the float is the same to the bit: scripts read as before.
TEST(ScriptNumberTest, AgreesWithTheScannerWhereItReadsANumber)
{
    for (const char* text : {"0", "12", "-3", "0.1", "0.3", "13.00", "650.00", "-0.01", "99.5", "1,25", "0.33333333",
                             "123456789.123456789", "3.14159265358979323846264338327950288", "16777217"})
    {
        float scanned = -1.0f;
        ZQ_STD::SScanf(text, "%f", &scanned);
        EXPECT_EQ(float(scanScriptNumber(text).value), scanned) << text;
    }
}
