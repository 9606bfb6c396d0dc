// The data model's host parameters: the master bypass, the published parameters under hexadecimal
// identifiers with their ranges and steps, host changes into the engine and back, the bypass packet,
// latency, notifications and the errors of unknown identifiers, fields and chunk indexes.
#include "AaxTestHost.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// Sets two copies of the product side by side: an instance created through the built library, and
// an engine linked into the test. The tests change and query the instance, and take names, ranges,
// defaults and latency from the engine as the expected values.
class AaxParameters : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body, so no test meets an
        // empty instance pointer. TearDown runs all the same.
        ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
        instance = std::make_unique<AaxInstance>(onlyEffect(collection), true);
        engine.setPluginAPI("AAX");
        // Comes before any test reads the engine, because the defaults are compared with the
        // values it holds after this call.
        engine.engage();
    }
    // Runs before the members are destroyed, so the engine is still whole when it is told of its
    // end.
    void TearDown() override { engine.beforeDelete(); }

    // Takes a pointer to member because the name and the value string are fetched through the same
    // signature; one helper then serves both getters.
    std::string text(AAX_Result (AAX_CEffectParameters::*get)(AAX_CParamID, char*, uint32_t) const,
                     AAX_CParamID identifier)
    {
        // Zero-filled, so a getter that writes nothing yields an empty string instead of stray
        // bytes.
        char buffer[64] = {};
        EXPECT_EQ((instance->model().*get)(identifier, buffer, sizeof buffer), AAX_SUCCESS);
        return buffer;
    }
    int32_t steps(AAX_CParamID identifier)
    {
        // No real count is negative, so a value that was never written cannot pass for a result.
        int32_t count = -1;
        EXPECT_EQ(instance->model().GetParameterNumberOfSteps(identifier, &count), AAX_SUCCESS);
        return count;
    }
    std::string identifierAt(int32_t index)
    {
        char buffer[32] = {};
        EXPECT_EQ(instance->model().GetParameterIDFromIndex(index, buffer, sizeof buffer), AAX_SUCCESS);
        return buffer;
    }

    // The order of the members matters. They are destroyed in reverse, so the instance goes before
    // the collection that describes its effect, and both go before the library that holds their
    // code.
    AaxLibrary library{zqBuiltPluginLibrary()};
    TestCollection collection;
    std::unique_ptr<AaxInstance> instance;
    // The same product linked in: what the published parameters are.
    ZOF2_AudioMan engine{ZQ_FourCC("ZOF2")};
};
} // namespace

TEST_F(AaxParameters, IndexZeroIsTheMasterBypass)
{
    AAX_CEffectParameters& model = instance->model();
    // The bypass is the host's own addition in front of the published parameters, so each of those
    // sits one index higher in the model than in the engine.
    EXPECT_EQ(identifierAt(0), "MasterBypassID");
    EXPECT_EQ(text(&AAX_CEffectParameters::GetParameterName, "MasterBypassID"), "Master Bypass");
    EXPECT_EQ(steps("MasterBypassID"), 2);
    // Starts as the opposite of the expected answer, so the check fails if the call succeeds
    // without writing. The flag below starts as false for the same reason.
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    EXPECT_EQ(model.GetParameterType("MasterBypassID", &type), AAX_SUCCESS);
    EXPECT_EQ(type, AAX_eParameterType_Discrete);
    bool automatable = false;
    EXPECT_EQ(model.GetParameterIsAutomatable("MasterBypassID", &automatable), AAX_SUCCESS);
    EXPECT_TRUE(automatable);
    // The text reads "bypass" while the switch is off and "on" once it is set.
    EXPECT_EQ(text(&AAX_CEffectParameters::GetParameterValueString, "MasterBypassID"), "bypass");
    instance->setBypass(true);
    EXPECT_EQ(text(&AAX_CEffectParameters::GetParameterValueString, "MasterBypassID"), "on");
}

TEST_F(AaxParameters, PublishedParametersFollowUnderTheirHexadecimalIndex)
{
    int32_t count = 0;
    ASSERT_EQ(instance->model().GetNumberOfParameters(&count), AAX_SUCCESS);
    // One more than the engine publishes, for the master bypass at index 0.
    ASSERT_EQ(count, engine.getNumParameters(true) + 1);
    // Makes sure that index 32 exists for the lookup below.
    ASSERT_GT(count, 32);
    // Identifiers are lower-case hexadecimal without prefix or padding and name the published
    // index, which is one less than the model's. Index 11 is published parameter 10, thus "a";
    // index 32 is published parameter 31, thus "1f".
    EXPECT_EQ(identifierAt(11), "a");
    EXPECT_EQ(identifierAt(32), "1f");
    for (int32_t i = 1; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = engine.getParamInfo(i - 1, true);
        ASSERT_NE(info, nullptr);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", i - 1);
        SCOPED_TRACE(hex);
        ASSERT_EQ(identifierAt(i), hex);
        EXPECT_EQ(text(&AAX_CEffectParameters::GetParameterName, hex), info->name);
        // References are counted and truncated like integers.
        const bool integer = info->kind() == ZQ_PARAM_INTEGER || info->kind() == ZQ_PARAM_REFERENCE;
        const float range = info->maxValue - info->minValue;
        // An integer with a range of 3 has 3 steps, a float with a range of 8 has 800. The bypass
        // differs from this rule: its two states are reported as 2 steps.
        EXPECT_EQ(steps(hex), integer ? int32_t(range) : int32_t(range * 100.0f));
        // The default is the engine's value after engage.
        double normalized = -1.0;
        // The initial -1 lies outside the normalized range, so it cannot be taken for a default.
        ASSERT_EQ(instance->model().GetParameterNormalizedValue(hex, &normalized), AAX_SUCCESS);
        const float value = engine.getParameterValue(i - 1, true);
        // Integers are truncated before they are normalized: a stored 2.7 in the range 1 to 4
        // counts as 2 and gives (2 - 1) / 3. An empty range gives 0, which avoids a division by
        // zero.
        const double expected =
            range > 0 ? (double(integer ? std::trunc(value) : value) - info->minValue) / range : 0;
        EXPECT_NEAR(normalized, expected, 1e-6);
    }
}

TEST_F(AaxParameters, StepsFollowTheRange)
{
    struct Row
    {
        const char* key;
        int32_t kind;
        float minimum, maximum;
        int32_t steps;
    };
    // Integers count their values less one, floats a hundred steps a unit.
    const Row rows[] = {{"Diffusor Stages 12", ZQ_PARAM_INTEGER, 1, 4, 3},
                        {"Transpose", ZQ_PARAM_INTEGER, -24, 24, 48},
                        {"Portamento", ZQ_PARAM_FLOAT, 0, 100, 10000},
                        {"Attack", ZQ_PARAM_FLOAT, -4, 4, 800}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        int32_t published = -1;
        // The loop ends as soon as a name matches, so the first parameter of that name is the one
        // tested.
        for (int32_t i = 0; i < engine.getNumParameters(true) && published < 0; ++i)
            if (std::string(engine.getParamInfo(i, true)->name) == row.key) published = i;
        // Still -1 if no parameter has the name; the lookups below need a valid index.
        ASSERT_GE(published, 0);
        const ZQ_ParameterInfo* info = engine.getParamInfo(published, true);
        // Kind and range are asserted before the steps, so a changed parameter shows up as such
        // and not as a wrong step count.
        ASSERT_EQ(info->kind(), row.kind);
        ASSERT_EQ(info->minValue, row.minimum);
        ASSERT_EQ(info->maxValue, row.maximum);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", published);
        EXPECT_EQ(steps(hex), row.steps);
    }
}

TEST_F(AaxParameters, AHostChangeReachesTheEngineAndCountsAsAChange)
{
    ZOF2_AudioMan* audioMan = instance->audioMan();
    ASSERT_NE(audioMan, nullptr);
    AAX_CEffectParameters& model = instance->model();
    int32_t before = 0, after = 0;
    // Only the difference is tested, so changes counted before this point do not matter.
    model.GetNumberOfChanges(&before);
    // "a" names published parameter 10.
    ASSERT_EQ(model.UpdateParameterNormalizedValue("a", 0.75, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    const ZQ_ParameterInfo* info = engine.getParamInfo(10, true);
    // The value comes from the instance in the library, while the range used to compute the
    // expectation comes from the linked engine.
    EXPECT_FLOAT_EQ(audioMan->getParameterValue(10, true), ZQ_ParameterInfo::denormalize(info, 0.75f));
    double normalized = 0;
    model.GetParameterNormalizedValue("a", &normalized);
    EXPECT_DOUBLE_EQ(normalized, 0.75);
    model.GetNumberOfChanges(&after);
    EXPECT_EQ(after, before + 1);

    // The engine's notice of a change puts the value into the host parameter.
    audioMan->setParameterValue(31, 2.5f, true);
    // The callback takes an internal index, whereas the calls with true as their last argument
    // count published parameters. Hence 31 is translated first.
    audioMan->callHostCallback(1, audioMan->getInternalIndex(31));
    model.GetParameterNormalizedValue("1f", &normalized);
    const ZQ_ParameterInfo* velocity = engine.getParamInfo(31, true);
    EXPECT_NEAR(normalized, (2.5 - velocity->minValue) / (velocity->maxValue - velocity->minValue), 1e-6);
}

TEST_F(AaxParameters, TheBypassIsPostedToItsFieldAndRetriedAfterAFailedPost)
{
    AAX_CEffectParameters& model = instance->model();
    // Drops whatever was posted while the instance was being opened.
    instance->controller.posted.clear();
    EXPECT_EQ(model.GenerateCoefficients(), AAX_SUCCESS);
    EXPECT_TRUE(instance->controller.posted.empty()) << "nothing changed";

    instance->controller.failPosts = true;
    ASSERT_EQ(model.UpdateParameterNormalizedValue("MasterBypassID", 1.0, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_EQ(model.GenerateCoefficients(), AAX_ERROR_NULL_OBJECT);
    instance->controller.failPosts = false;
    // The failed post must leave the bypass marked as pending: no new change is made in between,
    // yet this call delivers it.
    EXPECT_EQ(model.GenerateCoefficients(), AAX_SUCCESS);
    // Field 0 receives the value 1. A single entry also shows that the failed attempt was not
    // recorded as a post.
    EXPECT_EQ(instance->controller.posted, (std::vector<std::pair<AAX_CFieldIndex, int32_t>>{{0, 1}}));
    EXPECT_EQ(model.GenerateCoefficients(), AAX_SUCCESS);
    EXPECT_EQ(instance->controller.posted.size(), 1u) << "posted once";
}

TEST_F(AaxParameters, ErrorsOfUnknownIdentifiersFieldsAndChunks)
{
    AAX_CEffectParameters& model = instance->model();
    // "zz" is not a hexadecimal number. "100000" below is one, but 0x100000 is 1048576, far beyond
    // the published parameters, so both parsing and range are covered.
    EXPECT_EQ(model.UpdateParameterNormalizedValue("zz", 0.5, AAX_eUpdateSource_Parameter),
              AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(model.UpdateParameterNormalizedValue("100000", 0.5, AAX_eUpdateSource_Parameter),
              AAX_ERROR_INVALID_PARAMETER_ID);
    uint64_t block = 0;
    // Field 3 is the transport's MIDI node; the private data is field 4.
    EXPECT_EQ(model.ResetFieldData(3, &block, sizeof block), AAX_ERROR_INVALID_FIELD_INDEX);
    AAX_CTypeID chunk = 0;
    EXPECT_EQ(model.GetChunkIDFromIndex(1, &chunk), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(model.GetChunkIDFromIndex(0, &chunk), AAX_SUCCESS);
    EXPECT_EQ(chunk, AAX_FourCC("q-vo"));
    int32_t chunks = 0;
    EXPECT_EQ(model.GetNumberOfChunks(&chunks), AAX_SUCCESS);
    EXPECT_EQ(chunks, 1);
}

TEST_F(AaxParameters, InitialisationReportsTheLatencyAndResetTakesTheHostRate)
{
    EXPECT_EQ(instance->controller.latency, engine.getInstanceInfo()->latencySamples);
    // A second instance, mono and with an explicit rate, so that the rate in the render context
    // can be traced to the host.
    AaxInstance slow(onlyEffect(collection), false, 96000.0);
    EXPECT_EQ(slow.audioMan()->getRenderContext()->sampleRateD, 96000.0);
    // Every slot of the private-data block gets the audio manager.
    uint64_t slots[3] = {};
    // The size is given in bytes: 24 bytes are three slots of 8. The slots start as zero, so one
    // that is left out fails the comparison.
    ASSERT_EQ(slow.model().ResetFieldData(4, slots, sizeof slots), AAX_SUCCESS);
    for (uint64_t slot : slots)
        EXPECT_EQ(slot, reinterpret_cast<uint64_t>(slow.audioMan()));
    EXPECT_EQ(slow.audioMan()->getHostName(), std::string("Pro Tools"));
    EXPECT_EQ(slow.audioMan()->getPluginAPI(), std::string("AAX"));
}

TEST_F(AaxParameters, OfflineNotificationsSwitchTheRenderMode)
{
    ZOF2_AudioMan* audioMan = instance->audioMan();
    EXPECT_EQ(instance->model().NotificationReceived(AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0),
              AAX_SUCCESS);
    EXPECT_EQ(audioMan->getRenderMode(), 1);
    EXPECT_EQ(instance->model().NotificationReceived(AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0),
              AAX_SUCCESS);
    EXPECT_EQ(audioMan->getRenderMode(), 0);
    // An unknown notification is accepted with success and leaves the render mode as it was.
    EXPECT_EQ(instance->model().NotificationReceived(AAX_FourCC("othr"), nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(audioMan->getRenderMode(), 0);
}
