#include "ScriptFixture.h"

#include <cmath>

namespace
{
struct BuiltinCase
{
    const char* expression;
    float expected;
};

class Builtins : public ScriptFixture, public testing::WithParamInterface<BuiltinCase>
{
};

TEST_P(Builtins, GiveTheirValue)
{
    const std::string log = run(std::string("float r = ") + GetParam().expression + ";");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_NEAR(floatVar("r"), GetParam().expected, 1e-5f) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(Table, Builtins,
                         testing::Values(BuiltinCase{"clamp(5, 2)", 2.0f}, BuiltinCase{"clamp(-5, 2)", -2.0f},
                                         BuiltinCase{"clamp(1, 2)", 1.0f}, BuiltinCase{"sqrt(-4)", 0.0f},
                                         BuiltinCase{"sqrt(16)", 4.0f}, BuiltinCase{"log2(8)", 3.0f},
                                         BuiltinCase{"log10(1000)", 3.0f}, BuiltinCase{"pow2(-1)", 0.5f},
                                         BuiltinCase{"max(1, 2.5)", 2.5f}, BuiltinCase{"min(1, 2.5)", 1.0f},
                                         BuiltinCase{"abs(-3)", 3.0f}, BuiltinCase{"pow(2, 10)", 1024.0f},
                                         BuiltinCase{"1 + max(min(4, 3), 2) * 2", 7.0f},
                                         BuiltinCase{"tanh(0)", 0.0f}, BuiltinCase{"ln(1)", 0.0f}));

class BuiltinsTest : public ScriptFixture
{
};

// The only test that draws from the shared generator: ctest runs each test in a fresh process.
TEST_F(BuiltinsTest, RandDrawsFromTheSharedGeneratorStartingAtItsFirstValue)
{
    run(" float a = rand(0, 1); float b = rand(0, 1); float c = rand(10, 10); ?>");
    EXPECT_NEAR(floatVar("a"), 0.49542f, 1e-5f);
    EXPECT_NEAR(floatVar("b"), 0.28877f, 1e-5f);
    EXPECT_FLOAT_EQ(floatVar("c"), 10.0f);
}

TEST_F(BuiltinsTest, ParamTestLogsItsSixArgumentsAndReturnsTheFirst)
{
    const std::string log = run(" float r = paramTest(1.5, 2, 3.25, 4.9, 5, 6); ?>");
    EXPECT_TRUE(contains(log, "paramTest( 1.50, 2, 3.25, 4, 5, 6.00 )\n")) << log;
    EXPECT_FLOAT_EQ(floatVar("r"), 1.5f);
}
} // namespace
