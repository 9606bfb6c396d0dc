#include "audioman/ZQ_PluginDefinition.h"

#include <gtest/gtest.h>

TEST(PluginDefinitionTest, TableHoldsZOF2AndEndsWithZero)
{
    ASSERT_EQ(ZQ_PluginDefinition::count(), 1);
    const ZQ_PluginDefinition& zof2 = ZQ_PluginDefinition::table()[0];
    EXPECT_EQ(zof2.identifier, 0x5A4F4632);
    EXPECT_STREQ(zof2.name, "ZOF2");
    EXPECT_EQ(zof2.manufacturer, ZQ_FourCC("QVfX"));
    EXPECT_EQ(zof2.editorWidth, 1000);
    EXPECT_EQ(zof2.editorHeight, 700);
    EXPECT_EQ(ZQ_PluginDefinition::table()[1].identifier, 0);
    EXPECT_EQ(findPluginDefinition("ZOF2"), &zof2);
    EXPECT_EQ(findPluginDefinition("ZOFc"), nullptr);
    EXPECT_EQ(ZQ_PluginDefinition::findByID(ZQ_FourCC("ZOFc")), nullptr);
}
