#include "ParaManTestHost.h"
#include "params/ZQ_ScriptKeywords.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
struct Engaged : testing::Test
{
    Engaged() { host.engage(); }

    int32_t test(const char* key) { return host.findParameterIndex("Test", key); }
    int32_t pcore(const char* key) { return host.findParameterIndex("PCore", key); }

    ParaManTestHost host;
};

struct RecordingListener : ZQ_ParameterChangeListener
{
    void parameterChanged(int32_t index, float value) override { reports.emplace_back(index, value); }
    std::vector<std::pair<int32_t, float>> reports;
};

float bitsAsFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}
} // namespace

TEST(ParaManConstruction, LogsItsRevisionAndDeclaresItsParameters)
{
    struct Case
    {
        int32_t rows, targets, slots, expected;
    };
    for (Case c : {Case{2, 3, 4, 91}, Case{0, 0, 0, 51}, Case{8, 2, 4, 8 * 7 + 20 + 51}})
    {
        startLogCapture();
        ParaManTestHost host(c.rows, c.targets, c.slots);
        std::string log = capturedLog();
        EXPECT_NE(log.find("Starting REVISION 12536"), std::string::npos);
        EXPECT_EQ(host.paraMan->getNumParameters(false), c.expected);
    }
}

TEST(ParaManConstruction, GeneratedRecordsAreNamedFromRowTargetAndSlot)
{
    ParaManTestHost host(2, 2, 4);
    ZQ_ParaMan& pm = *host.paraMan;
    struct Case
    {
        int32_t local;
        const char *key, *name, *linked;
    };
    for (Case c : {Case{2, "MT11", "XY1 TargetX1", ""}, Case{5, "MT12", "XY1 TargetX2", ""},
                   Case{8, "MT21", "XY1 TargetY1", ""}, Case{9, "ML21", "XY1 Up1", ""},
                   Case{10, "MR21", "XY1 Down1", ""}, Case{16, "MMT1", "Matrix1 Target", ""},
                   Case{17, "MMS1", "Matrix1 Source", "MMD1"}, Case{19, "MMVS1", "Matrix1 ViaSrc", "MMVD1"}})
    {
        const ZQ_ParameterInfo* info = pm.getParameterInfo(c.local);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->key, c.key) << c.local;
        EXPECT_STREQ(info->name, c.name) << c.local;
        EXPECT_STREQ(info->linkedKey, c.linked) << c.local;
        EXPECT_EQ(info->localIndex, c.local);
    }
    EXPECT_STREQ(pm.getParameterInfo(0)->key, "X_1");
    EXPECT_STREQ(pm.getParameterInfo(14)->key, "ModU1");
    int32_t fixed = 14 + 2 + 20;
    EXPECT_STREQ(pm.getParameterInfo(fixed + ZQ_ParaMan::Rev)->name, "Revision");
    EXPECT_STREQ(pm.getParameterInfo(fixed + ZQ_ParaMan::MetaBK)->key, "MetaB");
    EXPECT_EQ(pm.getParameterInfo(fixed + ZQ_ParaMan::numFixed), nullptr);
}

TEST(ParaManConstruction, ChannelLayoutFollowsHostAndBus)
{
    ParaManTestHost live(2, 3, 4, "Live");
    int32_t chLay = 2 * 10 + 2 + 20 + ZQ_ParaMan::ChLay;
    EXPECT_EQ(live.paraMan->getParameterInfo(chLay)->maxValue, 0.0f); // the 2-channel bus wins
    EXPECT_EQ(live.paraMan->getParameterInfo(chLay)->defaultValue, 0.0f);
    live.channelsPerBus = 8;
    EXPECT_EQ(live.paraMan->getParameterInfo(chLay)->defaultValue, 2.0f);
    EXPECT_EQ(live.paraMan->getParameterInfo(chLay)->maxValue, 8.0f);
}

TEST_F(Engaged, TableHoldsEveryParameterWithDefaultsWrittenToModules)
{
    EXPECT_EQ(host.paraMan->getNumParams(), 3 + 91 + TestModule::Count);
    EXPECT_EQ(host.tableValue(test("Amt")), 5.0f);
    EXPECT_EQ(host.module->block()->amount, 5.0f);
    EXPECT_EQ(host.module->block()->phase, 350.0f);
    EXPECT_EQ(host.context.parameterValues, host.paraMan->getTable()->values);
    // The selector's range spans the sources: "none" and the main loop's four.
    const ZQ_ParameterInfo* source = host.paraMan->getInfo(test("Src"));
    EXPECT_EQ(source->minValue, 0.0f);
    EXPECT_EQ(source->maxValue, 4.0f);
    const ZQ_ValueName* names = nullptr;
    ASSERT_EQ(host.paraMan->getGlobalValueStrings(test("Src"), &names), 5);
    EXPECT_STREQ(names[0], "none");
    EXPECT_STREQ(names[1], "ModWhl");
    // References reach the whole table; controller choices are "None" and the 119 names.
    EXPECT_EQ(host.paraMan->getInfo(pcore("MT11"))->maxValue, float(host.paraMan->getNumParams() - 1));
    EXPECT_EQ(host.paraMan->getInfo(pcore("CtrlA"))->maxValue, 119.0f);
    EXPECT_EQ(host.paraMan->getParameterValue(pcore("CtrlB"), false), 11.0f);
}

TEST_F(Engaged, PublishedParametersFollowTableOrder)
{
    ZQ_ParaMan& pm = *host.paraMan;
    const int32_t* published = pm.getPublishedIndexTable();
    ASSERT_GT(pm.getNumPublished(), 0);
    int32_t previous = -1;
    for (int32_t p = 0; p < pm.getNumPublished(); ++p)
    {
        EXPECT_GT(published[p], previous);
        EXPECT_EQ(pm.getInfo(published[p])->publishedIndex, p);
        previous = published[p];
    }
    EXPECT_EQ(pm.getInfo(test("Phase"))->publishedIndex, -1);
    pm.setParam(test("Amt"), 7.0f, 0.0f, true);
    int32_t p = pm.getInfo(test("Amt"))->publishedIndex;
    EXPECT_EQ(pm.getParameterValue(p, true), 7.0f);
}

TEST_F(Engaged, IntegerValuesAreRoundedAndRangesLimited)
{
    ZQ_ParaMan& pm = *host.paraMan;
    struct Case
    {
        float set, stored;
    };
    for (Case c : {Case{2.5f, 3}, Case{7.6f, 8}, Case{2.4f, 2}, Case{11.0f, 10}})
    {
        pm.setParam(test("Mode"), c.set, 0.0f, false);
        EXPECT_EQ(host.tableValue(test("Mode")), c.stored) << c.set;
        EXPECT_EQ(host.module->block()->mode, int32_t(c.stored)) << c.set;
        EXPECT_EQ(pm.getParameterValue(test("Mode"), false), c.stored) << c.set;
        EXPECT_EQ(host.module->changes.back(), std::make_pair(int32_t(TestModule::Mode), c.stored));
    }
    startLogCapture();
    pm.setParam(test("Mode"), -3.0f, 0.0f, false);
    std::string log = capturedLog();
    EXPECT_NE(log.find("value < params_Info[ id ].minValue Mode"), std::string::npos);
    EXPECT_EQ(host.module->block()->mode, 0);

    startLogCapture();
    pm.setParam(-1, 1.0f, 0.0f, false);
    pm.setParam(pm.getNumParams(), 1.0f, 0.0f, false);
    pm.setParam(pcore("CPU"), 1.0f, 0.0f, false);
    log = capturedLog();
    EXPECT_NE(log.find("Can't set Parmeter with ID -1"), std::string::npos);
    EXPECT_NE(log.find("ZQ_ParaMan::setParam k_meter"), std::string::npos);
}

TEST_F(Engaged, SmoothedFloatGlidesFiftyCallsAndLandsExactly)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t gain = test("Gain");
    pm.setParam(gain, 0.5f, 0.0f, false); // the smoother has not run: taken at once
    EXPECT_EQ(host.tableValue(gain), 0.5f);
    EXPECT_EQ(host.module->block()->gain, 0.5f);
    pm.setParam(gain, 0.0f, 0.0f, true);
    host.renderChunk();

    pm.setParam(gain, 1.0f, 0.0f, false);
    for (int call = 1; call <= 50; ++call)
    {
        EXPECT_EQ(pm.getParameterValue(gain, false), 1.0f);
        if (call == 25) pm.setParam(gain, 1.0f, 0.0f, false); // same target: the glide goes on
        host.renderChunk();
        if (call < 50)
        {
            EXPECT_NEAR(host.tableValue(gain), 0.02f * float(call), 1e-5f) << call;
        }
        EXPECT_EQ(host.module->block()->gain, host.tableValue(gain));
    }
    EXPECT_EQ(host.tableValue(gain), 1.0f);
    EXPECT_EQ(pm.getTable()->activeCount, 0);
}

TEST_F(Engaged, CyclicParameterTakesTheShorterWay)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t phase = test("Phase");
    host.renderChunk();
    pm.setParam(phase, 10.0f, 0.0f, false);
    host.renderChunk();
    EXPECT_NEAR(host.tableValue(phase), 350.4f, 1e-3f);
    for (int call = 2; call <= 50; ++call)
    {
        host.renderChunk();
        float v = host.tableValue(phase);
        EXPECT_TRUE(v > 350.0f || v <= 10.0f) << v;
    }
    EXPECT_EQ(host.tableValue(phase), 10.0f);
}

TEST_F(Engaged, TextValuesMustFitTheirCapacity)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t label = test("Label");
    pm.setParameterValueComplex(label, "fifteen chars!!", 16);
    EXPECT_STREQ(host.module->block()->label, "fifteen chars!!");
    startLogCapture();
    pm.setParameterValueComplex(label, "sixteen chars!!!", 17);
    pm.setParameterValueComplex(label, nullptr, 3);
    std::string log = capturedLog();
    EXPECT_NE(log.find("text too long for Label (16)"), std::string::npos);
    EXPECT_NE(log.find("with NULL data"), std::string::npos);
    EXPECT_STREQ(host.module->block()->label, "fifteen chars!!");
}

TEST_F(Engaged, RememberedKeysArePoppedLowestFirst)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t updCplx = host.paraMan->getNumParameters(false) - ZQ_ParaMan::numFixed + ZQ_ParaMan::UpdCplx;
    pm.rememberKey(7);
    pm.rememberKey(7);
    EXPECT_EQ(*static_cast<int32_t*>(pm.getParameterData(updCplx)), 7);
    EXPECT_EQ(*static_cast<int32_t*>(pm.getParameterData(updCplx)), 0);
    for (int32_t key = 1; key <= 33; ++key)
        pm.rememberKey(key);
    EXPECT_EQ(*static_cast<int32_t*>(pm.getParameterData(updCplx)), 33);
    EXPECT_EQ(*static_cast<int32_t*>(pm.getParameterData(updCplx)), 2);
}

TEST_F(Engaged, LevelsBlobCodesInputAndOutput)
{
    for (int n = 0; n < 16; ++n)
        host.inputRms[n] = host.outputRms[n] = -1.0f;
    host.inputRms[3] = 0.5f;
    host.inputRms[4] = 0.0001f;
    host.outputRms[4] = 2.0f;
    int32_t levels = host.paraMan->getNumParameters(false) - ZQ_ParaMan::numFixed + ZQ_ParaMan::Levels;
    auto* blob = static_cast<uint8_t*>(host.paraMan->getParameterData(levels));
    EXPECT_EQ(blob[3], 0x80);
    EXPECT_EQ(blob[4], 0x1F);
    EXPECT_EQ(blob[0], 0x00);
}

TEST_F(Engaged, PCoreReactionsReachTheAudioManager)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t command[2] = {5, 2};
    pm.setParameterValueComplex(pcore("MidiC"), command, 8);
    EXPECT_TRUE(host.learnCommands.empty());
    command[1] = 1;
    pm.setParameterValueComplex(pcore("MidiC"), command, 8);
    ASSERT_EQ(host.learnCommands.size(), 1u);
    EXPECT_EQ(host.learnCommands[0], std::make_pair(1, 5));

    host.hostCallbacks.clear();
    pm.setParameterValueComplex(pcore("PFile"), "song.qmp", 9);
    pm.suppressPresetNameNotice = true;
    pm.setParameterValueComplex(pcore("PFile"), "other.qmp", 10);
    pm.setParam(pcore("CtrlA"), 5.0f, 0.0f, false);
    ASSERT_EQ(host.hostCallbacks.size(), 2u);
    EXPECT_EQ(host.hostCallbacks[0].first, 2);
    EXPECT_EQ(host.hostCallbacks[1].first, 8);
    EXPECT_STREQ(pm.PFile, "other.qmp");

    // A matrix target must be a float parameter of a module inside a circuit.
    pm.setParam(pcore("MMT1"), float(test("Mode")), 0.0f, false);
    EXPECT_EQ(host.context.modulationEntries[0].targetIndex, -1);
    EXPECT_EQ(host.tableValue(pcore("MMT1")), -1.0f);
}

TEST_F(Engaged, AnEmptyBinarySetCopiesAndTellsNothing)
{
    ZQ_ParaMan& pm = *host.paraMan;
    // A learn command stands in the caller's buffer, but the set names no bytes of it.
    int32_t command[2] = {5, 1};
    pm.setParameterValueComplex(pcore("MidiC"), command, 0);
    EXPECT_TRUE(host.learnCommands.empty());
    pm.setParameterValueComplex(pcore("MidiC"), command, 8);
    EXPECT_EQ(host.learnCommands.size(), 1u) << "the full command still runs";
}

TEST_F(Engaged, SourceUsageWordsStayFloatsBetweenOneAndTwo)
{
    ZQ_ParaMan& pm = *host.paraMan;
    pm.recomputeModSourceUsage(false);
    EXPECT_EQ(pm.getParameterValue(pcore("ModU1"), false), 1.0f);
    EXPECT_EQ(pm.getParameterValue(pcore("ModU2"), false), 1.0f);
    pm.setModSourceUsed(1, true);
    EXPECT_EQ(bitsAsFloat(host.context.modSourceUsage[0]), 1.0f + std::ldexp(1.0f, -23));
    pm.setModSourceUsed(3, true);
    pm.setModSourceUsed(3, true);
    pm.setModSourceUsed(3, false);
    EXPECT_TRUE(host.context.modSourceUsage[0] & 4u);
    pm.setModSourceUsed(3, false);
    EXPECT_FALSE(host.context.modSourceUsage[0] & 4u);
    pm.forceModSourceUsed(30);
    pm.setModSourceUsed(30, false);
    EXPECT_TRUE(host.context.modSourceUsage[1] & (1u << 6));
    pm.setModSourceUsed(65, true);
    pm.setModSourceUsed(0, true);

    // A selector of an active module counts its source.
    pm.recomputeModSourceUsage(false);
    EXPECT_EQ(host.context.modSourceUsage[0], 0x3f800000u);
    pm.setParam(test("Src"), 2.0f, 0.0f, false);
    EXPECT_EQ(host.context.modSourceUsage[0], 0x3f800000u | 2u);
    EXPECT_TRUE(host.context.modSourceUsage[1] & (1u << 6));
}

TEST_F(Engaged, MetersReportChangesOncePerInterval)
{
    ZQ_ParaMan& pm = *host.paraMan;
    RecordingListener listener;
    pm.meterListener = &listener;
    float& outVU = host.managerValues[int32_t(ZQ_ManagerValue::OutputLevelDb)];
    int reports = 0;
    for (int block = 1; block <= 8; ++block)
    {
        outVU = float(-block);
        pm.updateMeters(512);
        if (!listener.reports.empty()) ++reports, listener.reports.clear();
    }
    EXPECT_EQ(reports, 2);
    outVU = -50.0f;
    pm.updateMeters(5000);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0], std::make_pair(pcore("outVU"), -50.0f));
    listener.reports.clear();
    pm.updateMeters(4095 - 904 - 1); // 904 left over: one sample short of the next pass
    EXPECT_TRUE(listener.reports.empty());
    outVU = NAN;
    pm.updateMeters(2048);
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(Engaged, MetaTargetLimitsDepthsAndModulatesTheTarget)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t amount = test("Amt");
    host.renderChunk();
    pm.setParam(pcore("ML11"), 80.0f, 0.0f, false);
    pm.setParam(pcore("MT11"), float(amount), 0.0f, false);
    ZQ_MetaTargetSlot* slot = pm.getMetaTarget(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->target, amount);
    EXPECT_EQ(slot->upDepth, 10.0f);
    EXPECT_EQ(slot->downDepth, -10.0f);
    EXPECT_EQ(pm.getInfo(pcore("ML11"))->maxValue, 10.0f);
    EXPECT_EQ(pm.getInfo(pcore("MR11"))->minValue, -10.0f);

    // XY 1 at 20 lifts the target by 20 x 10 x 0.01 = 2 once the glide has arrived.
    pm.setParam(pcore("X_1"), 20.0f, 0.0f, false);
    for (int call = 0; call < 50; ++call)
        host.renderChunk();
    EXPECT_FLOAT_EQ(host.module->block()->amount, 7.0f);
    EXPECT_EQ(host.tableValue(amount), 5.0f);
    pm.setParam(pcore("X_1"), 100.0f, 0.0f, true);
    host.renderChunk();
    EXPECT_EQ(host.module->block()->amount, 10.0f); // limited to the target's range

    // An unsuitable target falls back to none.
    pm.setParam(pcore("MT11"), float(test("Mode")), 0.0f, false);
    EXPECT_EQ(slot->target, -1);
    EXPECT_EQ(host.tableValue(pcore("MT11")), -1.0f);
}

TEST_F(Engaged, ModulesAndParametersAreFoundByName)
{
    ZQ_ParaMan& pm = *host.paraMan;
    pm.currentModule = 2;
    EXPECT_EQ(pm.resolveIndexKeyword("Current"), 2);
    EXPECT_EQ(pm.resolveIndexKeyword("Selected"), 2);
    pm.SelMod = 1;
    EXPECT_EQ(pm.resolveIndexKeyword("Selected"), 1);
    int32_t testModule = host.module->getModuleID();
    EXPECT_EQ(pm.resolveIndexKeyword("Test Module"), testModule);
    EXPECT_EQ(pm.resolveIndexKeyword("Test_Module"), testModule);
    EXPECT_EQ(pm.resolveIndexKeyword("TestModule 2"), testModule);
    EXPECT_EQ(pm.resolveIndexKeyword("Nothing"), -1);

    EXPECT_EQ(pm.findModuleParameter(testModule, "Amount"), test("Amt"));
    EXPECT_EQ(pm.findModuleParameter(testModule, "Mod_Source"), test("Src"));
    EXPECT_EQ(pm.findModuleParameter(testModule, "Gone"), -1);
}

TEST(ParaManHelpers, ParameterIndexNames)
{
    struct Case
    {
        const char* name;
        int32_t index;
        bool result;
    };
    for (Case c : {Case{"Parameter", 1, false}, Case{"Parameter12", 12, true}, Case{"Param", 0, false},
                   Case{"Parameters", 0, false}})
    {
        int32_t index = -5;
        EXPECT_EQ(ZQ_ParaMan::parseParameterIndex(c.name, &index), c.result) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(ParaManHelpers, DottedNamesSplitIntoEightParts)
{
    ZQ_ScriptKeywords keywords(nullptr);
    EXPECT_EQ(splitDottedName(keywords.nameParts, "LFO1.Rate"), 2);
    EXPECT_STREQ(keywords.nameParts[1], "Rate");
    startLogCapture();
    EXPECT_EQ(splitDottedName(keywords.nameParts, "a.b.c.d.e.f.g.h.i"), 8);
    std::string log = capturedLog();
    EXPECT_NE(log.find("Eeeek, more than 7 dots"), std::string::npos);
    EXPECT_STREQ(keywords.nameParts[7], "i");
}

TEST(ParaManHelpers, LegacyTextsBecomeUtf8WithinTheirCapacity)
{
    char text[8] = "caf\xe9";
    ZQ_ParaMan::convertLegacyText(text, sizeof text, 2);
    EXPECT_STREQ(text, "caf\xc3\xa9");
    char tight[5] = "caf\xe9";
    ZQ_ParaMan::convertLegacyText(tight, sizeof tight, 2);
    EXPECT_STREQ(tight, "caf");
    char plain[8] = "caf\xe9";
    ZQ_ParaMan::convertLegacyText(plain, sizeof plain, 0);
    EXPECT_STREQ(plain, "caf\xe9");
}

TEST_F(Engaged, SetsFromAnotherThreadNeverShowTornOrOutOfRangeValues)
{
    ZQ_ParaMan& pm = *host.paraMan;
    int32_t gain = test("Gain"), mode = test("Mode");
    host.renderChunk();
    std::thread setter(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                pm.setParam(gain, float(i % 2), 0.0f, false);
                pm.setParam(mode, float(i % 11), 0.0f, false);
            }
        });
    // Counted, not asserted inside the loop: the setter must be joined whatever the values were.
    int32_t outOfRange = 0;
    float worst = 0.5f;
    for (int call = 0; call < 2000; ++call)
    {
        host.renderChunk();
        float g = loadWord(host.module->block()->gain);
        if (g < 0.0f || g > 1.0f)
        {
            ++outOfRange;
            worst = std::fabs(g - 0.5f) > std::fabs(worst - 0.5f) ? g : worst;
        }
    }
    setter.join();
    EXPECT_EQ(outOfRange, 0) << "the furthest: " << worst;
    EXPECT_EQ(pm.getParameterValue(mode, false), float(1999 % 11));
}
