/*
 * Adds a two-parameter module to a test host's parameter manager, then checks its records and
 * storage directly and its values through the manager.
 */
#include "ParaManTestHost.h"
#include "params/ZQ_StandAloneParams.h"

#include <gtest/gtest.h>

TEST(StandAloneParams, ProvidesInterfaceChoiceAndList)
{
    ParaManTestHost host;
    int source = 0;
    auto* standAlone = new ZQ_StandAloneParams(&host, &source);
    host.paraMan->add(standAlone);
    host.engage();
    EXPECT_EQ(standAlone->getSource(), &source);
    EXPECT_EQ(standAlone->getParameterPointer(2), nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(standAlone->getParameterPointer(0)), 0);
    EXPECT_STREQ(static_cast<const char*>(standAlone->getParameterData(1)), "comma separated,list");
    EXPECT_EQ(standAlone->getParameterData(0), nullptr);

    // This second instance is never added to the manager. Both objects must return the same record
    // address, so the records are shared between instances and a change to one would show in the
    // other.
    ZQ_StandAloneParams other(&host, nullptr);
    EXPECT_EQ(other.getParameterInfo(0), standAlone->getParameterInfo(0));
    EXPECT_EQ(standAlone->getParameterInfo(1)->type, ZQ_PARAM_TEXT);
    EXPECT_EQ(standAlone->getParameterInfo(1)->maxValue, 2048.0f);

    // Set and read like any module's parameters.
    int32_t choice = host.findParameterIndex("StdAlne", "IF");
    host.paraMan->setParam(choice, 3.0f, 0.0f, true);
    EXPECT_EQ(host.paraMan->getParameterValue(choice, false), 3.0f);
    // The length 4 counts the three characters of "a,b" and the terminating zero.
    host.paraMan->setParameterValueComplex(host.findParameterIndex("StdAlne", "IFList"), "a,b", 4);
    EXPECT_STREQ(static_cast<const char*>(standAlone->getParameterPointer(1)), "a,b");
}
