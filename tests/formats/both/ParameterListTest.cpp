// The two formats describe the same parameters: a value a host writes means the same in both.
#include "HostedPlugin.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ParameterLists, ClapAndVst3AgreeOnSteppedRangeAndDefaultOfEveryParameter)
{
    auto clap = HostedPlugin::clap();
    auto vst3 = HostedPlugin::vst3();
    const std::vector<HostedPlugin::Parameter> c = clap->parameters(), v = vst3->parameters();
    ASSERT_EQ(c.size(), v.size());
    int32_t stepped = 0;
    for (size_t i = 0; i < c.size(); ++i)
    {
        SCOPED_TRACE(c[i].name);
        EXPECT_EQ(c[i].id, v[i].id);
        EXPECT_EQ(c[i].name, v[i].name);
        EXPECT_EQ(c[i].steps, v[i].steps);
        EXPECT_EQ(c[i].minValue, v[i].minValue);
        EXPECT_EQ(c[i].maxValue, v[i].maxValue);
        // VST 3 carries the default as a normalised double made from a float.
        EXPECT_NEAR(c[i].defaultValue, v[i].defaultValue,
                    1e-6 * std::max(1.0, c[i].maxValue - c[i].minValue));
        stepped += c[i].steps > 0;
    }
    EXPECT_GT(stepped, 30) << "selectors and switches";
}

TEST(ParameterLists, Vst3ListsNamedStepsAndHidesTheControllerProxies)
{
    Vst3Module module(zqBuiltVst3Bundle());
    Vst3TestInstance plugin(module.factory(), module.audioClass().cid, "tests");
    vst3::IEditController* controller = plugin.controller;
    int32_t lists = 0, hidden = 0, proxies = 0;
    for (int32_t i = 0, n = controller->getParameterCount(); i < n; ++i)
    {
        vst3::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), vst3::kResultOk);
        const bool list = info.flags & vst3::ParameterInfo::kIsList;
        if (list)
        {
            ++lists;
            ASSERT_GT(info.stepCount, 0) << vst3host::narrow(info.title);
            // Every step of a list has its own name.
            vst3::String128 first = {}, last = {};
            controller->getParamStringByValue(info.id, 0.0, first);
            controller->getParamStringByValue(info.id, 1.0, last);
            EXPECT_NE(vst3host::narrow(first), vst3host::narrow(last)) << vst3host::narrow(info.title);
        }
        const bool proxy = info.id >= 200000 && info.id < 200000 + 2080;
        proxies += proxy;
        hidden += (info.flags & vst3::ParameterInfo::kIsHidden) != 0;
        EXPECT_EQ(proxy, (info.flags & vst3::ParameterInfo::kIsHidden) != 0) << vst3host::narrow(info.title);
    }
    EXPECT_GT(lists, 10);
    EXPECT_EQ(hidden, 2080);
    EXPECT_EQ(proxies, 2080);
}
