#include "params/ZQ_MidiControllerNames.h"

#include <gtest/gtest.h>

#include <string>

TEST(MidiControllerNames, TableIsFilledOnceWithNamedAndPlainControllers)
{
    fillMidiControllerNames();
    fillMidiControllerNames();
    const auto& table = midiControllerNameTable();
    ASSERT_EQ(table.size(), 119u);
    EXPECT_EQ(table[0].number, 1);
    EXPECT_EQ(table[0].name, "CC 1 Mod Wheel");
    EXPECT_EQ(table[2].name, "CC 3");
    EXPECT_EQ(table[8].name, "CC 9 ");
    EXPECT_EQ(table[78].name, "CC 79 Sound 10");
    EXPECT_EQ(table[94].name, "CC 95 FX5 Depth");
    EXPECT_EQ(table[118].name, "CC 119");

    std::vector<ZQ_NameSlot> names;
    getMidiControllerNames(names);
    getMidiControllerNames(names);
    EXPECT_EQ(names.size(), 119u);
}

TEST(MidiControllerNames, MenuListStartsWithNone)
{
    const auto& menu = midiControllerMenuList();
    ASSERT_EQ(menu.size(), 120u);
    EXPECT_STREQ(menu.front().text, "None");
    EXPECT_STREQ(menu[9].text, "CC 9 ");
    EXPECT_STREQ(menu.back().text, "CC 119");
}
