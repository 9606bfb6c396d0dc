#include "ScriptTestControls.h"

#include "gui/core/ZQ_MessagePaneScript.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
std::vector<std::string> childNames(const ZQ_ViewControl* parent)
{
    std::vector<std::string> names;
    for (ZQ_ViewControl* c = parent->getFirstChildControl(); c; c = c->getNextControl()) names.push_back(c->getName());
    return names;
}

size_t timesIn(const std::string& log, const std::string& text)
{
    size_t times = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++times;
    return times;
}

// A Scripts folder of its own for each test that reads files.
class ScriptFolder
{
  public:
    ScriptFolder()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("zq-scripts-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder / "Scripts");
    }
    ~ScriptFolder() { std::filesystem::remove_all(folder); }
    std::filesystem::path write(const std::string& name, const std::string& text)
    {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Loads `text` (editable) with this Scripts folder as the view manager's; what the load logged.
    std::string load(ZQ_ViewMan& viewMan, const std::string& text) const
    {
        viewMan.setPath(ZQ_ViewMan::pathScripts, folder / "Scripts");
        startLogCapture();
        viewMan.loadSetupFromText(text.c_str(), 1, nullptr);
        return capturedLog();
    }
    std::filesystem::path folder;
    static inline int counter = 0;
};
} // namespace

TEST_F(ScriptTest, FallbackScriptBuildsTheMessagePaneAndItsFourLabels)
{
    load(messagePaneScript);
    ZQ_ViewControl* root = viewMan.getRootControl();
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"MsgPane"}));
    ScriptControl* pane = control("MsgPane");
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(pane->getControlType(), "Pane");
    EXPECT_EQ(childNames(pane), (std::vector<std::string>{"Message3", "Message", "Message2", "Message4"}));
    EXPECT_EQ(control("Message2")->getBounds(), (ZQ_Rect{0, 200, 600, 50}));
    ASSERT_NE(pane->colour(0), nullptr);
    EXPECT_STREQ(pane->colour(0)->getName(), "defaultBackground");
    EXPECT_STREQ(pane->colour(1)->getName(), "defaultBorder");
    EXPECT_EQ(pane->colour(2), nullptr);
}

TEST_F(ScriptTest, WindowsLineEndsReadLikeLineFeeds)
{
    std::string crlf;
    for (const char* c = messagePaneScript; *c; ++c)
        crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    load(crlf);
    ASSERT_NE(control("MsgPane"), nullptr);
    EXPECT_EQ(childNames(control("MsgPane")), (std::vector<std::string>{"Message3", "Message", "Message2", "Message4"}));
}

TEST_F(ScriptTest, ControlLineWithoutBoundsOrParentTakesTheTypeSizeAndTheRoot)
{
    startLogCapture();
    load("CONTROL type='ScriptKnob' name='k1'");
    const std::string log = capturedLog();
    ScriptControl* knob = control("k1");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getParentControl(), viewMan.getRootControl());
    EXPECT_EQ(knob->getBounds().w, 40.0f);
    EXPECT_EQ(knob->getBounds().h, 30.0f);
    EXPECT_EQ(knob->getLayerMask(), ZQ_ViewControl::allLayers);
    EXPECT_NE(log.find("CONSISTENCY ERROR: Control k1 wants parent (null), but couldn't find it"), std::string::npos)
        << log;
}

TEST_F(ScriptTest, ControlLinesMarkTheirOriginAndLogCrazyBounds)
{
    startLogCapture();
    load("CONTROL type='ScriptKnob' name='edited' bounds='1 2 3.5 4' parent='root' layerMask='3'", 1);
    load("CONTROL type='ScriptKnob' name='included' parent='root'", 0);
    load("CONTROL type='NoSuchType' name='ghost' parent='root'");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Crazy Bounds - edited"), std::string::npos) << log;
    EXPECT_NE(log.find("Bounds: 1.00 2.00 3.50 4.00"), std::string::npos) << log;
    EXPECT_EQ(control("edited")->getLayerMask(), 3u);
    EXPECT_TRUE(control("edited")->isPersistent());
    EXPECT_TRUE(control("edited")->getEditFlags() & ZQ_ViewControl::editMode);
    EXPECT_FALSE(control("included")->isPersistent());
    EXPECT_FALSE(control("included")->isUserDefined());
    EXPECT_FALSE(control("included")->getEditFlags() & ZQ_ViewControl::editMode);
    EXPECT_EQ(control("ghost"), nullptr);
}

TEST_F(ScriptTest, PropertyLinesGoToTheControlJustMade)
{
    load("COLOUR name='red' rgba='ff0000ff'\nCOLOUR name='blue' rgba='0000ffff'\n"
         "CONTROL type='ScriptPane' name='twin' parent='root'\n"
         "CONTROL type='ScriptPane' name='twin' parent='root'\n"
         "PROPERTY control='twin' name='colours' id='1' value='blue'\n"
         "PROPERTY control='missing' name='colours' id='0' value='blue'\n");
    ZQ_ViewControl* first = viewMan.getRootControl()->getFirstChildControl();
    auto* second = dynamic_cast<ScriptControl*>(first->getNextControl());
    ASSERT_NE(second, nullptr);
    // New slots hold the first colour.
    EXPECT_STREQ(dynamic_cast<ScriptControl*>(first)->colour(1)->getName(), "red");
    EXPECT_STREQ(second->colour(0)->getName(), "red");
    EXPECT_STREQ(second->colour(1)->getName(), "blue");
}

TEST_F(ScriptTest, ColourLinesIgnoreZeroAndKeepExistingObjects)
{
    load("COLOUR name='defaultText' rgba='000000ff'\nCOLOUR name='clear' rgba='00000000'\nCOLOUR name='bare'");
    ZQ_Colour* text = viewMan.findColour("defaultText");
    ASSERT_NE(text, nullptr);
    load("COLOUR name='defaultText' rgba='112233ff' location='0.5'\n"
         "COL_ELEMENT name='stop' parent='defaultText' rgba='445566ff' location='0.25'");
    EXPECT_EQ(viewMan.findColour("defaultText"), text);
    EXPECT_NEAR(text->getRed(), 0x11 / 255.0, 1e-3);
    EXPECT_NEAR(text->getBlue(), 0x33 / 255.0, 1e-3);
    EXPECT_EQ(text->getLocation(), 0.5f);
    EXPECT_EQ(viewMan.findColour("clear"), nullptr);
    EXPECT_EQ(viewMan.findColour("bare"), nullptr);
    ZQ_Colour* stop = viewMan.findColour("stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->getParent(), text);
}

TEST_F(ScriptTest, DotLinesOnlyBroadcast)
{
    load("CONTROL type='ScriptKnob' name='k' parent='root'");
    ScriptControl* knob = control("k");
    const size_t before = childNames(viewMan.getRootControl()).size();
    load(".reset all now\n  .CONTROL type='ScriptKnob' name='k2'\n#CONTROL type='ScriptKnob' name='k3'\n"
         "9CONTROL type='ScriptKnob' name='k4'\ncontrol type='ScriptKnob' name='k5'");
    EXPECT_EQ(knob->commands, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(childNames(viewMan.getRootControl()).size(), before);
}

TEST_F(ScriptTest, PlaceholderBecomesTheParentAndIsRequired)
{
    load("CONTROL type='ScriptPane' name='Env' parent='root'");
    startLogCapture();
    load("CONTROL type='ScriptKnob' name='inner' parent='root'", 1, "Env");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("'*placeholder*' not found but parent set in loadSetup!"), std::string::npos) << log;
    EXPECT_EQ(control("inner"), nullptr);

    load("CONTROL type='ScriptKnob' name='inner' parent='*placeholder*'", 1, "Env");
    ASSERT_NE(control("inner"), nullptr);
    EXPECT_STREQ(control("inner")->getParentControl()->getName(), "Env");
    // A parent name that holds the placeholder itself is put in once.
    load("CONTROL type='ScriptKnob' name='odd' parent='*placeholder*'", 1, "*placeholder*");
    EXPECT_NE(control("odd"), nullptr);
}

TEST_F(ScriptTest, IncludedScriptsStayInsideTheScriptsFolder)
{
    ScriptFolder folder;
    folder.write("Scripts/Part.txt", "CONTROL type='ScriptKnob' name='fromInclude' parent='root'");
    folder.write("x.txt", "CONTROL type='ScriptKnob' name='outside' parent='root'");
    const std::string log = folder.load(
        viewMan, "INCLUDE filename='../x.txt'\nINCLUDE filename='" + (folder.folder / "x.txt").string() +
                     "'\nALTERNATIVE filename='../x.txt' name='Evil'\nINCLUDE filename='Part.txt'");
    EXPECT_EQ(control("outside"), nullptr);
    EXPECT_NE(log.find("refused: ../x.txt"), std::string::npos) << log;
    EXPECT_EQ(viewMan.findTheme("Evil"), nullptr);
    ASSERT_NE(control("fromInclude"), nullptr);
    // Outside the editor an included script is not written back.
    EXPECT_FALSE(control("fromInclude")->isPersistent());
}

TEST_F(ScriptTest, ScriptsThatIncludeEachOtherLoadOnce)
{
    ScriptFolder folder;
    folder.write("Scripts/A.txt", "CONTROL type='ScriptKnob' name='a' parent='root'\nINCLUDE filename='B.txt'");
    folder.write("Scripts/B.txt", "CONTROL type='ScriptKnob' name='b' parent='root'\nINCLUDE filename='A.txt'");
    const std::string log = folder.load(viewMan, "INCLUDE filename='A.txt'\nINCLUDE filename='A.txt'");
    EXPECT_NE(control("a"), nullptr);
    EXPECT_NE(control("b"), nullptr);
    // Each of the two top-level includes stops where B reaches A again.
    EXPECT_EQ(timesIn(log, "Script reaches itself"), 2u) << log;
}

TEST_F(ScriptTest, AScriptIncludedUnderAnotherSpellingOfItsOwnPathLoadsOnce)
{
    ScriptFolder folder;
    folder.write("Scripts/ZOF2.txt", "CONTROL type='ScriptKnob' name='main' parent='root'\n"
                                     "INCLUDE filename='./ZOF2.txt'\nINCLUDE filename='././ZOF2.txt'\n");
    viewMan.setPath(ZQ_ViewMan::pathScripts, folder.folder / "Scripts");
    startLogCapture();
    viewMan.loadSetup(folder.folder / "Scripts" / "ZOF2.txt", 1, nullptr);
    const std::string log = capturedLog();
    EXPECT_EQ(childNames(viewMan.getRootControl()), (std::vector<std::string>{"main"}));
    EXPECT_EQ(timesIn(log, "Script reaches itself"), 2u) << log;
}

TEST_F(ScriptTest, AMissingIncludeSkipsOnlyThatInclude)
{
    ScriptFolder folder;
    folder.write("Scripts/Part.txt", "CONTROL type='ScriptKnob' name='part' parent='root'");
    folder.write("Scripts/Empty.txt", "");
    const auto main = folder.write("Scripts/ZOF2.txt", "CONTROL type='ScriptKnob' name='before' parent='root'\n"
                                                       "INCLUDE filename='Missing.txt'\n"
                                                       "INCLUDE filename='Empty.txt'\n"
                                                       "INCLUDE filename='Part.txt'\n"
                                                       "CONTROL type='ScriptKnob' name='after' parent='root'\n");
    viewMan.setPath(ZQ_ViewMan::pathScripts, folder.folder / "Scripts");
    startLogCapture();
    viewMan.loadSetup(main, 1, nullptr);
    const std::string log = capturedLog();
    EXPECT_EQ(childNames(viewMan.getRootControl()), (std::vector<std::string>{"before", "part", "after"}));
    EXPECT_EQ(log.find("No GUI resources"), std::string::npos) << log;
    for (const char* name : {"Missing.txt", "Empty.txt"})
        EXPECT_NE(log.find("Included script missing or empty, skipped: " + (folder.folder / "Scripts" / name).string()),
                  std::string::npos)
            << log;
}

TEST_F(ScriptTest, ThemeLinesLoadADeclaredTheme)
{
    ScriptFolder folder;
    folder.write("Scripts/Dark.txt", "CONTROL type='ScriptKnob' name='darkKnob' parent='root'");
    const std::string log = folder.load(
        viewMan, "THEME name='Dark'\nALTERNATIVE filename='Dark.txt' name='Dark'\nTHEME name='Dark'");
    EXPECT_NE(log.find("Script doesn't exist, can't load Theme"), std::string::npos) << log;
    EXPECT_NE(control("darkKnob"), nullptr);
}

TEST_F(ScriptTest, LoadSetupReadsAFileAndRemembersItsPath)
{
    ScriptFolder folder;
    const auto path =
        folder.write("Scripts/ZOF2.txt", std::string(messagePaneScript) +
                                             "V_PROPERTY name='ObjectInstance' id='0' value='345'\n"
                                             "V_PROPERTY name='Author' id='0' value='Someone'\n"
                                             "DEFAULT type='AllViews' property='Grid' id='0' value='8'\n"
                                             "DEFAULT type='AllViews' value='8'\n");
    startLogCapture();
    // The missing script's message pane comes first, so the script's counter is the last word.
    viewMan.loadSetup(folder.folder / "missing.txt", 1, "MsgPane");
    viewMan.loadSetup(path, 1, nullptr);
    const std::string log = capturedLog();
    EXPECT_NE(control("MsgPane"), nullptr);
    EXPECT_EQ(viewMan.getCurrentScriptPath(), path);
    EXPECT_EQ(viewMan.getControlIDCounter(), 345);
    EXPECT_EQ(viewMan.getAuthor(), "Someone");
    EXPECT_STREQ(viewMan.getPreference("AllViews", "Grid", 0), "8");
    EXPECT_NE(log.find("LOADING " + path.string()), std::string::npos) << log;
    EXPECT_NE(log.find("property NULL"), std::string::npos) << log;
    EXPECT_NE(log.find("ALERT Installation Issue: No GUI resources"), std::string::npos) << log;
}

TEST_F(ScriptTest, AControlIdCounterOutsideItsRangeIsRefusedAndKeepsTheCounter)
{
    load("V_PROPERTY name='ObjectInstance' id='0' value='345'");
    for (const char* value : {"2147483647", "-1", "99999999999999999999", "12x", "1073741825"})
    {
        startLogCapture();
        load(std::string("V_PROPERTY name='ObjectInstance' id='0' value='") + value + "'");
        const std::string log = capturedLog();
        EXPECT_NE(log.find("control id counter out of range"), std::string::npos) << value << log;
        EXPECT_EQ(viewMan.getControlIDCounter(), 345) << value;
    }
    load("V_PROPERTY name='ObjectInstance' id='0' value='1073741824'");
    EXPECT_EQ(viewMan.getControlIDCounter(), 1 << 30);
    EXPECT_EQ(viewMan.nextControlID(), 1 << 30);
}

TEST_F(ScriptTest, AControlBeyond8192PixelsASideIsRefusedWithItsLine)
{
    const char* refused[] = {"0 0 32767 32767", "0 0 100 8193", "-9000 0 10 10", "0 9000 10 10",
                             "0 0 1000000000 10"};
    for (const char* bounds : refused)
    {
        const std::string line =
            std::string("CONTROL type='ScriptPane' name='huge' parent='root' bounds='") + bounds + "'";
        startLogCapture();
        load(line);
        const std::string log = capturedLog();
        EXPECT_NE(log.find(": bounds beyond 8192 pixels a side: " + line), std::string::npos) << log;
        EXPECT_EQ(control("huge"), nullptr) << bounds;
    }
    load("CONTROL type='ScriptPane' name='widest' parent='root' bounds='-8192 8192 8192 8192'");
    ASSERT_NE(control("widest"), nullptr);
    EXPECT_EQ(control("widest")->getBounds(), (ZQ_Rect{-8192, 8192, 8192, 8192}));
}

// Bounds and colour locations read their numbers with the exponent; a line whose numbers are not finite
// is refused with its place, and makes nothing.
TEST_F(ScriptTest, BoundsAndLocationsReadWithTheirExponentAndRefuseNotANumber)
{
    load("CONTROL type='ScriptPane' name='scaled' parent='root' bounds='1e1 2.5E1 3e2 4E1'\n"
         "COLOUR name='ramp' rgba='ffffffff' location='5e-1'\n"
         "COL_ELEMENT name='rampEnd' parent='ramp' rgba='000000ff' location='1E0'");
    ASSERT_NE(control("scaled"), nullptr);
    EXPECT_EQ(control("scaled")->getBounds(), (ZQ_Rect{10, 25, 300, 40}));
    ASSERT_NE(viewMan.findColour("ramp"), nullptr);
    EXPECT_EQ(viewMan.findColour("ramp")->getLocation(), 0.5f);
    ASSERT_NE(viewMan.findColour("rampEnd"), nullptr);
    EXPECT_EQ(viewMan.findColour("rampEnd")->getLocation(), 1.0f);

    const struct
    {
        const char* line;
        const char* problem;
        const char* name;
    } refused[] = {
        {"CONTROL type='ScriptPane' name='lost' parent='root' bounds='nan 0 10 10'", "bounds not finite numbers", "lost"},
        {"CONTROL type='ScriptPane' name='lost' parent='root' bounds='0 0 inf 10'", "bounds not finite numbers", "lost"},
        {"CONTROL type='ScriptPane' name='lost' parent='root' bounds='0 0 10 1e39'", "bounds not finite numbers", "lost"},
        {"COLOUR name='lost' rgba='ffffffff' location='nan'", "location not a finite number", "lost"},
        {"COL_ELEMENT name='lost' parent='ramp' rgba='ffffffff' location='-inf'", "location not a finite number", "lost"},
    };
    for (const auto& r : refused)
    {
        startLogCapture();
        load(r.line);
        const std::string log = capturedLog();
        EXPECT_NE(log.find(std::string(": ") + r.problem + ": " + r.line), std::string::npos) << log;
        EXPECT_EQ(control(r.name), nullptr) << r.line;
        EXPECT_EQ(viewMan.findColour(r.name), nullptr) << r.line;
    }
}

TEST_F(ScriptTest, ParameterLinesConnectPortsToZof2Parameters)
{
    const ZQ_ParameterInfo* gain = bridge.findParameter("ZOF2", "DFOrd12");
    ASSERT_NE(gain, nullptr);
    ScriptControl::portTypes = {gain->type};
    std::string script;
    for (int i = 0; i < 9; ++i)
    {
        const std::string name = "knob" + std::to_string(i);
        script += "CONTROL type='ScriptKnob' name='" + name + "' parent='root'\n";
        script += "PARAMETER control='" + name + "' port='value' module='ZOF2' parameter='DFOrd12'\n";
    }
    testing::internal::CaptureStdout();
    startLogCapture();
    load(script);
    const std::string log = capturedLog();
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 8; ++i)
    {
        ZQ_ControlPort* port = control(("knob" + std::to_string(i)).c_str())->getPort(0);
        EXPECT_EQ(port->parameter, gain) << i;
        EXPECT_EQ(port->value, *static_cast<float*>(bridge.getParameterValuePtr(gain->ParamID))) << i;
    }
    EXPECT_NE(log.find("Error: ZQ_ViewControl::connectParameterPort failed to connect the parameter, will simply "
                       "return. param: " +
                       std::string(gain->name)),
              std::string::npos)
        << log;

    // A port that does not take the type stays free and says so on the standard output.
    ScriptControl::portTypes = {gain->type + 1};
    testing::internal::CaptureStdout();
    load("CONTROL type='ScriptKnob' name='wrong' parent='root'\n"
         "PARAMETER control='wrong' port='value' module='ZOF2' parameter='DFOrd12'\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "trying to connect wrong parameter type! wrong 0 " + std::string(gain->name) + "\n");
    EXPECT_EQ(control("wrong")->getPort(0)->parameter, nullptr);
}

TEST_F(ScriptTest, ListenerLinesLinkPorts)
{
    load("CONTROL type='ScriptKnob' name='source' parent='root'\n"
         "CONTROL type='ScriptKnob' name='follower' parent='root'\n"
         "LISTENER control='follower' port='follow' listento='source' extport='value'\n"
         "LISTENER control='follower' port='nothing' listento='source' extport='value'\n");
    ScriptControl* source = control("source");
    ScriptControl* follower = control("follower");
    EXPECT_EQ(follower->getListener(0), source->getPort(0));
    EXPECT_EQ(source->getPort(0)->listenerCount, 1);
    const float value = 0.75f;
    source->setParameterValue(0, &value);
    EXPECT_EQ(follower->heard, (std::vector<std::pair<int32_t, float>>{{0, 0.75f}}));
}

TEST_F(ScriptTest, SlotsChangeAloneOrForTheWholeSelection)
{
    load("COLOUR name='red' rgba='ff0000ff'\nCOLOUR name='blue' rgba='0000ffff'\n"
         "CONTROL type='ScriptKnob' name='a' parent='root'\nCONTROL type='ScriptKnob' name='b' parent='root'\n"
         "CONTROL type='ScriptKnob' name='c' parent='root'\n"
         "PROPERTY control='c' name='colours' id='9' value='blue'");
    ScriptControl* a = control("a");
    ScriptControl* b = control("b");
    ScriptControl* c = control("c");
    ZQ_Colour* red = viewMan.findColour("red");
    ZQ_Colour* blue = viewMan.findColour("blue");
    EXPECT_STREQ(c->getColourName(1), "Border");
    EXPECT_EQ(c->getColourName(4), nullptr);

    for (ScriptControl* selected : {a, b}) selected->setEditFlags(selected->getEditFlags() | ZQ_ViewControl::editSelected);
    viewMan.setFirstSelected(a);
    a->setNextSelected(b);
    b->setColour(blue, 1);
    EXPECT_EQ(a->colour(1), blue);
    EXPECT_EQ(b->colour(1), blue);
    EXPECT_EQ(c->colour(1), red);

    c->setColour(blue, 2);
    EXPECT_EQ(c->colour(2), blue);
    EXPECT_EQ(a->colour(2), red);
    startLogCapture();
    c->setColour(blue, 4);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Error! Index out of bounds in ZQ_ViewControl::setColour(colour*, index)"), std::string::npos)
        << log;
}

TEST_F(ScriptTest, EveryLineThatCannotBeUsedLogsItsFileAndLineOnce)
{
    ScriptFolder folder;
    const auto path = folder.write("Scripts/ZOF2.txt", "/* a banner\n   over two lines */\r\n"
                                                       "CONTROL type='ScriptPane' name='Env' parent='root'\r\n"
                                                       "CONTRL type='ScriptKnob' name='Attack' parent='Env'\r\n"
                                                       "\r\n"
                                                       "CONTROL type='ScriptKnbo' name='Decay' parent='Env'\n"
                                                       "PROPERTY control='Decay' name='colours' id='0' value='x'\n"
                                                       "PROPERTY control='Env' name='colours' id='0' value='x'\n"
                                                       "1NOTAWORD\n"
                                                       "V_PROPERTY name='Autor' value='Someone'\n"
                                                       "DEFAULT type='AllViews' value='8'\n"
                                                       "LISTENER control='Env' port='follow' listento='Env' "
                                                       "extport='nothing'\n");
    startLogCapture();
    viewMan.loadSetup(path, 1, nullptr);
    const std::string log = capturedLog();
    const std::string at = path.string() + ":";
    const std::pair<std::string, std::string> expected[] = {
        {"4: not a keyword of the script: ", "CONTRL type='ScriptKnob' name='Attack' parent='Env'"},
        {"6: no control type of that name: ", "CONTROL type='ScriptKnbo' name='Decay' parent='Env'"},
        {"7: no control of that name: ", "PROPERTY control='Decay' name='colours' id='0' value='x'"},
        {"9: not a keyword of the script: ", "1NOTAWORD"},
        {"10: no view manager value of that name: ", "V_PROPERTY name='Autor' value='Someone'"},
        {"11: property NULL: ", "DEFAULT type='AllViews' value='8'"},
        {"12: no port of that name: ",
         "LISTENER control='Env' port='follow' listento='Env' extport='nothing'"},
    };
    std::vector<std::string> kept;
    for (const auto& [place, line] : expected)
    {
        const std::string logLine = at + place + line + "\n";
        EXPECT_NE(log.find(logLine), std::string::npos) << logLine << log;
        EXPECT_EQ(log.find(logLine), log.rfind(logLine)) << logLine << log;
        kept.push_back(line);
    }
    EXPECT_EQ(log.find(at + "8:"), std::string::npos) << "a line that was used: " << log;
    EXPECT_EQ(viewMan.getKeptScriptLines(), kept);
    EXPECT_NE(control("Env"), nullptr);
}

TEST_F(ScriptTest, OnlyTheEditedScriptKeepsLinesAndANewScriptForgetsThem)
{
    startLogCapture();
    load("CONTRL name='fromAnInclude'", 0);
    EXPECT_NE(capturedLog().find("script text:1: not a keyword of the script: CONTRL name='fromAnInclude'"),
              std::string::npos);
    EXPECT_TRUE(viewMan.getKeptScriptLines().empty());
    load("\nCONTRL name='edited'");
    EXPECT_EQ(viewMan.getKeptScriptLines(), std::vector<std::string>{"CONTRL name='edited'"});
    ScriptFolder folder;
    viewMan.loadSetup(folder.write("Scripts/Other.txt", "CONTROL type='ScriptKnob' name='k' parent='root'\n"), 1,
                      nullptr);
    EXPECT_TRUE(viewMan.getKeptScriptLines().empty());
}
