#include "../foundation/TestFolder.h"
#include "FakeParameterProvider.h"
#include "support/CapturedLog.h"

#include "params/CustomParamTable.h"
#include "params/ZQ_ParaMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const ZQ_ProductNames tableNames{"q-vo", "ZOF2", "ZOF2"};

class CustomParamTableTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        support = makeDataFolder(lib) / "Support";
        int32_t zof = provider.addModule("ZOF2", "Delay");
        for (const char* key : {"Dry", "Wet", "Fdbk", "Time"})
            provider.addParameter(zof, key, (std::string(key) + " Long").c_str());
        provider.addParameter(zof, "Hidden", "Hidden", false);
    }

    std::vector<int32_t> order(const char* text)
    {
        if (text) touch(support / "com.q-vo.ZOF2.publicparams.txt", text);
        table.setNumParameters(&provider);
        table.createCrossReference(&provider, tableNames);
        std::vector<int32_t> result;
        for (int32_t p = 0; p < table.getCount(); ++p)
            result.push_back(table.parameterAt(p));
        return result;
    }

    FakeParameterProvider provider;
    CustomParamTable table;
    boost::filesystem::path support;
};
} // namespace

TEST_F(CustomParamTableTest, WithoutAFileThePublishedOrderIsTheAutomatableOrder)
{
    EXPECT_EQ(order(nullptr), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_STREQ(table.item(2).displayName, "Fdbk Long");
    EXPECT_STREQ(table.item(2).moduleKey, "ZOF2:Fdbk");
}

TEST_F(CustomParamTableTest, FileMovesAndRenamesParameters)
{
    startLogCapture();
    std::vector<int32_t> slots = order("0:ZOF2:Fdbk\"Feedback\"\n");
    capturedLog();
    EXPECT_EQ(slots, (std::vector<int32_t>{2, 0, 1, 3}));
    EXPECT_STREQ(table.item(2).displayName, "Feedback");
    std::vector<ZQ_PublishedEntry> entries = table.publishedEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].internalIndex, 2);
    EXPECT_STREQ(entries[0].displayName, "Feedback");
    EXPECT_STREQ(entries[1].displayName, "Dry Long");
}

TEST_F(CustomParamTableTest, BadLinesAreSkippedWithTheirWarnings)
{
    startLogCapture();
    std::vector<int32_t> slots = order("// 0:ZOF2:Dry\"Commented\"\n"
                                       "/* 0:ZOF2:Wet\"Block\" */\n"
                                       "1:ZOF2:Time\"T\"\n"
                                       "1:ZOF2:Dry\"Again\"\n"
                                       "2:ZOF2:Hidden\"H\"\n"
                                       "3:ZOF2:Nope\"N\"\n"
                                       "4:ZOF2:Wet\"Beyond\"\n");
    std::string log = capturedLog();
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 3, 1, 2}));
    EXPECT_NE(log.find("Out Of order: Param 1 after -1"), std::string::npos);
    EXPECT_NE(log.find("double assignemnt to Param 1 - ignored"), std::string::npos);
    EXPECT_NE(log.find("non-automatable parameter ZOF2 Hidden"), std::string::npos);
    EXPECT_EQ(log.find("Nope"), std::string::npos) << "unknown parameters are skipped silently";
    EXPECT_STREQ(table.item(0).displayName, "Dry Long");
}

TEST_F(CustomParamTableTest, ExtremeIndexesAreRefusedAndTheLinesAfterThemRead)
{
    startLogCapture();
    std::vector<int32_t> slots = order("2147483647:ZOF2:Dry\"Top\"\n"
                                       "0:ZOF2:Time\"T\"\n"
                                       "-2147483648:ZOF2:Wet\"Bottom\"\n"
                                       "1:ZOF2:Wet\"W\"\n");
    std::string log = capturedLog();
    EXPECT_EQ(slots, (std::vector<int32_t>{3, 1, 0, 2}));
    EXPECT_NE(log.find("Out Of order: Param 2147483647 after -1"), std::string::npos) << log;
    EXPECT_NE(log.find("Out Of order: Param 0 after 2147483647"), std::string::npos) << log;
    EXPECT_NE(log.find("Out Of order: Param 1 after -2147483648"), std::string::npos) << log;
    EXPECT_STREQ(table.item(0).displayName, "Dry Long");
}
