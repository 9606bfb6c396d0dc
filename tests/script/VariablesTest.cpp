#include "ScriptFixture.h"

namespace
{
class VariablesTest : public ScriptFixture
{
};

TEST_F(VariablesTest, DeclaringTheSameNameKindAndLengthReturnsTheFirstRecord)
{
    ZQ_MachineVariable* first = machine->declareVariable("x", 1, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(machine->declareVariable("x", 1, 0), first);
    testing::internal::CaptureStderr();
    EXPECT_EQ(machine->declareVariable("x", 0, 0), nullptr);
    EXPECT_TRUE(contains(testing::internal::GetCapturedStderr(), "ERROR can't redeclare variable x\n"));
    EXPECT_EQ(machine->declareVariable(std::string(32, 'n'), 0, 0), nullptr);
}

TEST_F(VariablesTest, ClosedScopesKeepTheirRecordsForTheFinalLog)
{
    run(" { float x = 1; } float x = 2; float v[3]; v[1] = -4; ?>");
    const std::string log = printVariables();
    EXPECT_TRUE(contains(log, "x = 2.00\n")) << log;
    EXPECT_TRUE(contains(log, "x = 1.00\n")) << log;
    EXPECT_TRUE(contains(log, "v[  0 ] = 0.000000\n")) << log;
    EXPECT_TRUE(contains(log, "v[  1 ] = -4.000000\n")) << log;
}

TEST_F(VariablesTest, PrintVariablesReleasesEverythingAndTheMachineStartsAfresh)
{
    run(" float f(float x) { return x; } float y = LFO1.Rate; ?>");
    printVariables();
    EXPECT_EQ(machine->findVariable("y"), nullptr);
    EXPECT_EQ(keywords.findFunction("f"), nullptr);
    const std::string log = run(" float y = 2; ?>");
    EXPECT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_FLOAT_EQ(floatVar("y"), 2.0f);
}

TEST_F(VariablesTest, BuiltInNamesWinOverScriptFunctions)
{
    const ZQ_MachineFunction* sine = keywords.findFunction("sin");
    ASSERT_TRUE(sine);
    EXPECT_EQ(sine->symbol, nullptr);
    EXPECT_STREQ(sine->signature, "FF");
}
} // namespace
