#include "ScriptFixture.h"

#include "foundation/ZQ_MemoryRecord.h"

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
    // One line per element; the digits are the framework formatter's business.
    int elementLines = 0;
    for (std::size_t at = log.find("v[ "); at != std::string::npos; at = log.find("v[ ", at + 1))
        ++elementLines;
    EXPECT_EQ(elementLines, 3) << log;
    EXPECT_TRUE(contains(log, "] = -4.")) << log;
}

TEST_F(VariablesTest, TheDumpGivesEachElementItsIndexAndValue)
{
    run(" int n[2]; n[1] = 7; float v[2]; v[0] = -1.5; int k = -3; ?>");
    const std::string log = printVariables();
    // "%s[ % d ] = %d": the blank flag puts a blank before the non-negative index.
    for (const char* line :
         {"n[  0 ] = 0\n", "n[  1 ] = 7\n", "v[  0 ] = -1.50\n", "v[  1 ] = 0.00\n", "k = -3\n"})
        EXPECT_TRUE(contains(log, line)) << line << log;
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

namespace
{
TEST_F(VariablesTest, ArrayWhoseAllocationFailsIsRefused)
{
    ZQ_MemoryRecord::processRecord().failNextAllocation();
    const std::string log = run(" float v[10]; ?>");
    EXPECT_TRUE(contains(log, "OUT OF MEMORY ERROR: can't create float array v[ 10 ]")) << log;
    EXPECT_TRUE(contains(log, "Code -15")) << log;
    run(" int w[2] = { 5, 6 }; int x = w[1]; ?>");
    EXPECT_EQ(intVar("x"), 6);
}
} // namespace
