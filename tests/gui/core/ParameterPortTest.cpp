#include "ScriptTestControls.h"

#include "formats/common/WindowTestViewMan.h"
#include "gui/core/NamedValueList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Three parameters of the test's own, values kept here, edits recorded.
class ValueBridge : public DetachedBridge
{
  public:
    ValueBridge()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            params[i] = {};
            params[i].ParamID = i;
            params[i].type = 1;
            params[i].maxValue = 1.0f;
            params[i].skew = 0.5f;
            std::snprintf(params[i].key, sizeof params[i].key, "P%d", int(i));
            std::snprintf(params[i].name, sizeof params[i].name, "Param %d", int(i));
        }
    }
    int32_t getNumAllParameters() override { return 3; }
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        return index >= 0 && index < 3 ? &params[index] : nullptr;
    }
    void* getParameterValuePtr(int32_t index) override { return index >= 0 && index < 3 ? &values[index] : nullptr; }
    void view_setParameter(int32_t index, const void* value) override
    {
        const float number = *static_cast<const float*>(value);
        sent.push_back({index, number});
        values[index] = number;
    }

    ZQ_ParameterInfo params[3];
    float values[3] = {};
    std::vector<std::pair<int32_t, float>> sent;
};

class ListKnob : public ScriptControl
{
  public:
    ListKnob(ZQ_ViewMan* viewMan) : ScriptControl(viewMan, {0, 0, 10, 10}, "ListKnob", false)
    {
        list.getEntries() = {{0, "Alpha"}, {1, "Beta"}};
    }
    NamedValueList* getValueList(bool) override { return &list; }
    NamedValueList list{"", "greek"};
};

class ParameterPortTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        viewMan.setKeyControlEnabled(true);
        knob = new ScriptControl(&viewMan, {0, 0, 10, 10}, "ScriptKnob", false);
        viewMan.getRootControl()->addChildControl(knob);
    }
    // Binds port 0 to parameter 0 of this range, kind and skew.
    ZQ_ParameterInfo& bind(ScriptControl* control, float minimum, float maximum, int32_t type, float skew = 0.5f)
    {
        ZQ_ParameterInfo& info = bridge.params[0];
        info.minValue = minimum;
        info.maxValue = maximum;
        info.type = type;
        info.skew = skew;
        control->getPort(0)->parameter = &info;
        return info;
    }
    std::string statusText() { return viewMan.getStatusInfo(0)->text; }

    ValueBridge bridge;
    ScriptViewMan viewMan{&bridge};
    ScriptControl* knob = nullptr;
};
} // namespace

TEST_F(ParameterPortTest, ApplySkewMapsThroughTheCurves)
{
    struct Case
    {
        float skew;
        int32_t curve;
        float minimum, maximum;
        int32_t type;
        float x;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 0, 0, 10, 1, 3.333f, 3.33f},     // linear, two decimals
        {0.5f, 1, 0, 10, 1, 3.333f, 3.33f},     // both curves are the identity at 0.5
        {0.2f, 0, 0, 1, 1, 0.5f, 0.2f},         // the middle goes to 0.2 of the range
        {0.2f, 1, 0, 1, 1, 0.2f, 0.5f},         // curve 1 is the inverse
        {0.2f, 0, 0, 100, 1, 50, 20},           // likewise on a wider range
        {-0.5f, 0, 0, 10, 1, 7.5f, 7.5f},       // S-shaped family, linear at 0.5
        {0.5f, 0, 0, 10, 1, 20, 10},            // clamped to the range
        {0.5f, 0, 0, 5, 0, 2.6f, 3},            // integers round
        {0.5f, 0, 0, 0.01f, 1, 0.00123f, 0.00123f}, // a narrow range keeps its steps
        {0.5f, 0, 4, 4, 1, 9, 4},               // no range: the minimum
    };
    for (const Case& c : cases)
    {
        bind(knob, c.minimum, c.maximum, c.type, c.skew);
        EXPECT_NEAR(knob->applySkew(0, c.curve, c.x), c.expected, 1e-5f)
            << "skew " << c.skew << " curve " << c.curve << " x " << c.x;
    }
    knob->getPort(0)->parameter = nullptr;
    EXPECT_EQ(knob->applySkew(0, 0, 0.123f), 0.123f);
}

TEST_F(ParameterPortTest, SkewedValueAndItsEchoStayWhereTheyWereSent)
{
    bind(knob, 0, 100, 1, 0.2f);
    const float middle = 50.0f;
    knob->ParameterValueSet(0, &middle);
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_NEAR(bridge.sent[0].second, 20.0f, 1e-4f);
    EXPECT_NEAR(knob->getValue(0), 20.0f, 1e-4f);
    for (int echo = 0; echo < 2; ++echo)
    {
        knob->setParameterValue(0, &bridge.values[0]);
        EXPECT_NEAR(knob->getValue(0), 20.0f, 1e-4f) << echo;
    }
}

TEST_F(ParameterPortTest, SelectorPortSendsWholeNumbers)
{
    bind(knob, 0, 5, 0);
    const float value = 2.6f;
    knob->ParameterValueSet(0, &value);
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_EQ(bridge.sent[0].second, 3.0f);
    EXPECT_EQ(knob->getValue(0), 3.0f);
}

TEST_F(ParameterPortTest, PlusAndMinusStepWithinTheRange)
{
    struct Case
    {
        int32_t type;
        float start;
        int32_t key;
        int32_t modifiers;
        float expected;
    };
    const Case cases[] = {
        {1, 10.0f, '+', 1, 10.0f},  // Shift on a float at its maximum stays
        {1, 5.0f, '+', 1, 5.01f},   // Shift: a hundredth
        {1, 5.0f, '-', 4, 0.0f},    // Control: ten, held at the minimum
        {0, 5.0f, '+', 1, 6.0f},    // Shift does nothing special on an integer
    };
    for (const Case& c : cases)
    {
        bind(knob, 0, 10, c.type);
        bridge.values[0] = c.start;
        bridge.sent.clear();
        EXPECT_TRUE(knob->keyDown(c.key, c.modifiers));
        ASSERT_EQ(bridge.sent.size(), 1u);
        EXPECT_NEAR(bridge.sent[0].second, c.expected, 1e-4f) << char(c.key) << " from " << c.start;
    }
    // A key that does nothing is left for others.
    EXPECT_FALSE(knob->keyDown('x', 0));
}

TEST_F(ParameterPortTest, TypedDigitsKeepTenAndEnterAppliesThem)
{
    bind(knob, 0, 100, 1);
    for (char digit : std::string("123456789012")) EXPECT_TRUE(knob->keyDown(digit, 0));
    EXPECT_EQ(statusText(), "1234567890");
    EXPECT_STREQ(viewMan.getStatusInfo(0)->parameterName, "Number");
    EXPECT_TRUE(knob->keyDown(13, 0));
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_EQ(bridge.sent[0].second, 100.0f);

    // A press in between starts a new number.
    bridge.sent.clear();
    knob->keyDown('4', 0);
    ScriptControl::clearTypeAhead();
    knob->keyDown('2', 0);
    knob->keyDown(13, 0);
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_EQ(bridge.sent[0].second, 2.0f);
}

TEST_F(ParameterPortTest, TypedNamesPickFromTheValueList)
{
    auto* selector = new ListKnob(&viewMan);
    viewMan.getRootControl()->addChildControl(selector);
    bind(selector, 0, 1, 0);
    EXPECT_TRUE(selector->keyDown('a', 0));
    EXPECT_EQ(statusText(), "Alpha");
    EXPECT_TRUE(selector->keyDown('b', 0));
    EXPECT_EQ(statusText(), "Beta");
    EXPECT_TRUE(selector->keyDown(13, 0));
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_EQ(bridge.sent[0].second, 1.0f);
    EXPECT_TRUE(selector->keyDown('z', 0));
    EXPECT_EQ(statusText(), "?!?");
}

TEST_F(ParameterPortTest, OffsetMessageRetargetsPortsOfTheBaseIndex)
{
    knob->connectParameterPort(0, nullptr);
    ScriptControl::portTypes = {1};
    auto* paged = new ScriptControl(&viewMan, {0, 0, 10, 10}, "ScriptKnob", false);
    viewMan.getRootControl()->addChildControl(paged);
    paged->connectParameterPort(0, &bridge.params[0]);
    ASSERT_EQ(paged->getPort(0)->parameter, &bridge.params[0]);
    bridge.values[2] = 0.75f;
    int32_t offset = 2;
    viewMan.getRootControl()->broadcast(0, ZQ_Message_ParameterOffset, 0, &offset);
    EXPECT_EQ(paged->getPort(0)->parameter, &bridge.params[2]);
    EXPECT_EQ(paged->getPort(0)->parameterOffset, 2);
    EXPECT_EQ(paged->getValue(0), 0.75f);
    EXPECT_TRUE(bridge.isParameterConnected(2));
    EXPECT_FALSE(bridge.isParameterConnected(0));
    // The port is now at base 0 + 2; a message for base 2 leaves it.
    offset = 1;
    viewMan.getRootControl()->broadcast(0, ZQ_Message_ParameterOffset, 2, &offset);
    EXPECT_EQ(paged->getPort(0)->parameter, &bridge.params[2]);
}
