#include "ScriptTestControls.h"

#include "support/CapturedLog.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string banner(const std::string& title)
{
    return "\n\n/" + std::string(56, '*') + "\n*" + std::string(55, ' ') + "*\n*\t\t\t\t\t" + title + "*\n*" +
           std::string(55, ' ') + "*\n" + std::string(56, '*') + "/";
}

// A knob with published properties of each kind; its constructor values differ from two record
// defaults, as the controls' field tables and property records do.
class PropertyKnob : public ScriptControl
{
  public:
    PropertyKnob(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ScriptControl(viewMan, bounds, "PropertyKnob", false) {}
    int getProperties(ZQ_ViewProperty* records) override
    {
        static constexpr char modes[3][ZQ_ViewProperty::nameSize] = {"Linear", "Round", ""};
        records[0] = {};
        records[0].type = ZQ_ViewProperty::typeFloat;
        std::strcpy(records[0].name, "Radius");
        records[0].value = &radius;
        records[0].defaultValue = 12.0f;
        records[0].step = 1.0f;
        records[1] = {};
        records[1].type = ZQ_ViewProperty::typeFloat;
        std::strcpy(records[1].name, "Fine");
        records[1].value = &fine;
        records[1].step = 0.001f;
        records[2] = {};
        records[2].type = ZQ_ViewProperty::typeInt;
        std::strcpy(records[2].name, "Mode");
        records[2].value = &mode;
        records[2].enumerationNames = modes;
        records[2].maximum = 1;
        records[3] = {};
        records[3].type = ZQ_ViewProperty::typeBool;
        std::strcpy(records[3].name, "Snap");
        records[3].value = &snap;
        records[3].defaultValue = 1.0f;
        records[4] = {};
        records[4].type = ZQ_ViewProperty::typeText;
        std::strcpy(records[4].name, "Caption");
        records[4].value = caption;
        records[4].capacity = sizeof caption;
        return 5;
    }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) { return new PropertyKnob(viewMan, bounds); }

    float radius = 0.0f; // the record default is 12
    float fine = 0.0f;
    int mode = 0;
    bool snap = true;
    char caption[8] = "knob";
};

class ScriptWriterTest : public ScriptTest
{
  protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        auto* registrar = ZQ_View_ControlsRegistrar::getInstance();
        if (!registrar->findType("PropertyKnob"))
        {
            ZQ_ControlTypeRecord record{};
            std::strcpy(record.name, "PropertyKnob");
            record.defaultWidth = 20;
            record.defaultHeight = 20;
            record.factory = PropertyKnob::make;
            registrar->registerControlType(record, 0);
        }
        folder = std::filesystem::temp_directory_path() / ("zq-writer-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        scriptPath = folder / "ZOF2.txt";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void saveTo(const std::filesystem::path& path)
    {
        viewMan.setCurrentScriptPath(path);
        viewMan.saveSetup();
    }

    std::filesystem::path folder;
    std::filesystem::path scriptPath;
};

const char* const editedScript =
    "DEFAULT type='AllViews' property='Grid' id='0' value='8'\n"
    "COLOUR name='paneBack' rgba='203040ff'\n"
    "COLOUR name='ramp' rgba='ffffffff'\n"
    "COL_ELEMENT name='rampEnd' parent='ramp' rgba='000000ff' location='1.000000'\n"
    "CONTROL type='ScriptPane' name='Env' bounds='10.00 20.00 300.00 200.00' parent='root' layerMask='ffffffff'\n"
    "PROPERTY control='Env' name='colours' id='0' value='paneBack'\n"
    "PROPERTY control='Env' name='colours' id='1' value='none'\n"
    "CONTROL type='ScriptKnob' name='Attack' bounds='5.00 6.00 40.00 30.00' parent='Env' layerMask='3'\n"
    "PARAMETER control='Attack' port='value' module='ZOF2' parameter='DFOrd12'\n"
    "CONTROL type='PropertyKnob' name='Release' bounds='50.00 6.00 40.00 30.00' parent='Env' layerMask='ffffffff'\n"
    "PROPERTY control='Release' name='Radius' id='0' value='12'\n"
    "PROPERTY control='Release' name='Fine' id='0' value='0.25'\n"
    "PROPERTY control='Release' name='Mode' id='0' value='Round'\n"
    "PROPERTY control='Release' name='Snap' id='0' value='NO'\n"
    "PROPERTY control='Release' name='Caption' id='0' value='a longer caption'\n"
    "LISTENER control='Release' port='follow' listento='Attack' extport='value'\n"
    "V_PROPERTY name='ObjectInstance' id='0' value='500'\n";
} // namespace

TEST_F(ScriptWriterTest, LoadSaveLoadKeepsTheWholeGui)
{
    const ZQ_ParameterInfo* gain = bridge.findParameter("ZOF2", "DFOrd12");
    ASSERT_NE(gain, nullptr);
    ScriptControl::portTypes = {gain->type};
    load(editedScript);
    load("CONTROL type='ScriptKnob' name='FromInclude' parent='Env'", 0);
    auto* release = dynamic_cast<PropertyKnob*>(control("Release"));
    ASSERT_NE(release, nullptr);
    EXPECT_STREQ(release->caption, "a longe");
    saveTo(scriptPath);
    const std::string first = readAll(scriptPath);

    const size_t defaults = first.find(banner("   Default/Pref Properties           "));
    const size_t colours = first.find(banner("   Colours                           "));
    const size_t controls = first.find(banner(" Controls                            "));
    const size_t properties = first.find(banner("Properties                           "));
    const size_t instance = first.find("\n\nV_PROPERTY name='ObjectInstance' id='0' value='");
    EXPECT_EQ(defaults, 0u) << first;
    EXPECT_LT(defaults, colours);
    EXPECT_LT(colours, controls);
    EXPECT_LT(controls, properties);
    EXPECT_LT(properties, instance);
    EXPECT_EQ(first.find("Graphics"), std::string::npos);
    EXPECT_EQ(first.find("FromInclude"), std::string::npos);
    const std::string parameterLine = std::string("\nPARAMETER control='Attack' port='value' module='") +
                                      bridge.getModuleInfo(gain->moduleID)->shortID + "' parameter='" + gain->key + "'";
    EXPECT_NE(first.find(parameterLine), std::string::npos) << parameterLine << "\n" << first;
    for (const char* line : {
                             "\nPROPERTY control='Release' name='Radius' id='0' value='12.00'",
                             "\nPROPERTY control='Release' name='Fine' id='0' value='0.25000'",
                             "\nPROPERTY control='Release' name='Mode' id='0' value='Round'",
                             "\nPROPERTY control='Release' name='Snap' id='0' value='NO'",
                             "\nPROPERTY control='Env' name='colours' id='1' value='none'",
                             "\n\nCONTROL type='ScriptKnob' name='Attack' bounds='5.00 6.00 40.00 30.00' parent='Env' "
                             "layerMask='3'",
                             "\n\nCOL_ELEMENT name='rampEnd' parent='ramp' rgba='000000ff' location='1.000000'",
                             "\nLISTENER control='Release' port='follow' listento='Attack' extport='value'"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;

    // A second editor reads the script and writes the same text again.
    TestBridge otherBridge;
    ScriptViewMan other{&otherBridge};
    other.getRootControl()->setName("root");
    other.loadSetup(scriptPath, 1, nullptr);
    EXPECT_EQ(other.getControlIDCounter(), viewMan.getControlIDCounter());
    auto* otherAttack = dynamic_cast<ScriptControl*>(findNamedNode(other.getRootControl(), "Attack"));
    ASSERT_NE(otherAttack, nullptr);
    EXPECT_EQ(otherAttack->getPort(0)->parameter, otherBridge.findParameter("ZOF2", "DFOrd12"));
    EXPECT_EQ(otherAttack->getBounds(), (ZQ_Rect{15, 26, 40, 30}));
    auto* otherRelease = dynamic_cast<PropertyKnob*>(findNamedNode(other.getRootControl(), "Release"));
    ASSERT_NE(otherRelease, nullptr);
    EXPECT_EQ(otherRelease->radius, 12.0f);
    EXPECT_EQ(otherRelease->getListener(0), otherAttack->getPort(0));
    const auto second = folder / "second.txt";
    other.setCurrentScriptPath(second);
    other.saveSetup();
    EXPECT_EQ(readAll(second), first);
}

TEST_F(ScriptWriterTest, PropertiesAtBothDefaultsAreLeftOut)
{
    load("CONTROL type='PropertyKnob' name='Plain' parent='root'");
    saveTo(scriptPath);
    const std::string text = readAll(scriptPath);
    // Radius 0 differs from its record default 12 and is kept; the rest equal both defaults.
    EXPECT_NE(text.find("name='Radius' id='0' value='0.00'"), std::string::npos) << text;
    EXPECT_EQ(text.find("name='Fine'"), std::string::npos) << text;
    EXPECT_EQ(text.find("name='Mode'"), std::string::npos) << text;
    EXPECT_EQ(text.find("name='Snap'"), std::string::npos) << text;
    EXPECT_NE(text.find("name='Caption' id='0' value='knob'"), std::string::npos) << text;
}

TEST_F(ScriptWriterTest, ControlBlockNamesThePlaceholderAndLoadsUnderAnotherParent)
{
    load(editedScript);
    load("CONTROL type='ScriptPane' name='Other' parent='root'");
    viewMan.setCurrentScriptPath(scriptPath);
    viewMan.saveControlScript(control("Env"));
    const auto blockPath = folder / "ZOF2Env.txt";
    const std::string block = readAll(blockPath);
    EXPECT_EQ(block.find(banner(" Controls                           ")), 0u) << block;
    EXPECT_NE(block.find(banner("Properties                           ")), std::string::npos);
    EXPECT_NE(block.find("name='Attack' bounds='5.00 6.00 40.00 30.00' parent='*placeholder*'"), std::string::npos)
        << block;
    EXPECT_EQ(block.find("V_PROPERTY"), std::string::npos);
    EXPECT_STREQ(control("Env")->getName(), "Env");

    viewMan.loadSetup(blockPath, 1, "Other");
    ScriptControl* other = control("Other");
    ASSERT_NE(other->getFirstChildControl(), nullptr);
    EXPECT_STREQ(other->getFirstChildControl()->getName(), "Attack");
    EXPECT_EQ(viewMan.getCurrentScriptPath(), scriptPath);

    // Names that would leave the folder get no block file.
    load("CONTROL type='ScriptPane' name='../Up' parent='root'\nCONTROL type='ScriptKnob' name='k' parent='../Up'");
    startLogCapture();
    viewMan.saveControlScript(control("../Up"));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("No block file for the control '../Up'"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "Up.txt"));
}

TEST_F(ScriptWriterTest, ControlBlockPathOver511CharactersIsRefused)
{
    load("CONTROL type='ScriptPane' name='Env' parent='root'\nCONTROL type='ScriptKnob' name='k' parent='Env'");
    viewMan.setCurrentScriptPath(folder / (std::string(500, 'a') + ".txt"));
    startLogCapture();
    viewMan.saveControlScript(control("Env"));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Block path too long, not saved"), std::string::npos) << log;
}

TEST_F(ScriptWriterTest, FailedSaveKeepsTheOldScript)
{
    load("CONTROL type='ScriptKnob' name='k' parent='root'");
    const auto locked = folder / "locked";
    std::filesystem::create_directories(locked);
    const auto path = locked / "ZOF2.txt";
    std::ofstream(path) << "old script";
    ReadOnlyFolder readOnly(locked);
    if (!readOnly.ready()) GTEST_SKIP() << readOnly.reason;
    startLogCapture();
    saveTo(path);
    const std::string log = capturedLog();
    EXPECT_EQ(readAll(path), "old script");
    EXPECT_NE(log.find("the old script is kept"), std::string::npos) << log;
}

TEST_F(ScriptWriterTest, ASavedScriptEndsTheUndoHistoryAndAFailedSaveKeepsIt)
{
    load("CONTROL type='ScriptKnob' name='k' bounds='10.00 10.00 20.00 20.00' parent='root'");
    ScriptControl* knob = control("k");
    ASSERT_NE(knob, nullptr);
    knob->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    knob->moveBy(5, 0, false, false);
    viewMan.commitUndoStep();
    ASSERT_NE(viewMan.getUndoHistory(), nullptr);

    saveTo(folder / "missing" / "ZOF2.txt");
    EXPECT_NE(viewMan.getUndoHistory(), nullptr) << "nothing was saved";

    saveTo(scriptPath);
    EXPECT_EQ(viewMan.getUndoHistory(), nullptr);
    const float x = knob->getBounds().x;
    viewMan.undo();
    EXPECT_EQ(knob->getBounds().x, x) << "nothing is left to undo";
}

TEST_F(ScriptWriterTest, LinesTheReaderCouldNotUseAreWrittenBackAsTheyCame)
{
    const std::vector<std::string> unusable = {
        "CONTRL type='ScriptKnob' name='Typo' parent='Env'",
        "CONTROL type='NotYetAType' name='Future' parent='Env' // a later version's control",
        "PROPERTY control='Future' name='colours' id='0' value='paneBack'",
    };
    std::string script = "CONTROL type='ScriptPane' name='Env' parent='root'\n";
    for (const std::string& line : unusable) script += line + "\n";
    load(script);
    saveTo(scriptPath);
    const std::string first = readAll(scriptPath);
    const std::string keptBlock = "\n\n" + unusable[0] + "\n" + unusable[1] + "\n" + unusable[2] +
                                  "\n\nV_PROPERTY name='ObjectInstance'";
    EXPECT_NE(first.find(keptBlock), std::string::npos) << first;

    TestBridge otherBridge;
    ScriptViewMan other{&otherBridge};
    other.getRootControl()->setName("root");
    other.loadSetup(scriptPath, 1, nullptr);
    EXPECT_EQ(other.getKeptScriptLines(), unusable);
    const auto second = folder / "second.txt";
    other.setCurrentScriptPath(second);
    other.saveSetup();
    EXPECT_EQ(readAll(second), first);
}

// Values that hold comment marks, numbers read with their exponent and colours with leading zeros are
// written so that the reader reads the same values back, and the second save is the first to the byte.
TEST_F(ScriptWriterTest, WhatTheWriterWritesTheReaderReadsBack)
{
    load("COLOUR name='deepBlue' rgba='00000aff'\n"
         "CONTROL type='PropertyKnob' name='Knob' bounds='1e1 2E1 4e1 3e1' parent='root'\n"
         "PROPERTY control='Knob' name='colours' id='0' value='deepBlue'\n"
         "PROPERTY control='Knob' name='Radius' id='0' value='-1e3'\n"
         "PROPERTY control='Knob' name='Fine' id='0' value='2.5E-3'\n"
         "PROPERTY control='Knob' name='Caption' id='0' value='a//b/*c' // a note\n");
    saveTo(scriptPath);
    const std::string first = readAll(scriptPath);
    for (const char* line : {"\n\nCOLOUR name='deepBlue' rgba='00000aff'",
                             "\n\nCONTROL type='PropertyKnob' name='Knob' bounds='10.00 20.00 40.00 30.00'",
                             "\nPROPERTY control='Knob' name='Radius' id='0' value='-1000.00'",
                             "\nPROPERTY control='Knob' name='Fine' id='0' value='0.00250'",
                             "\nPROPERTY control='Knob' name='Caption' id='0' value='a//b/*c'"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;

    TestBridge otherBridge;
    ScriptViewMan other{&otherBridge};
    other.getRootControl()->setName("root");
    other.loadSetup(scriptPath, 1, nullptr);
    auto* knob = dynamic_cast<PropertyKnob*>(findNamedNode(other.getRootControl(), "Knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getBounds(), (ZQ_Rect{10, 20, 40, 30}));
    EXPECT_EQ(knob->radius, -1000.0f);
    EXPECT_EQ(knob->fine, 0.0025f);
    EXPECT_STREQ(knob->caption, "a//b/*c");
    ASSERT_NE(knob->colour(0), nullptr);
    EXPECT_STREQ(knob->colour(0)->getName(), "deepBlue");
    const auto second = folder / "second.txt";
    other.setCurrentScriptPath(second);
    other.saveSetup();
    EXPECT_EQ(readAll(second), first);
}

// Saving writes the current script path, which an INCLUDE takes over: the included script is written
// then, and its own text stays beside it in a backup. A script that was opened on its own gets none.
TEST_F(ScriptWriterTest, ASaveIntoAnIncludedScriptKeepsItsOldTextInABackup)
{
    const std::filesystem::path scripts = folder / "Scripts";
    std::filesystem::create_directories(scripts);
    const std::string main =
        "CONTROL type='ScriptPane' name='Main' parent='root'\nINCLUDE filename='Part.txt'\n";
    const std::string part = "CONTROL type='ScriptKnob' name='Knob' parent='Main'\n";
    std::ofstream(scripts / "ZOF2.txt", std::ios::binary) << main;
    std::ofstream(scripts / "Part.txt", std::ios::binary) << part;
    viewMan.setPath(ZQ_ViewMan::pathScripts, scripts);
    viewMan.setEditorEnabled(true);
    viewMan.loadSetup(scripts / "ZOF2.txt", 1, nullptr);
    ASSERT_EQ(viewMan.getCurrentScriptPath(), scripts / "Part.txt");

    startLogCapture();
    viewMan.saveSetup();
    const std::string log = capturedLog();
    EXPECT_EQ(readAll(scripts / "ZOF2.txt"), main);
    EXPECT_NE(readAll(scripts / "Part.txt").find("CONTROL type='ScriptKnob' name='Knob'"), std::string::npos);
    EXPECT_EQ(readAll(scripts / "Part.txt.bak"), part);
    EXPECT_NE(log.find("Saving into the included script " + (scripts / "Part.txt").string() +
                       ": its text before is kept in " + (scripts / "Part.txt.bak").string()),
              std::string::npos)
        << log;
    // Each save keeps the text it replaces, and no backup is written over.
    const std::string first = readAll(scripts / "Part.txt");
    viewMan.saveSetup();
    EXPECT_EQ(readAll(scripts / "Part.txt.bak"), part);
    EXPECT_EQ(readAll(scripts / "Part.txt.bak1"), first);

    viewMan.loadSetup(scripts / "Part.txt", 1, nullptr);
    viewMan.saveSetup();
    EXPECT_FALSE(std::filesystem::exists(scripts / "Part.txt.bak2")) << "opened on its own";
}
