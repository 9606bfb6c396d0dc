// A press on a hotspot writes the tool-tip page's image map of its parent and of every hotspot of the
// editor to the debug log.
#include "gui/controls/ZQ_View_Hotspot.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const hotspotPanesScript =
    "CONTROL type='Pane' name='Upper' bounds='0 0 200 100' parent='root' layerMask='ffffffff'\n"
    "CONTROL type='Pane' name='Lower' bounds='0 100 200 100' parent='root' layerMask='ffffffff'\n"
    "CONTROL type='Hotspot' name='delay' bounds='10 20 24 24' parent='Upper'\n"
    "CONTROL type='Hotspot' name='feedback' bounds='60.7 20 30 24' parent='Upper'\n"
    "CONTROL type='Hotspot' name='mix' bounds='30 40 24 24' parent='Lower'\n";

std::vector<std::string> logLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}
} // namespace

TEST(HotspotTest, APressWritesTheImageMapOfEveryHotspotWhicheverPaneItLiesIn)
{
    EditorFixture editor;
    editor.writeScript(hotspotPanesScript);
    editor.open();
    startLogCapture();
    editor.click(20, 30);
    const std::vector<std::string> lines = logLines(capturedLog());

    ASSERT_EQ(linesWith(lines, "DIV.image_map {").size(), 1u);
    // The parent's size, and the hotspot's name where the parent shows no graphic.
    EXPECT_NE(
        linesWith(lines, "DIV.image_map {")[0].find("width:200px; height:100px; background:url(delay.jpg)"),
        std::string::npos);
    EXPECT_EQ(linesWith(lines, "a.HotSpot {").size(), 1u);
    EXPECT_EQ(
        linesWith(lines, "#hotspot_"),
        (std::vector<std::string>{"#hotspot_delay { display:block; left: 10px; top: 20px; width: 24px; "
                                  "height: 24px; padding-top:2px; overflow:hidden; position:absolute;}",
                                  "#hotspot_feedback { display:block; left: 60px; top: 20px; width: 30px; "
                                  "height: 24px; padding-top:2px; overflow:hidden; position:absolute;}",
                                  "#hotspot_mix { display:block; left: 30px; top: 40px; width: 24px; "
                                  "height: 24px; padding-top:2px; overflow:hidden; position:absolute;}"}));
    const std::vector<std::string> links = linesWith(lines, "<DIV id=\"hotspot_");
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[2], "\t<DIV id=\"hotspot_mix\"><a class=\"HotSpot\" "
                        "rel=\"{content:'tipContainer_mix',position:-1}\"></a></DIV>");
    EXPECT_EQ(linesWith(lines, "class=\"tipContainer\"").size(), 3u);
    EXPECT_EQ(linesWith(lines, "<H3>").size(), 3u);
    EXPECT_EQ(linesWith(lines, "some text about ").size(), 3u);

    // The parts come in their order: style rules, the map, the tips, each hotspot once per part.
    std::string order;
    for (const std::string& line : lines)
        if (line.find("#hotspot_") != std::string::npos)
            order += 'r';
        else if (line == "</style>")
            order += 's';
        else if (line.find("<DIV id=\"hotspot_") != std::string::npos)
            order += 'l';
        else if (line == "</DIV>")
            order += 'd';
        else if (line.find("<H3>") != std::string::npos)
            order += 't';
    EXPECT_EQ(order, "rrrsllldttt");
}

TEST(HotspotTest, TheMapShowsTheParentsPictureWhenItHasOne)
{
    EditorFixture editor;
    editor.writeImage("Panes/effectview.png", 8, 8, 0xFF203040u);
    editor.writeScript(std::string(hotspotPanesScript) +
                       "PROPERTY control='Lower' name='graphics' id='0' value='effectview'\n");
    editor.open();
    startLogCapture();
    editor.click(40, 150); // "mix" in the lower pane
    const std::vector<std::string> maps = linesWith(logLines(capturedLog()), "DIV.image_map {");
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_NE(maps[0].find("width:200px; height:100px; background:url(effectview.jpg)"), std::string::npos);
}

TEST(HotspotTest, AHotspotWithoutAParentWritesOnlyItsOwnFrame)
{
    EditorFixture editor;
    editor.open();
    ZQ_View_Hotspot loose(&editor.getViewMan(), {5, 6, 40, 30});
    startLogCapture();
    loose.writeImageMap();
    const std::vector<std::string> lines = logLines(capturedLog());
    EXPECT_TRUE(linesWith(lines, "#hotspot_").empty());
    ASSERT_EQ(linesWith(lines, "DIV.image_map {").size(), 1u);
    EXPECT_NE(linesWith(lines, "DIV.image_map {")[0].find(
                  std::string("width:40px; height:30px; background:url(") + loose.getName() + ".jpg)"),
              std::string::npos);
}
