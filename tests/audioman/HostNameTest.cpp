#include "audioman/ZQ_HostName.h"

#include <gtest/gtest.h>

TEST(HostName, CakewalkIsRecognisedInAnyLetterCaseAndNothingLonger)
{
    struct Case
    {
        const char* name;
        bool cakewalk;
    } cases[] = {{"Cakewalk", true}, {"CAKEWALK", true}, {"cakeWALK", true}, {"Cakewalk by BandLab", false},
                 {"Cakewal", false}, {"", false},        {nullptr, false},   {"Bitwig Studio", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isHostCakewalk(c.name), c.cakewalk) << (c.name ? c.name : "null");
}
