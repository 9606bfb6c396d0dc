#include "RenderHost.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

namespace
{
class ParameterAccessTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        product.withEnvelope = true;
        product.start();
        gain = product.findParameterIndex("Pass", "Gain");
        mode = product.findParameterIndex("Pass", "Mode");
        selector = product.findParameterIndex("Pass", "Sel");
        meter = product.findParameterIndex("Pass", "Lvl");
        ASSERT_GE(gain, 0);
        ASSERT_GE(mode, 0);
        ASSERT_GE(selector, 0);
        ASSERT_GE(meter, 0);
    }

    TestProduct product;
    int32_t gain = -1, mode = -1, selector = -1, meter = -1;
};
} // namespace

TEST_F(ParameterAccessTest, IntegersRoundHalfUp)
{
    product.setParameterValue(mode, 2.5f, false);
    EXPECT_EQ(product.getParameterValue(mode, false), 3.0f);
    product.setParameterValue(mode, 2.4f, false);
    EXPECT_EQ(product.getParameterValue(mode, false), 2.0f);
    EXPECT_EQ(product.getLastTouchedParameter(), mode);
}

TEST_F(ParameterAccessTest, MetersRefuseWritesAndBadIndicesAreLogged)
{
    startLogCapture();
    product.setParameterValue(meter, 0.5f, false);
    product.setParameterValue(-1, 0.5f, false);
    EXPECT_EQ(product.getParamInfo(100000, false), nullptr);
    EXPECT_EQ(product.getParameterValue(100000, false), 0.0f);
    std::string log = capturedLog();
    EXPECT_NE(log.find("type = k_meter!"), std::string::npos);
    EXPECT_NE(
        log.find("ALERT! ZQ_AudioMan::setParameterValue - Something is requesting unknown ParamInfo -1"),
        std::string::npos);
    EXPECT_NE(log.find("ALERT! Something is requesting unknown ParamInfo 100000 (773)"), std::string::npos);
}

TEST_F(ParameterAccessTest, PublishedIndicesMapToInternalOnes)
{
    int32_t published = product.getPublishedIndex(gain);
    ASSERT_GE(published, 0);
    EXPECT_EQ(product.getInternalIndex(published), gain);
    EXPECT_EQ(product.getParamInfo(published, true), product.getParamInfo(gain, false));
    EXPECT_EQ(product.getPublishedIndex(selector), -1);
    product.setParameterValueScaled(published, 0.25f, true);
    EXPECT_FLOAT_EQ(product.getParameterValue(gain, false), 0.25f);
}

TEST_F(ParameterAccessTest, ValueTextsCountFromTheMinimum)
{
    EXPECT_STREQ(product.getParameterValueText(selector, false), "low");
    product.setParameterValue(selector, 0.0f, false);
    EXPECT_STREQ(product.getParameterValueText(selector, false), "high");
    EXPECT_STREQ(product.getParameterValueText(gain, false), "n/a");
    EXPECT_EQ(product.getValueForValueString(selector, "mid", false), -1.0f);
    startLogCapture();
    EXPECT_EQ(product.getValueForValueString(selector, "none", false), 0.0f);
    std::string log = capturedLog();
    EXPECT_NE(log.find("has no value none"), std::string::npos);
}

TEST_F(ParameterAccessTest, FindsParametersAndModulesByNameAndAlias)
{
    EXPECT_EQ(product.findParameter("Pass", "Alt"), product.findParameter("Pass", "Mode"));
    const ZQ_ModuleInfo* pass = product.findModuleInfo("Pass");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(product.findParameter(pass->moduleID, "Gain")->ParamID, gain);
    EXPECT_EQ(product.findParameterIndexByModuleID(pass->moduleID, 1), mode);
    EXPECT_EQ(product.findParameterInfoByName("Sel")->ParamID, selector);
    EXPECT_EQ(product.findModuleByInfoIndex(pass->moduleID), product.module);
    EXPECT_STREQ(product.getModuleNameByID(pass->moduleID), "Pass: PassThrough");
    EXPECT_EQ(product.getModuleNameByID(1000), nullptr);
    EXPECT_EQ(product.getModuleInfo(-1), nullptr);
    startLogCapture();
    EXPECT_EQ(product.findParameterIndex("Pass", "Nope"), -1);
    EXPECT_EQ(product.findParameter("NoModule", "Gain"), nullptr);
    std::string log = capturedLog();
    EXPECT_NE(log.find("ALERT! ZQ_AudioMan::findParameter can't find Pass:Nope"), std::string::npos);
    EXPECT_NE(log.find("ALERT: can't find param Pass Nope"), std::string::npos);
}

TEST_F(ParameterAccessTest, LegacySourceNamesAreFoundEitherWay)
{
    int32_t adsr = product.findModSource("ADSR1");
    ASSERT_GT(adsr, 0);
    EXPECT_EQ(product.findModSource("Env1"), adsr);
    EXPECT_EQ(product.findModSource("Unknown"), 0);
}

TEST_F(ParameterAccessTest, SetUpCallsEditFlagsAndRanges)
{
    product.hideParameter("Pass", "Gain");
    const ZQ_ParameterInfo* info = product.findParameter("Pass", "Gain");
    EXPECT_EQ(info->flags & (ZQ_PF_AUTOMATABLE | ZQ_PF_CONTROLLER_TARGET), 0u);
    EXPECT_NE(info->flags & ZQ_PF_HIDDEN, 0u);
    EXPECT_NE(info->flags & ZQ_PF_NO_MIDI_LEARN, 0u);

    product.makeParameterInternal("Pass", "Mode", true);
    info = product.findParameter("Pass", "Mode");
    EXPECT_NE(info->flags & ZQ_PF_INTERNAL, 0u);
    EXPECT_EQ(info->flags & ZQ_PF_AUTOMATABLE, 0u);

    product.setParameterRange("Pass", "Mode", 1, 8, 2);
    product.increaseMaxValue("Pass", "Mode", 2);
    EXPECT_EQ(info->minValue, 1.0f);
    EXPECT_EQ(info->maxValue, 10.0f);
    EXPECT_EQ(info->defaultValue, 2.0f);

    startLogCapture();
    product.makeAutomatable("Pass", "Sel", 0);
    product.hideParameter("Pass", "Missing");
    std::string log = capturedLog();
    EXPECT_NE(product.findParameter("Pass", "Sel")->flags & ZQ_PF_AUTOMATABLE, 0u);
    EXPECT_NE(
        log.find("WARNING: makeAutomatable implicitly sets the revision of parameter Sel of module Pass"),
        std::string::npos);
    EXPECT_NE(log.find("ALERT! ZQ_AudioMan::hideParameter couldn't hide Pass Missing"), std::string::npos);
}

TEST_F(ParameterAccessTest, AComplexValueHasTheRunListRebuiltAtTheNextRender)
{
    RenderHost host(product);
    const auto silence = [](int, int) { return 0.0f; };
    host.block(64, silence);
    ZQ_MainLoopCircuit* root = product.getRootModule();
    const auto passFlag = [&]
    {
        const ZQ_CircuitObject::Header* header = root->getHeader();
        for (int pos = 0; header->runList[pos] != ZQ_CircuitObject::runListEnd; ++pos)
            if (root->getRunEntry(header->runList[pos])->module == product.module) return header->runFlags[pos];
        return uint8_t(255);
    };
    ASSERT_EQ(passFlag(), 0);

    product.module->addUser(true);
    host.block(64, silence);
    EXPECT_EQ(passFlag(), 0) << "the list waits for its sixteenth of a second";

    const int32_t coreN = product.findParameterIndex("PCore", "CoreN");
    ASSERT_GE(coreN, 0);
    const char name[] = "core";
    product.setParameterValueComplex(coreN, name, int32_t(sizeof name));
    host.block(64, silence);
    EXPECT_EQ(passFlag(), 1);

    startLogCapture();
    product.setParameterValueComplex(100000, name, int32_t(sizeof name));
    EXPECT_NE(capturedLog().find("ALERT! ZQ_AudioMan::setParameterValueComplex - Something is requesting "
                                 "unknown ParamInfo 100000"),
              std::string::npos);
}
