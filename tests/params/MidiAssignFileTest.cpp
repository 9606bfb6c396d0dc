#include "../foundation/TestFolder.h"
#include "support/CapturedLog.h"
#include "FakeParameterProvider.h"

#include "params/MidiAssignMap.h"
#include "params/ZQ_MidiAssignFile.h"

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace
{
class MidiAssignFileTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        makeDataFolder(lib);
        int32_t zof = provider.addModule("ZOF2", "Delay");
        int32_t lfo = provider.addModule("LFO1", "Lfo1");
        dry = provider.addParameter(zof, "Dry", "Dry Level");
        rate = provider.addParameter(lfo, "Rate", "Rate");
        addParameterAlias(&provider.parameters[size_t(rate)], "Speed");
        provider.parameters[size_t(rate)].hasAliases = 1;
    }

    std::string fileText(const boost::filesystem::path& path)
    {
        boost::filesystem::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    FakeParameterProvider provider;
    int32_t dry = -1, rate = -1;
};

MidiAssignItem makeItem(int channel, int controller, int32_t parameter, int mode, int page, int type,
                        int onPage)
{
    MidiAssignItem item{};
    item.channel = uint8_t(channel);
    item.controller = uint8_t(controller);
    item.parameter = parameter;
    item.mode = uint8_t(mode);
    item.page = uint8_t(page);
    item.controllerType = uint8_t(type);
    item.onPageOnly = uint8_t(onPage);
    return item;
}
} // namespace

TEST_F(MidiAssignFileTest, WrittenFileReadsBackTheSameItemsAndPages)
{
    auto path = getMidiAssignFilePath("q-vo", "ZOF2", "ZOF2");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename().string(), "com.q-vo.ZOF2.midiassign.txt");
    EXPECT_EQ(path->parent_path().filename().string(), "Support");

    MidiAssignMap map;
    map.items[0] = makeItem(1, 74, dry, 3, 2, 2, 1);
    map.items[1] = makeItem(0, 20, -1, 1, 0, 0, 0);
    map.items[2] = makeItem(16, 127, rate, 14, 0, 3, 0);
    map.count = 3;
    std::strcpy(map.pages[0].name, "Main");
    map.pages[0].id = 1;
    map.pages[0].right = 2;
    map.pageCount = 1;
    ASSERT_TRUE(writeMidiAssignFile(*path, &map, &provider));

    std::string text = fileText(*path);
    EXPECT_EQ(text, "// Global MidiCC Map\n\n\n"
                    "Page1:Main, 0, 2, 0, 0\n"
                    "1:74=ZOF2:Dry, fine, 2, Continuous7bit, Yes //Delay:Dry Level\n"
                    "0:20=none, normal, 0, Encoder127, No //no parameter\n"
                    "16:127=LFO1:Rate, pageDown, 0, Continuous14bit, No //Lfo1:Rate\n");
    int32_t writes = ZQ_MidiAssign::writeCount();

    MidiAssignMap back;
    startLogCapture();
    ASSERT_TRUE(readMidiAssignFile(*path, &back, &provider));
    std::string log = capturedLog();
    EXPECT_EQ(log.find("was not able to parse"), std::string::npos) << log;
    ASSERT_EQ(back.count, 3);
    for (int i = 0; i < 3; ++i)
    {
        MidiAssignItem expected = map.items[i];
        expected.fromText = 1;
        EXPECT_EQ(std::memcmp(&back.items[i], &expected, sizeof expected), 0) << "item " << i;
    }
    ASSERT_EQ(back.pageCount, 1);
    EXPECT_STREQ(back.pages[0].name, "Main");
    EXPECT_EQ(back.pages[0].right, 2);
    EXPECT_EQ(ZQ_MidiAssign::writeCount(), writes);
}

TEST_F(MidiAssignFileTest, LineParserCases)
{
    struct Case
    {
        const char* line;
        bool parses;
        int32_t parameter;
    };
    const Case cases[] = {
        {"1:7=ZOF2:Dry, normal, 0, Encoder64, No", true, dry},
        {"1:7=LFO1:Speed, normal, 0, Encoder64, No //alias key", true, rate},
        {"1:200=ZOF2:Dry, normal, 0, Encoder64, No", true, -1}, // controller above 127
        {"1:7=ZOF2:Wet, normal, 0, Encoder64, No", false, 0},   // no such key
        {"1:7=XXXX:Dry, normal, 0, Encoder64, No", false, 0},   // no such module
        {"1:7=none, normal, 0, Encoder64, No", true, -1},
        {"garbage", false, 0},
    };
    for (const Case& c : cases)
    {
        MidiAssignItem item{};
        EXPECT_EQ(parseMidiAssignLine(c.line, &item, &provider), c.parses) << c.line;
        if (c.parses)
        {
            EXPECT_EQ(item.parameter, c.parameter) << c.line;
        }
    }
}

TEST_F(MidiAssignFileTest, ReaderKeepsGoodLinesAndLimits)
{
    std::string text = "// header\r\n\r\nPage3:" + std::string(30, 'n') + ", 1, 2, 3, 4\r\n" +
                       "1:7=ZOF2:Wet, normal, 0, Encoder64, No\r\n" +
                       "2:8=ZOF2:Dry, normal, 0, Encoder64, No\r\n";
    MidiAssignMap map;
    startLogCapture();
    parseMidiAssignText(text.c_str(), &map, &provider);
    std::string log = capturedLog();
    EXPECT_EQ(log.find("was not able to parse"), std::string::npos) << log;
    ASSERT_EQ(map.count, 1);
    EXPECT_EQ(map.items[0].channel, 2);
    ASSERT_EQ(map.pageCount, 1);
    EXPECT_EQ(std::string(map.pages[0].name), std::string(23, 'n'));

    parseMidiAssignText("2:8=ZOF2:Dry, normal, 0, Encoder64, No\n", &map, &provider);
    EXPECT_EQ(map.pageCount, 1) << "a text without page lines keeps the pages";

    std::string many;
    for (int i = 0; i < 1030; ++i)
        many += "1:" + std::to_string(i % 128) + "=ZOF2:Dry, normal, 0, Encoder64, No\n";
    startLogCapture();
    parseMidiAssignText(many.c_str(), &map, &provider);
    log = capturedLog();
    EXPECT_EQ(map.count, 1023);
    size_t limits = 0;
    for (size_t at = log.find("limited to 1024"); at != std::string::npos;
         at = log.find("limited to 1024", at + 1))
        ++limits;
    EXPECT_EQ(limits, 7u);
}

TEST_F(MidiAssignFileTest, LongNamesStayInsideTheLineAndKeepTheAssignment)
{
    std::strcpy(provider.modules[0].displayName, std::string(23, 'M').c_str());
    std::strcpy(provider.parameters[size_t(dry)].name, std::string(59, 'P').c_str());
    char line[ZQ_MidiAssign::lineCapacity];
    std::memset(line, 'x', sizeof line);
    int32_t length = formatMidiAssignLine(line, sizeof line, makeItem(16, 127, dry, 7, 255, 3, 1), &provider);
    ASSERT_GT(length, 128);
    EXPECT_EQ(line[length - 1], '\n');
    EXPECT_EQ(line[length], 0);
    MidiAssignItem item{};
    ASSERT_TRUE(parseMidiAssignLine(line, &item, &provider));
    EXPECT_EQ(item.parameter, dry);
    EXPECT_EQ(item.page, 255);
    EXPECT_EQ(item.onPageOnly, 1);

    char small[40];
    length = formatMidiAssignLine(small, sizeof small, makeItem(1, 1, dry, 0, 0, 0, 0), &provider);
    EXPECT_EQ(length, 39);
    EXPECT_EQ(small[38], '\n');
}

TEST_F(MidiAssignFileTest, RemovalsKeepTheOrderOfTheRest)
{
    MidiAssignMap map;
    map.items[0] = makeItem(1, 1, dry, 0, 0, 0, 0);
    map.items[1] = makeItem(1, 2, dry, 0, 0, 0, 0);
    map.items[2] = makeItem(1, 3, rate, 0, 0, 0, 0);
    map.items[3] = makeItem(1, 4, dry, 0, 0, 0, 0);
    map.items[4] = makeItem(1, 5, rate, 0, 0, 0, 0);
    map.count = 5;
    map.removeParameter(dry);
    ASSERT_EQ(map.count, 2);
    EXPECT_EQ(map.items[0].controller, 3);
    EXPECT_EQ(map.items[1].controller, 5);
    EXPECT_EQ(map.items[2].controller, 0);
    map.removeItem(&map.items[0]);
    ASSERT_EQ(map.count, 1);
    EXPECT_EQ(map.items[0].controller, 5);
    map.removeItem(&map.items[1]); // beyond the count: nothing
    EXPECT_EQ(map.count, 1);
}

TEST_F(MidiAssignFileTest, NameTables)
{
    EXPECT_STREQ(ZQ_MidiAssign::modeNames()[11], "pageLeft");
    EXPECT_STREQ(ZQ_MidiAssign::controllerTypeNames()[3], "Continuous14bit");
    EXPECT_STREQ(ZQ_MidiAssign::channelTexts()[15], "16");
    EXPECT_STREQ(ZQ_MidiAssign::controllerNumberTexts()[126], "127");
    EXPECT_STREQ(ZQ_MidiAssign::controllerNumberTexts()[127], "00+32");
    EXPECT_STREQ(ZQ_MidiAssign::controllerNumberTexts()[158], "31+63");
}
