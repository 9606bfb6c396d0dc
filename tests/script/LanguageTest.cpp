#include "ScriptFixture.h"

#include "foundation/ZQ_LogTesting.h"

#include <cmath>

namespace
{
class LanguageTest : public ScriptFixture
{
};

TEST_F(LanguageTest, SectionReturnsConsumedCountAndLogsItsVariables)
{
    const std::string section = " float x = 7 / 2; int i = 2.9; ?>";
    const std::string log = run(section + "\nREST");
    EXPECT_EQ(consumed, static_cast<int>(section.size()));
    EXPECT_FALSE(contains(log, "Error in Line"));
    const std::string variables = printVariables();
    EXPECT_TRUE(contains(variables, "x = 3.00\n")) << variables;
    EXPECT_TRUE(contains(variables, "i = 2\n")) << variables;
}

TEST_F(LanguageTest, SectionWithoutEndCompilesToTheEndOfTheText)
{
    run(" int i = 4;");
    EXPECT_EQ(consumed, 11);
    EXPECT_EQ(intVar("i"), 4);
}

struct FloatCase
{
    const char* script;
    const char* variable;
    float expected;
};

class FloatResults : public ScriptFixture, public testing::WithParamInterface<FloatCase>
{
};

TEST_P(FloatResults, StatementGivesValue)
{
    const std::string log = run(GetParam().script);
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_NEAR(floatVar(GetParam().variable), GetParam().expected, 1e-5f) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    LeftOperandDecidesTheType, FloatResults,
    testing::Values(
        FloatCase{"float x = 7 / 2;", "x", 3.0f}, FloatCase{"float y = 2 * 0.7;", "y", 0.0f},
        FloatCase{"float y = 0.7 * 2;", "y", 1.4f}, FloatCase{"float y = .5 + 1;", "y", 1.5f},
        FloatCase{"float x = -3;", "x", -3.0f}, FloatCase{"float x = 1.5f * 2.0;", "x", 3.0f},
        FloatCase{"float y; if (0.5) y = 1;", "y", 0.0f},
        FloatCase{"float y; if (0.5 > 0) y = 1;", "y", 1.0f}, FloatCase{"float f = 1.5 << 33.0;", "f", 2.0f},
        FloatCase{"float x = 1 + 2 * 3 - 4;", "x", 3.0f}, FloatCase{"float x = (1 + 2) * 3;", "x", 9.0f},
        FloatCase{"float x = 2; x *= 4; x -= 1;", "x", 7.0f},
        FloatCase{"float a; float b = 7; a = b = 3;", "a", 3.0f},
        FloatCase{"float a; float b = 7; a = b = 3;", "b", 7.0f},
        FloatCase{"float v[3]; float x = 5; v[5] = 1; x = v[-1];", "x", 0.0f},
        FloatCase{"float x = 2; float v[3] = { 1, x, x * 2 }; float s = v[0] + v[1] + v[2];", "s", 7.0f},
        FloatCase{"float x = 0; float y; if (x) y = 1; else y = 2;", "y", 2.0f},
        FloatCase{"float x = 1; float y; if (x) y = 1; else y = 2;", "y", 1.0f},
        FloatCase{"float x = 3 > 2;", "x", 1.0f}, FloatCase{"float x = !0.0;", "x", 0.0f},
        FloatCase{"float x = 1 /* a comment */ + 2; // and another", "x", 3.0f}));

struct IntCase
{
    const char* script;
    const char* variable;
    int expected;
};

class IntResults : public ScriptFixture, public testing::WithParamInterface<IntCase>
{
};

TEST_P(IntResults, StatementGivesValue)
{
    const std::string log = run(GetParam().script);
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_EQ(intVar(GetParam().variable), GetParam().expected) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    IntArithmetic, IntResults,
    testing::Values(IntCase{"int i = 2.9;", "i", 2}, IntCase{"int j = -2.9;", "j", -2},
                    IntCase{"int i = 7 / -2;", "i", -3}, IntCase{"int i = 16777217;", "i", 16777216},
                    IntCase{"int i = 5; int x = i++;", "x", 5}, IntCase{"int i = 5; int x = i++;", "i", 6},
                    IntCase{"int i = 5; int x = ++i;", "x", 6}, IntCase{"int i = 5; int x = --i;", "i", 4},
                    IntCase{"int i = 1 << 4 >> 1;", "i", 8}, IntCase{"int i = -16 >> 2;", "i", -4},
                    IntCase{"int i = !0;", "i", 1}, IntCase{"int i = !3;", "i", 0},
                    IntCase{"int a = 7; int z = 0; int q = a / z;", "q", 0},
                    IntCase{"int m = -2147483647 - 1; int q = m / -1;", "q", INT32_MIN},
                    IntCase{"int m = 16777216 * 128;", "m", INT32_MIN},
                    IntCase{"int n = 0; for (int k = 0; k < 10; k++) n += 2;", "n", 20},
                    IntCase{"int n = 0; for (int k = 0; k < 10; k++) { if (k == 5) break; n += 1; }", "n", 5},
                    IntCase{"int n = 0; for (int k = 0; k < 3; k++) for (int j = 0; j < 4; j++) n++;", "n",
                            12},
                    IntCase{"int s[4] = { 3, 4 }; int t = s[0] * s[1] + s[3];", "t", 12},
                    IntCase{"int n; { int x = 3; n = x; } int x = 4;", "n", 3}));

TEST_F(LanguageTest, ScriptFunctionsAreCalledWithConvertedArguments)
{
    const std::string log = run("float scale(float x, int n) { return x * n; } float r = scale(1.5, 3.7);");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_FLOAT_EQ(floatVar("r"), 4.5f);
}

TEST_F(LanguageTest, RecursionRestoresParameters)
{
    const std::string log =
        run("int fact(int n) { if (n < 2) return 1; return n * fact(n - 1); } int r = fact(5);");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_EQ(intVar("r"), 120);
}

TEST_F(LanguageTest, OneFunctionPerSectionButLaterSectionsMayDefineMore)
{
    const std::string twoInOne = run(" float f(float x) { return x; } float g(float x) { return x; } ?>", 7);
    EXPECT_TRUE(contains(twoInOne, "Error in Line 7: Code -70")) << twoInOne;

    run(" float h(float x) { return x + 1; } ?>");
    const std::string log = run(" float k(float x) { return x * 2; } float y = f(1) + h(1) + k(1); ?>");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_FLOAT_EQ(floatVar("y"), 5.0f); // f stayed known after the failed section
}

TEST_F(LanguageTest, SecondSectionListingStartsWhereTheStopRecordStood)
{
    run(" int a = 1; ?>");
    const int end = machine->getCodeSize();
    const std::string log = run(" int b = 2; ?>");
    EXPECT_TRUE(contains(log, std::to_string(end) + ":\t ")) << log;
    EXPECT_EQ(intVar("a"), 1);
    EXPECT_EQ(intVar("b"), 2);
}

struct ErrorCase
{
    const char* script;
    int code;
};

class CompileErrors : public ScriptFixture, public testing::WithParamInterface<ErrorCase>
{
};

TEST_P(CompileErrors, AreReportedWithTheirLineAndNothingRuns)
{
    const std::string log = run(std::string("int ran = 1;\n") + GetParam().script, 3);
    EXPECT_TRUE(contains(log, "Error in Line 4: Code " + std::to_string(GetParam().code) + "\n"))
        << GetParam().script << "\n"
        << log;
    if (ZQ_MachineVariable* ran = machine->findVariable("ran"))
    {
        EXPECT_EQ(machine->intValue(ran->slot), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CompileErrors,
    testing::Values(ErrorCase{"float v [3];", -52}, ErrorCase{"float x; x = ( );", -55},
                    ErrorCase{"return 1;", -74}, ErrorCase{"float f() { return 1; }", -71},
                    ErrorCase{"break;", -73}, ErrorCase{"float x = max(1);", -67}, ErrorCase{"y = 1;", -42},
                    ErrorCase{"float x = 1f;", -8}, ErrorCase{"float x = 1.2.3;", -7},
                    ErrorCase{"float x = LFO1.2;", -9}, ErrorCase{"float x; x = +1;", -30},
                    ErrorCase{"int x; if((x)) x = 1;", -56}, ErrorCase{"else x = 1;", -58},
                    ErrorCase{"foo(1);", -63}, ErrorCase{"float x = Nope.Rate;", -68},
                    ErrorCase{"float v[0];", -13}, ErrorCase{"const x;", -14}, ErrorCase{"string s;", -15},
                    ErrorCase{"int ran;", -3}, ErrorCase{"float(", -4},
                    ErrorCase{"float v[3]; float x = v;", -23}, ErrorCase{"float x = (1;", -28},
                    ErrorCase{"float x = 5 * * 2;", -32}, ErrorCase{"float v[2] = { 1, 2, 3 };", -53},
                    ErrorCase{"int i; i = 3 !;", -59}, ErrorCase{"float x = 1; x = 2 = 3;", -31},
                    ErrorCase{"float x = sin((1));", -66},
                    ErrorCase{"float g(float x) { float h(float y) { } }", -70},
                    ErrorCase{"float v[99999999];", -15}, ErrorCase{"int i = (1 + (2 + (3", -50}));

TEST_F(LanguageTest, ForStepIsLimitedTo64Characters)
{
    const std::string step64 = "n = n + 1 + 0 * 1111111111 + 0 * 1111111111 + 0 * 1111111111 + 0";
    const std::string step65 = step64 + "0";
    ASSERT_EQ(step64.size(), 64u);
    const std::string head =
        "int n = 0; for (int k = 0; k < 2;"; // the step is what stands between ";" and ")"
    std::string log = run(head + step64 + ") k++; ?>");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_EQ(intVar("n"), 2);
    printVariables();
    log = run(head + step65 + ") k++; ?>");
    EXPECT_TRUE(contains(log, "Code -60")) << log;
}

TEST_F(LanguageTest, ForLoopCompilesFromReadOnlyText)
{
    static const char kText[] = " int n = 0; for (int k = 0; k < 4; k++) n += k; ?>";
    run(std::string_view(kText, sizeof kText - 1).data());
    EXPECT_EQ(intVar("n"), 6);
}

TEST_F(LanguageTest, EndlessLoopStopsAtTheChainLimitAndTheLoadGoesOn)
{
    const std::string log = run(" int i = 0; for (;1;) { i++; } ?>");
    EXPECT_TRUE(contains(log, "stopped machine after 100000 instruction chains\n")) << log.substr(0, 2000);
    // 100,001 chains: the declaration, then a condition and a body per pass.
    EXPECT_EQ(intVar("i"), 50000);
    run(" int after = 3; ?>");
    EXPECT_EQ(intVar("after"), 3);
}

TEST_F(LanguageTest, UnboundedRecursionStopsWithAnErrorAndTheLoadGoesOn)
{
    const std::string log = run(" float f(float x) { return f(x + 1); } float y = f(1); ?>", 12);
    EXPECT_TRUE(contains(log, "ERROR: script stopped in line 12: script function calls nested too deeply"))
        << log;
    run(" float after = 3; ?>");
    EXPECT_FLOAT_EQ(floatVar("after"), 3.0f);
}

TEST_F(LanguageTest, HugeArrayIsRefusedAndTheLoadGoesOn)
{
    const std::string log = run(" float v[99999999]; ?>");
    EXPECT_TRUE(contains(log, "ERROR: script array v[ 99999999 ] is beyond the limit")) << log;
    EXPECT_TRUE(contains(log, "Code -15")) << log;
    run(" float w[1000]; w[999] = 2; float x = w[999]; ?>");
    EXPECT_FLOAT_EQ(floatVar("x"), 2.0f);
}

TEST_F(LanguageTest, NamesAloneCannotGrowTheScriptMemoryWithoutEnd)
{
    std::string names; // 10 MB of names and no code
    for (int i = 0; i < 1000000; ++i)
        names += "LFO1.Rate ";
    // The section stops at the limit, before its end; its log lines pass the log's message limit.
    run(names + "float tail = 1; ?>");
    ZQ_STD::LogTesting::setMessageCount(0);
    EXPECT_EQ(machine->findVariable("tail"), nullptr);
    run(" float after = 3; ?>");
    EXPECT_FLOAT_EQ(floatVar("after"), 3.0f);
}

TEST_F(LanguageTest, ArraysAndAccessorsShareOneMemoryLimit)
{
    // Each accessor logs a few lines: the log's message counter is reset before each checked run.
    auto freshLog = [this](const std::string& section)
    {
        ZQ_STD::LogTesting::setMessageCount(0);
        return run(section);
    };
    // Seven arrays of 4 MB leave too little room for 40,000 accessors...
    std::string arrays;
    for (char name = 'a'; name < 'h'; ++name)
        arrays += std::string(" float ") + name + "[1048576];";
    EXPECT_FALSE(contains(freshLog(arrays + " ?>"), "Error in Line"));
    std::string names;
    for (int i = 0; i < 40000; ++i)
        names += "LFO1.Rate ";
    std::string log = freshLog(names + "?>");
    EXPECT_TRUE(contains(log, "ERROR: scripts of this load are beyond the memory limit"))
        << log.substr(log.size() - 300);
    EXPECT_TRUE(contains(log, "Code -78")) << log.substr(log.size() - 300);
    // ...and after the final log the whole limit is free again: the names fit, then arrays do not.
    printVariables();
    EXPECT_FALSE(contains(freshLog(names + "?>"), "Error in Line"));
    log = freshLog(arrays + " ?>");
    ZQ_STD::LogTesting::setMessageCount(0);
    EXPECT_TRUE(contains(log, "[ 1048576 ] is beyond the limit")) << log;
    EXPECT_TRUE(contains(log, "Code -15")) << log;
}

TEST_F(LanguageTest, VariableStoresAreBounded)
{
    std::string text;
    for (int i = 0; i < 257; ++i)
        text += "float v" + std::to_string(i) + ";";
    const std::string log = run(text);
    EXPECT_TRUE(contains(log, "OUT OF MEMORY ERROR: can't create float v256\n")) << log.substr(0, 500);
    EXPECT_TRUE(contains(log, "Code -15"));
}
} // namespace
