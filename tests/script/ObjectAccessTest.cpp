#include "ScriptFixture.h"

namespace
{
class ObjectAccessTest : public ScriptFixture
{
};

struct ReadCase
{
    const char* expression;
    float expected;
};

class ObjectReads : public ScriptFixture, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(ObjectReads, ResolveModulesAndParameters)
{
    const std::string log = run(std::string("float r = ") + GetParam().expression + ";");
    ASSERT_FALSE(contains(log, "Error in Line")) << GetParam().expression << "\n" << log;
    EXPECT_FLOAT_EQ(floatVar("r"), GetParam().expected) << GetParam().expression;
}

// LFOk.Rate is k, Wave 2; Env1/Env2/Env Amount 0.1/0.2/0.3; LFO modules have 3 parameters.
INSTANTIATE_TEST_SUITE_P(
    Names, ObjectReads,
    testing::Values(ReadCase{"LFO1.Rate", 1.0f}, ReadCase{"LFO[2].Rate", 2.0f}, ReadCase{"LFO[0].Rate", 1.0f},
                    ReadCase{"LFO[1].Rate", 1.0f}, ReadCase{"LFO[4].Rate", 4.0f},
                    ReadCase{"LFO[9].Rate", 0.0f}, ReadCase{"LFO3.Rate.max", 10.0f},
                    ReadCase{"LFO3.Wave", 2.0f}, ReadCase{"LFO1.Wave.type", 0.0f},
                    ReadCase{"VCF1.Env[2].Amount", 0.2f}, ReadCase{"VCF1.Env[1].Amount", 0.1f},
                    ReadCase{"VCF1.Env.Amount", 0.3f}, ReadCase{"Module[0].numParameters", 1.0f},
                    ReadCase{"Module[1].numParameters", 3.0f}, ReadCase{"Module[7].id", 0.0f},
                    ReadCase{"Module[2].id", 20.0f}, ReadCase{"MSEG1.Parameter[0].id", 18.0f},
                    ReadCase{"LFO2.Parameter[0]", 2.0f}, ReadCase{"LFO2.Parameter[1].max", 10.0f},
                    ReadCase{"Global.numModules", 7.0f}, ReadCase{"Global.numParameters", 20.0f},
                    ReadCase{"Global.Parameter[4]", 2.0f}, ReadCase{"LFO1.active", 1.0f}));

TEST_F(ObjectAccessTest, IndexesAreEvaluatedAtRunTime)
{
    const std::string log = run("float s = 0; for (int k = 1; k <= 4; k++) s += LFO[k].Rate;");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_FLOAT_EQ(floatVar("s"), 10.0f);
}

TEST_F(ObjectAccessTest, WritesGoThroughTheParameterManagerSubjectToTypeAndFlags)
{
    const std::string log = run("LFO[3].Rate = 7.5; VCF1.Meter = 0; VCF1.Hidden = 0; Global.numModules = 3;");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_FLOAT_EQ(host.parameters[host.parameter("LFO3", "Rate")].value, 7.5f);
    EXPECT_TRUE(contains(log, "setting Parameter"));
    EXPECT_FLOAT_EQ(host.parameters[host.parameter("VCF1", "Meter")].value, 0.7f);
    EXPECT_FLOAT_EQ(host.parameters[host.parameter("VCF1", "Hidden")].value, 0.4f);
    EXPECT_EQ(host.writes, 1);
}

TEST_F(ObjectAccessTest, IntParametersAreIntProperties)
{
    run("int w = LFO2.Wave; LFO2.Wave += 3;");
    EXPECT_EQ(intVar("w"), 2);
    EXPECT_FLOAT_EQ(host.parameters[host.parameter("LFO2", "Wave")].value, 5.0f);
}

TEST_F(ObjectAccessTest, ModuleMethodsReceiveTheirArguments)
{
    const std::string log = run("int ok = MSEG1.setSegment(2, 0.5, 0.25, 1.0, 3);");
    ASSERT_FALSE(contains(log, "Error in Line")) << log;
    EXPECT_EQ(intVar("ok"), 1);
    EXPECT_EQ(host.module("MSEG1").lastCall, (std::vector<float>{2, 0.5f, 0.25f, 1.0f, 3}));
    EXPECT_TRUE(contains(run("MSEG1.setSegment(1, 2);"), "Code -67"));
    EXPECT_TRUE(
        contains(run("MSEG1.setSegment(1, 2, 0.5, 0.25, 1.0, 0);"), "Code -67")); // the signature has 5
    EXPECT_TRUE(contains(run("MSEG1.noSuch(1);"), "Code -68"));
}

TEST_F(ObjectAccessTest, UnresolvableNamesFailInsteadOfReadingOne)
{
    float value = -1.0f;
    EXPECT_FALSE(keywords.getValue("Nowhere.Rate", value));
    EXPECT_FALSE(keywords.getValue("LFO1.Rate.bogus", value));
    EXPECT_FLOAT_EQ(value, -1.0f);
    EXPECT_TRUE(keywords.getValue("LFO2.Rate", value));
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_TRUE(keywords.getValue("Modulator.Lfo2", value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(keywords.setValue("Nowhere.Rate", 1.0f));
    EXPECT_FALSE(keywords.setValue("LFO1.Nothing", 1.0f));
    EXPECT_TRUE(keywords.setValue("LFO1.Wave", 3.7f));
    EXPECT_FLOAT_EQ(host.parameters[host.parameter("LFO1", "Wave")].value, 3.0f);
}

TEST_F(ObjectAccessTest, DottedNamesSplitIntoAtMostEightParts)
{
    EXPECT_EQ(splitDottedName(keywords, "a.b.c.d.e.f.g.h.i.j"), 8);
    EXPECT_STREQ(keywords.nameParts[7], "h.i.j");
    EXPECT_EQ(splitDottedName(keywords, (std::string(40, 'x') + ".y").c_str()), 2);
    EXPECT_EQ(std::string(keywords.nameParts[0]).size(), 31u);
    int index = -1;
    EXPECT_TRUE(parseParameterIndex("Parameter12", index));
    EXPECT_EQ(index, 12);
    EXPECT_FALSE(parseParameterIndex("Parameter", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(parseParameterIndex("Rate", index));
    EXPECT_EQ(index, 0);
}
} // namespace
