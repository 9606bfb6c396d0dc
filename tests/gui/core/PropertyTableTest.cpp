#include "ScriptTestControls.h"

#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "support/CapturedLog.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A control whose properties all come from its table: a row of each kind, one group of rows taken from
// another table and records made at run time.
class TableControl : public ScriptControl
{
  public:
    static constexpr char modeNames[3][ZQ_ViewProperty::nameSize] = {"Linear", "Round", ""};

    TableControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ScriptControl(viewMan, bounds, "TableControl", false)
    {
    }
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    void setUnknownProperty(const char* propertyName) override { unknown.push_back(propertyName); }

    bool readTarget(const ZQ_PropertyLine& line)
    {
        if (!line.value) return false;
        target = line.value;
        return true;
    }
    void writeTarget(ZQ_PropertyWriter& out) const
    {
        if (!target.empty()) out.line("target", 1, target.c_str());
    }
    int extraRecords(ZQ_ViewProperty* out, int room)
    {
        if (room < 1) return 0;
        out[0] = makeViewProperty("Extra", ZQ_ViewProperty::typeFloat, &extra, 0, 1, 0.5f, 0.1f);
        return 1;
    }
    bool isTravelling() const { return travel > 1; }

    static const ZQ_PropertyRow sizeRows[];
    static const ZQ_PropertyTable sizeProperties;
    static const ZQ_PropertyRow rows[];
    static const ZQ_PropertyTable properties;

    float size = 4.0f;
    int32_t mode = 0;
    char caption[8] = "tab";
    bool shown = false;
    bool vertical = false;
    bool learnable = true;
    int32_t travel = 0;
    float speed = 1.0f;
    std::string target;
    float extra = 0.5f;
    std::vector<std::string> unknown;
};

const ZQ_PropertyRow TableControl::sizeRows[] = {
    ZQ_Property::record<&TableControl::size>("Size", 1, 20, 4, 0.5f),
};
const ZQ_PropertyTable TableControl::sizeProperties{sizeRows};

const ZQ_PropertyRow TableControl::rows[] = {
    ZQ_Property::include(sizeProperties),
    ZQ_Property::record<&TableControl::mode>("Mode", 0, 1, 0, 1, modeNames),
    ZQ_Property::flag<&TableControl::shown>("shown", ZQ_Property::Place::beforeRecords, "yes", nullptr,
                                            ZQ_Property::Match::anyLine),
    ZQ_Property::record<&TableControl::caption>("Caption", 0, 0, 0, 0),
    ZQ_Property::flag<&TableControl::vertical>("direction", ZQ_Property::Place::withControl, "vertical", "horizontal",
                                               ZQ_Property::Match::everyLine),
    ZQ_Property::flag<&TableControl::learnable>("learnable", ZQ_Property::Place::afterRecords, nullptr, "NO",
                                                ZQ_Property::Match::offText),
    ZQ_Property::number<&TableControl::travel>("travel", ZQ_Property::Place::afterRecords, "%d")
        .withId(1)
        .unless(0)
        .zeroUnlessScanned(),
    ZQ_Property::number<&TableControl::speed>("speed", ZQ_Property::Place::withControl, "%.2f")
        .writtenIf<&TableControl::isTravelling>(),
    ZQ_Property::line<&TableControl::readTarget, &TableControl::writeTarget>("target",
                                                                             ZQ_Property::Place::afterRecords),
    ZQ_Property::records<&TableControl::extraRecords>(),
};
const ZQ_PropertyTable TableControl::properties{rows};

// A control with a number record of each kind and a range; its type is registered for the script.
class RangedControl : public ScriptControl
{
  public:
    RangedControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
        : ScriptControl(viewMan, bounds, "RangedControl", false)
    {
    }
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new RangedControl(viewMan, bounds);
    }

    static const ZQ_PropertyRow rows[];
    static const ZQ_PropertyTable properties;
    int32_t layerOffset = 0;
    float gain = 50.0f;
    float offset = 7.0f;
    float scale = 3.0f;
    float width = 4.0f;
};

const ZQ_PropertyRow RangedControl::rows[] = {
    ZQ_Property::record<&RangedControl::layerOffset>("layerOffset", 0, 28, 0, 1),
    ZQ_Property::record<&RangedControl::gain>("gain", 0, 100, 50, 0.5f),
    // No range: any float.
    ZQ_Property::record<&RangedControl::offset>("offset", 0, 0, 7, 0.01f),
    ZQ_Property::number<&RangedControl::scale>("scale", ZQ_Property::Place::afterRecords, "%.5f"),
    ZQ_Property::number<&RangedControl::width>("width", ZQ_Property::Place::afterRecords, "%.2f").libraryScan(),
};
const ZQ_PropertyTable RangedControl::properties{rows};

class PropertyTableTest : public ScriptTest
{
  protected:
    static void registerRangedControl()
    {
        ZQ_ControlTypeRecord type{};
        std::strncpy(type.name, "RangedControl", sizeof type.name - 1);
        type.defaultWidth = type.defaultHeight = 20;
        type.factory = &RangedControl::make;
        if (!ZQ_View_ControlsRegistrar::getInstance()->findType(type.name))
            ZQ_View_ControlsRegistrar::getInstance()->registerControlType(type, 0);
    }
    // A new RangedControl with one PROPERTY line read by the script reader, and the log of the load.
    RangedControl* loadRanged(const std::string& name, const std::string& value, std::string& log)
    {
        startLogCapture();
        load("CONTROL type='RangedControl' name='Ranged' parent='root'\nPROPERTY control='Ranged' name='" + name +
             "' id='0' value='" + value + "'\n");
        log = capturedLog();
        return dynamic_cast<RangedControl*>(findNamedNode(viewMan.getRootControl(), "Ranged"));
    }

    void SetUp() override
    {
        ScriptTest::SetUp();
        made = new TableControl(&viewMan, {0, 0, 20, 20});
        made->setName("Table");
        viewMan.getRootControl()->addChildControl(made);
    }
    // What the control writes: its control block, then its properties.
    std::string written()
    {
        std::FILE* file = std::tmpfile();
        made->outputControl(file);
        made->outputProperties(file);
        std::string text(size_t(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        return text;
    }

    TableControl* made = nullptr;
};
} // namespace

TEST_F(PropertyTableTest, TheRecordsAreThePublishedRowsInTableOrder)
{
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    ASSERT_EQ(made->getProperties(records), 4);
    EXPECT_STREQ(records[0].name, "Size");
    EXPECT_EQ(records[0].type, ZQ_ViewProperty::typeFloat);
    EXPECT_EQ(records[0].value, &made->size);
    EXPECT_EQ(records[0].maximum, 20.0f);
    EXPECT_EQ(records[0].step, 0.5f);
    EXPECT_STREQ(records[1].name, "Mode");
    EXPECT_EQ(records[1].type, ZQ_ViewProperty::typeInt);
    EXPECT_EQ(records[1].enumerationNames, TableControl::modeNames);
    EXPECT_STREQ(records[2].name, "Caption");
    EXPECT_EQ(records[2].type, ZQ_ViewProperty::typeText);
    EXPECT_EQ(records[2].capacity, sizeof made->caption);
    EXPECT_STREQ(records[3].name, "Extra");
    EXPECT_EQ(records[3].value, &made->extra);
}

TEST_F(PropertyTableTest, EachLineGoesToTheRowsOfItsName)
{
    made->setProperty("Size", 0, "7.5");
    made->setProperty("Mode", 0, "Round");
    made->setProperty("Caption", 0, "a long caption");
    EXPECT_EQ(made->size, 7.5f);
    EXPECT_EQ(made->mode, 1);
    EXPECT_STREQ(made->caption, "a long ");

    made->setProperty("shown", 0, nullptr);
    EXPECT_TRUE(made->shown);
    made->setProperty("direction", 0, "vertical");
    EXPECT_TRUE(made->vertical);
    made->setProperty("direction", 0, nullptr);
    EXPECT_FALSE(made->vertical);
    made->setProperty("learnable", 0, "yes");
    EXPECT_TRUE(made->learnable);
    made->setProperty("learnable", 0, "NO");
    EXPECT_FALSE(made->learnable);

    made->setProperty("travel", 1, "12");
    EXPECT_EQ(made->travel, 12);
    made->setProperty("travel", 1, nullptr);
    EXPECT_EQ(made->travel, 12);
    made->setProperty("travel", 1, "far");
    EXPECT_EQ(made->travel, 0);

    // A reader that declines a line hands it on to the base's names.
    made->setProperty("target", 1, nullptr);
    made->setProperty("target", 1, "Knob");
    EXPECT_EQ(made->target, "Knob");
    made->setProperty("Extra", 0, "0.25");
    EXPECT_EQ(made->extra, 0.25f);
    made->setProperty("nothing", 0, "1");
    EXPECT_EQ(made->unknown, (std::vector<std::string>{"target", "nothing"}));
}

TEST_F(PropertyTableTest, EachRowWritesItsLinesAtItsPlace)
{
    const std::string quiet = written();
    const std::string control = "\n\nCONTROL type='TableControl' name='Table'";
    EXPECT_EQ(quiet.find(control), 0u) << quiet;
    EXPECT_NE(quiet.find("\nPROPERTY control='Table' name='direction' id='0' value='horizontal'"),
              std::string::npos)
        << quiet;
    for (const char* absent : {"name='shown'", "name='learnable'", "name='travel'", "name='speed'", "name='target'",
                               "name='Size'", "name='Extra'"})
        EXPECT_EQ(quiet.find(absent), std::string::npos) << absent << "\n" << quiet;

    made->size = 8.0f;
    made->shown = true;
    made->learnable = false;
    made->travel = 3;
    made->target = "Knob";
    const std::string text = written();
    const size_t direction = text.find("\nPROPERTY control='Table' name='direction' id='0' value='horizontal'");
    const size_t speed = text.find("\nPROPERTY control='Table' name='speed' id='0' value='1.00'");
    const size_t shown = text.find("\nPROPERTY control='Table' name='shown' id='0' value='yes'");
    const size_t size = text.find("\nPROPERTY control='Table' name='Size' id='0' value='");
    const size_t learnable = text.find("\nPROPERTY control='Table' name='learnable' id='0' value='NO'");
    const size_t travel = text.find("\nPROPERTY control='Table' name='travel' id='1' value='3'");
    const size_t target = text.find("\nPROPERTY control='Table' name='target' id='1' value='Knob'");
    for (const size_t at : {direction, speed, shown, size, learnable, travel, target})
        EXPECT_NE(at, std::string::npos) << text;
    EXPECT_LT(direction, speed);
    EXPECT_LT(speed, shown);
    EXPECT_LT(shown, size);
    EXPECT_LT(size, learnable);
    EXPECT_LT(learnable, travel);
    EXPECT_LT(travel, target);
}

// A script's number outside a record's range is limited to the range, with a line that says so; numbers
// inside it are kept as they stand.
TEST_F(PropertyTableTest, ANumberOutsideItsRecordsRangeIsLimitedToItWhenRead)
{
    registerRangedControl();
    const struct
    {
        const char* name;
        const char* value;
        int32_t layerOffset;
        float gain;
        const char* logged;
    } cases[] = {
        {"layerOffset", "40", 28, 50,
         "Warning: Ranged: property 'layerOffset' value '40' is outside 0 to 28: 28 is used"},
        {"layerOffset", "-3", 0, 50,
         "Warning: Ranged: property 'layerOffset' value '-3' is outside 0 to 28: 0 is used"},
        {"layerOffset", "28", 28, 50, nullptr},
        {"gain", "150.5", 0, 100,
         "Warning: Ranged: property 'gain' value '150.5' is outside 0 to 100: 100 is used"},
        {"gain", "-0.01", 0, 0,
         "Warning: Ranged: property 'gain' value '-0.01' is outside 0 to 100: 0 is used"},
        {"gain", "99.5", 0, 99.5f, nullptr},
    };
    for (const auto& c : cases)
    {
        startLogCapture();
        load(std::string("CONTROL type='RangedControl' name='Ranged' parent='root'\nPROPERTY "
                         "control='Ranged' name='") +
             c.name + "' id='0' value='" + c.value + "'\n");
        const std::string log = capturedLog();
        auto* ranged = dynamic_cast<RangedControl*>(findNamedNode(viewMan.getRootControl(), "Ranged"));
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->layerOffset, c.layerOffset) << c.value;
        EXPECT_EQ(ranged->gain, c.gain) << c.value;
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("is outside"), std::string::npos) << log;
        delete ranged;
    }
}

namespace
{
// A row whose own line reads and writes a choice the inspector shows as a record made at run time.
class InspectedControl : public ScriptControl
{
  public:
    static constexpr char choiceNames[3][ZQ_ViewProperty::nameSize] = {"Off", "On", ""};

    InspectedControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
        : ScriptControl(viewMan, bounds, "InspectedControl", false)
    {
    }
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    void readChoice(const ZQ_PropertyLine& line)
    {
        choice = line.value && std::string(line.value) == "On" ? 1 : 0;
    }
    void writeChoice(ZQ_PropertyWriter& out) const
    {
        if (choice > 0) out.line("choice", 1, choiceNames[choice]);
    }
    int choiceRecord(ZQ_ViewProperty* out, int room)
    {
        if (room < 1) return 0;
        out[0] = makeViewProperty("choice", ZQ_ViewProperty::typeInt, &choice, 0, 1, 0, 1, choiceNames);
        return 1;
    }

    static const ZQ_PropertyRow rows[];
    static const ZQ_PropertyTable properties;
    int32_t choice = 0;
};

const ZQ_PropertyRow InspectedControl::rows[] = {
    ZQ_Property::line<&InspectedControl::readChoice, &InspectedControl::writeChoice>(
        "choice", ZQ_Property::Place::afterRecords)
        .inspectedAs<&InspectedControl::choiceRecord>(),
};
const ZQ_PropertyTable InspectedControl::properties{rows};
} // namespace

TEST_F(PropertyTableTest, AnInspectedRowIsARecordThatOnlyItsOwnLineWrites)
{
    auto* inspected = new InspectedControl(&viewMan, {0, 0, 20, 20});
    inspected->setName("Inspected");
    viewMan.getRootControl()->addChildControl(inspected);
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    ASSERT_EQ(inspected->getProperties(records), 1);
    EXPECT_STREQ(records[0].name, "choice");
    EXPECT_EQ(records[0].value, &inspected->choice);
    ASSERT_EQ(inspected->propertyTable().ownLineRecords(*inspected, records), 1);
    EXPECT_EQ(records[0].value, &inspected->choice);

    inspected->setProperty("choice", 0, "On");
    EXPECT_EQ(inspected->choice, 1);
    const std::string text = writtenText([inspected](FILE* file) { inspected->outputProperties(file); });
    EXPECT_EQ(text, "\nPROPERTY control='Inspected' name='choice' id='1' value='On'");
}

// A number of a script reads with its exponent, the way the C library's "%f" takes it, in a record and in
// a number row of either scanner. Not a number is no setting: the value stays, with a line that says so;
// an infinity is limited to a record's range like any large number.
TEST_F(PropertyTableTest, ANumberReadsWithItsExponentAndNotANumberKeepsTheValue)
{
    registerRangedControl();
    const char* const kept = "is not a finite number, the value before is kept";
    const struct
    {
        const char* name;
        const char* value;
        float RangedControl::*field;
        float expected;
        const char* logged;
    } cases[] = {
        {"offset", "-1e9", &RangedControl::offset, -1e9f, nullptr},
        {"offset", "2.5E-3", &RangedControl::offset, 0.0025f, nullptr},
        {"offset", "+1.5e+2", &RangedControl::offset, 150.0f, nullptr},
        {"offset", "1,5", &RangedControl::offset, 1.5f, nullptr},
        {"offset", "3e", &RangedControl::offset, 3.0f, nullptr},
        {"offset", "nan", &RangedControl::offset, 7.0f, kept},
        {"offset", "-inf", &RangedControl::offset, 7.0f, kept},
        {"offset", "1e39", &RangedControl::offset, 7.0f, kept},
        {"gain", "1e3", &RangedControl::gain, 100.0f, "value '1e3' is outside 0 to 100: 100 is used"},
        {"gain", "INF", &RangedControl::gain, 100.0f, "value 'INF' is outside 0 to 100: 100 is used"},
        {"gain", "-1e9", &RangedControl::gain, 0.0f, "value '-1e9' is outside 0 to 100: 0 is used"},
        {"gain", "NaN", &RangedControl::gain, 50.0f, kept},
        {"scale", "-1e9", &RangedControl::scale, -1e9f, nullptr},
        {"scale", "2.5E-3", &RangedControl::scale, 0.0025f, nullptr},
        {"scale", "nan", &RangedControl::scale, 3.0f, kept},
        {"width", "2.5E-3", &RangedControl::width, 0.0025f, nullptr},
        {"width", "1,5", &RangedControl::width, 1.0f, nullptr},
        {"width", "nan", &RangedControl::width, 4.0f, kept},
    };
    for (const auto& c : cases)
    {
        std::string log;
        RangedControl* ranged = loadRanged(c.name, c.value, log);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->*c.field, c.expected) << c.name << " " << c.value;
        if (c.logged)
        {
            EXPECT_NE(log.find(std::string("Ranged: property '") + c.name + "' value '" + c.value + "' "),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        else
            EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
        delete ranged;
    }
}

// Comment marks inside a quoted value are the value's text; outside quotes they still start comments.
TEST_F(PropertyTableTest, CommentMarksInsideAQuotedValueAreText)
{
    const struct
    {
        const char* value;
        const char* caption;
    } cases[] = {{"'a//b' // a note", "a//b"}, {"'/*x*/' /* note */", "/*x*/"}, {"'a/b'", "a/b"}, {"'c' /* 'd' */", "c"}};
    for (const auto& c : cases)
    {
        load(std::string("PROPERTY control='Table' name='Caption' id='0' value=") + c.value +
             "\nPROPERTY control='Table' name='Size' id='0' value='9'\n");
        EXPECT_STREQ(made->caption, c.caption) << c.value;
        EXPECT_EQ(made->size, 9.0f) << c.value;
        made->size = 4.0f;
    }
}
