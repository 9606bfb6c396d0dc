// A meter polls the engine's levels on the editor's timer and draws a bar from zero (from the minimum
// of a range below zero), a light of a running-light chain or the lines of a multi-meter record.
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ZQ_View_Meter.h"
#include "gui/controls/ZQ_View_ValueDisplay.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/TestPlatformViewMan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
const char* const colours = "COLOUR name='back' rgba='101010ff'\n"
                            "COLOUR name='lit' rgba='40c060ff'\n";

std::string meterScript(const std::string& extra)
{
    return std::string(colours) +
           "CONTROL type='Meter' name='m' bounds='0 0 102 12' parent='root'\n"
           "PROPERTY control='m' name='colours' id='0' value='back'\n"
           "PROPERTY control='m' name='colours' id='1' value='none'\n"
           "PROPERTY control='m' name='colours' id='2' value='lit'\n" +
           extra;
}

ZQ_View_Meter* openMeter(EditorFixture& editor, const std::string& extra)
{
    editor.writeScript(meterScript(extra));
    editor.open();
    auto* meter = dynamic_cast<ZQ_View_Meter*>(editor.findControl("m"));
    EXPECT_NE(meter, nullptr);
    return meter;
}

// A meter parameter of a chosen range, for the drawing alone.
ZQ_ParameterInfo meterRecord(float minimum, float maximum)
{
    ZQ_ParameterInfo record{};
    makeParameterInfo(&record, "Mtr", "Meter", ZQ_PARAM_METER, minimum, maximum, 0);
    return record;
}

std::vector<RecordingContext::Fill> drawnFills(ZQ_ViewControl& control)
{
    RecordingContext context;
    control.draw(&context);
    return context.fills;
}

const char* const levelsPort = "PARAMETER control='m' port='MultiMeter' module='Kinds' parameter='KeyPrs'\n";
} // namespace

TEST(MeterTest, AnEngineSideChangeShowsAtTheNextTick)
{
    EditorFixture editor;
    ZQ_View_Meter* meter =
        openMeter(editor, "PARAMETER control='m' port='Meter Value' module='PCore' parameter='outVU'\n");
    ASSERT_NE(meter, nullptr);
    writeEngineMeter(editor, "PCore", "outVU", -12.0f);
    const int32_t redraws = meter->getRedrawCount();
    EXPECT_EQ(meter->getMeterValue(), 0.0f);
    editor.tick();
    EXPECT_EQ(meter->getMeterValue(), -12.0f);
    EXPECT_GT(meter->getRedrawCount(), redraws);
    // Moves of 0.01 and less are not drawn.
    writeEngineMeter(editor, "PCore", "outVU", -11.995f);
    const int32_t settled = meter->getRedrawCount();
    editor.tick();
    EXPECT_EQ(meter->getMeterValue(), -12.0f);
    EXPECT_EQ(meter->getRedrawCount(), settled);
}

// The meter shows its level held to the range: a silence far under the minimum is drawn once, and a
// level still beyond the range on the next ticks shows nothing new.
TEST(MeterTest, TheMeterRepaintsWhenItsShownLevelChangesAndNotOtherwise)
{
    EditorFixture editor;
    ZQ_View_Meter* meter =
        openMeter(editor, "PARAMETER control='m' port='Meter Value' module='PCore' parameter='outVU'\n");
    ASSERT_NE(meter, nullptr);
    struct Step
    {
        float level;
        bool redrawn;
    } steps[] = {{-12.0f, true}, {-12.0f, false}, {-300.0f, true}, {-300.0f, false}, {-250.0f, false},
                 {-100.0f, false}, {-99.0f, true},  {20.0f, true},   {7.0f, false},    {6.0f, false},
                 {5.0f, true}};
    for (const Step& s : steps)
    {
        writeEngineMeter(editor, "PCore", "outVU", s.level);
        const int32_t before = meter->getRedrawCount();
        editor.tick();
        EXPECT_EQ(meter->getRedrawCount() > before, s.redrawn) << s.level;
        editor.tick(3);
        EXPECT_EQ(meter->getRedrawCount() > before, s.redrawn) << s.level << ", ticks later";
    }
}

TEST(MeterTest, TheBarRunsFromTheZeroLineOrTheRangesMinimumTowardsTheValue)
{
    struct Case
    {
        const char* what;
        float minimum, maximum, value;
        bool vertical;
        ZQ_Rect bar;
    } cases[] = {
        {"a quarter left of the middle", -1, 1, -0.5f, false, {26, 1, 25, 10}},
        {"a quarter right of the middle", -1, 1, 0.5f, false, {51, 1, 25, 10}},
        {"from the left edge", 0, 1, 0.75f, false, {1, 1, 75, 10}},
        {"clamped to the maximum", 0, 1, 3.0f, false, {1, 1, 100, 10}},
        {"above the middle", -1, 1, 0.5f, true, {1, 3.5f, 100, 2.5f}},
        {"below the middle", -1, 1, -0.5f, true, {1, 6, 100, 2.5f}},
        // A level in dB: from the minimum, so that silence is empty and a loud signal lit.
        {"a level at -20 dB", -80, 0, -20.0f, false, {1, 1, 75, 10}},
        {"a level at full scale", -80, 0, 0.0f, false, {1, 1, 100, 10}},
        {"a level at -60 dB, upright", -80, 0, -60.0f, true, {1, 8.5f, 100, 2.5f}},
        {"silence under the range", -80, 0, -120.0f, false, {}},
        {"silence at the minimum", -80, 0, -80.0f, true, {}},
        {"nothing at zero", -1, 1, 0.0f, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditorFixture editor;
        ZQ_View_Meter* meter = openMeter(editor, c.vertical ? "PROPERTY control='m' name='direction' id='0' "
                                                              "value='vertical'\n"
                                                            : "");
        ASSERT_NE(meter, nullptr);
        const ZQ_ParameterInfo record = meterRecord(c.minimum, c.maximum);
        meter->connectParameterPort(ZQ_View_Meter::portValue, &record);
        meter->setParameterValue(ZQ_View_Meter::portValue, &c.value);
        const std::vector<RecordingContext::Fill> fills = drawnFills(*meter);
        const bool empty = c.bar.w == 0.0f;
        ASSERT_EQ(fills.size(), empty ? 1u : 2u) << "background and bar";
        EXPECT_EQ(fills[0].rect, (ZQ_Rect{0, 0, 102, 12}));
        if (!empty)
        {
            EXPECT_EQ(fills[1].rect, c.bar);
        }
    }
}

TEST(MeterTest, ARunningLightIsLitInsideItsWindowAndItsCloneIsTheNextLight)
{
    struct Case
    {
        float value;
        bool dimming;
        float alpha; // of the light; 0 for none
    } cases[] = {
        {0.45f, false, 0}, {0.5f, false, 1},   {0.6f, false, 1},     {0.74f, false, 1}, {0.75f, false, 0},
        {0.5f, true, 1},   {0.6f, true, 0.6f}, {0.74f, true, 0.04f}, {0.8f, true, 0},
    };
    const ZQ_ParameterInfo record = meterRecord(0, 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + (c.dimming ? " dimming" : ""));
        EditorFixture editor;
        ZQ_View_Meter* light = openMeter(
            editor, std::string("PROPERTY control='m' name='RunningLight' id='0' value='Yes'\n"
                                "PROPERTY control='m' name='runningStep' id='0' value='0.5'\n"
                                "PROPERTY control='m' name='runningRange' id='0' value='0.25'\n") +
                        (c.dimming ? "PROPERTY control='m' name='Dimming' id='0' value='No'\n" : ""));
        ASSERT_NE(light, nullptr);
        light->connectParameterPort(ZQ_View_Meter::portValue, &record);
        light->setParameterValue(ZQ_View_Meter::portValue, &c.value);
        const std::vector<RecordingContext::Fill> fills = drawnFills(*light);
        ASSERT_EQ(fills.size(), c.alpha > 0 ? 2u : 1u);
        if (c.alpha > 0)
        {
            EXPECT_EQ(fills[1].rect, (ZQ_Rect{1, 1, 100, 10})) << "the whole inner area";
            EXPECT_NEAR(fills[1].alpha, c.alpha, 1e-4);
        }
    }

    EditorFixture editor;
    ZQ_View_Meter* light = openMeter(editor, "PROPERTY control='m' name='RunningLight' id='0' value='Yes'\n"
                                             "PROPERTY control='m' name='runningStep' id='0' value='0.5'\n"
                                             "PROPERTY control='m' name='runningRange' id='0' value='0.25'\n"
                                             "PROPERTY control='m' name='Dimming' id='0' value='Yes'\n");
    ASSERT_NE(light, nullptr);
    light->connectParameterPort(ZQ_View_Meter::portValue, &record);
    auto* next = dynamic_cast<ZQ_View_Meter*>(light->clone(false, nullptr, 0, 14));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isRunningLight());
    EXPECT_TRUE(next->isDimming());
    EXPECT_EQ(next->getRunningStep(), 0.75f);
    EXPECT_EQ(next->getRunningRange(), 0.25f);
    EXPECT_EQ(next->getParamInfo(ZQ_View_Meter::portValue), &record);
    for (const float value : {0.7f, 0.75f, 0.99f, 1.0f})
    {
        next->setParameterValue(ZQ_View_Meter::portValue, &value);
        EXPECT_EQ(drawnFills(*next).size(), value >= 0.75f && value < 1.0f ? 2u : 1u) << value;
    }
}

TEST(MeterTest, ARunningLightRedrawsWhenItsLightChanges)
{
    struct Case
    {
        bool dimming;
        std::vector<float> values;
        std::vector<bool> redrawn;
    } cases[] = {
        {false, {10, 55, 60, 80, 90}, {false, true, false, true, false}},
        {true, {10, 55, 60, 80}, {false, true, true, true}},
    };
    for (const Case& c : cases)
    {
        EditorFixture editor(EditorFixture::Product::Kinds);
        ZQ_View_Meter* light = openMeter(
            editor, std::string("PARAMETER control='m' port='Meter Value' module='Kinds' parameter='KeyMtr'\n"
                                "PROPERTY control='m' name='RunningLight' id='0' value='Yes'\n"
                                "PROPERTY control='m' name='runningStep' id='0' value='50'\n"
                                "PROPERTY control='m' name='runningRange' id='0' value='25'\n") +
                        (c.dimming ? "PROPERTY control='m' name='Dimming' id='0' value='Yes'\n" : ""));
        ASSERT_NE(light, nullptr);
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            writeEngineMeter(editor, "Kinds", "KeyMtr", c.values[i]);
            const int32_t before = light->getRedrawCount();
            editor.tick();
            EXPECT_EQ(light->getMeterValue(), c.values[i]);
            EXPECT_EQ(light->getRedrawCount() > before, c.redrawn[i])
                << c.values[i] << (c.dimming ? " dimming" : "");
        }
    }
}

TEST(MeterTest, MultiMeterChannelsDrawLinesAndAnUnchangedRecordIsLeftAloneForFourTicks)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ZQ_View_Meter* meter = openMeter(editor, levelsPort);
    ASSERT_NE(meter, nullptr);
    ZQ_MultiMeterRecord record{{0, 127, ZQ_MultiMeterRecord::absent, 254, 255, 255, 255, 255}, 254};
    writeEngineData(editor, "Kinds", "KeyPrs", &record, sizeof record);
    editor.tick();
    EXPECT_EQ(meter->getDivisor(), 254);
    std::vector<RecordingContext::Fill> fills = drawnFills(*meter);
    ASSERT_EQ(fills.size(), 4u) << "the background and three channels";
    EXPECT_EQ(fills[1].rect, (ZQ_Rect{0, 0, 1, 12}));
    EXPECT_EQ(fills[2].rect, (ZQ_Rect{50.5f, 0, 1, 12}));
    EXPECT_EQ(fills[3].rect, (ZQ_Rect{101, 0, 1, 12}));

    editor.tick(); // the same record: four ticks without a look
    record.levels[2] = 20;
    writeEngineData(editor, "Kinds", "KeyPrs", &record, sizeof record);
    editor.tick(4);
    EXPECT_EQ(meter->getLevels()[2], ZQ_MultiMeterRecord::absent);
    editor.tick();
    EXPECT_EQ(meter->getLevels()[2], 20);

    // Without a full scale the lines are measured against 254, and every paint says so.
    record.divisor = 0;
    writeEngineData(editor, "Kinds", "KeyPrs", &record, sizeof record);
    editor.tick();
    ASSERT_EQ(meter->getDivisor(), 0);
    startLogCapture();
    fills = drawnFills(*meter);
    EXPECT_NE(capturedLog().find("div not set - 0"), std::string::npos);
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[2].rect, (ZQ_Rect{50.5f, 0, 1, 12}));
}

TEST(MeterTest, AMissingRecordEndsTheTickForBothRecordPorts)
{
    // Meter values are read, records are missing.
    class MissingRecords : public ZQ_View_Interface
    {
      public:
        int32_t getNumAllParameters() override { return 0; }
        uintptr_t getWindowHandle() override { return 0; }
        void nativePresetChanged() override {}
        bool setStateInfo(const uint8_t*, size_t, const char*, int32_t) override { return false; }
        FxpProgramImage exportFxpPreset() override { return {}; }
        bool connect(ZQ_IControlPort*, int32_t, bool) override { return true; }
        void* getParameterValuePtr(int32_t index) override { return index == 1 ? &meterValue : nullptr; }
        float meterValue = 0.5f;
    };
    for (const int32_t port : {ZQ_View_Meter::portMultiMeter, ZQ_View_Meter::portSurround})
    {
        SCOPED_TRACE(port);
        MissingRecords bridge;
        TestPlatformViewMan viewMan(&bridge);
        ZQ_View_Meter meter(&viewMan, {0, 0, 100, 16});
        meter.setVisible(true, ZQ_ViewControl::allLayers, false);
        ZQ_ParameterInfo value = meterRecord(0, 1);
        value.ParamID = 1;
        ZQ_ParameterInfo levels{};
        makeParameterInfo(&levels, "Lvl", "Levels", ZQ_PARAM_LEVELS, 0, 16, 0);
        levels.ParamID = 2;
        meter.connectParameterPort(ZQ_View_Meter::portValue, &value);
        meter.connectParameterPort(port, &levels);
        startLogCapture();
        meter.timer();
        EXPECT_NE(capturedLog().find("ZQ_MultiMeterRecord* mr = (ZQ_MultiMeterRecord*) is NULL"),
                  std::string::npos);
        EXPECT_EQ(meter.getMeterValue(), 0.0f) << "the meter value waits for the next tick";
    }
}

TEST(MeterTest, AModuleUpdateMeterPushesItsModulesValuesToTheirControls)
{
    for (const bool moduleUpdate : {false, true})
    {
        EditorFixture editor(EditorFixture::Product::Kinds);
        ZQ_View_Meter* meter = openMeter(
            editor,
            std::string(
                "PARAMETER control='m' port='Meter Value' module='Kinds' parameter='KeyMtr'\n"
                "CONTROL type='ValueDisplay' name='amount' bounds='0 20 64 12' parent='root'\n"
                "PARAMETER control='amount' port='meter / parameter' module='Kinds' parameter='Amt'\n") +
                (moduleUpdate ? "PROPERTY control='m' name='ModuleUpdate' id='0' value='Yes'\n" : ""));
        ASSERT_NE(meter, nullptr);
        ZQ_ViewControl* amount = editor.findControl("amount");
        ASSERT_NE(amount, nullptr);
        const ZQ_ParameterInfo* info = editor.getBridge().find("Kinds", "Amt");
        editor.getAudioMan().setParameterValue(info->ParamID, 0.9f, false); // not passed to the editor
        EXPECT_EQ(amount->getValue(0), 0.5f);
        writeEngineMeter(editor, "Kinds", "KeyMtr", 3.0f);
        const int32_t redraws = meter->getRedrawCount();
        editor.tick();
        EXPECT_EQ(meter->getMeterValue(), 3.0f);
        EXPECT_EQ(amount->getValue(0), moduleUpdate ? 0.9f : 0.5f) << moduleUpdate;
        if (moduleUpdate)
        {
            EXPECT_EQ(meter->getRedrawCount(), redraws) << "the meter itself is not redrawn";
        }
    }
}

TEST(MeterTest, ScriptPropertiesAndEditMenuFlags)
{
    struct Case
    {
        const char* properties;
        bool vertical, moduleUpdate, dimming, runningLight;
        std::vector<std::string> lines;
    } cases[] = {
        {"", false, false, false, false, {"name='direction' id='0' value='horizontal'"}},
        {"PROPERTY control='m' name='direction' id='0' value='vertical'\n",
         true,
         false,
         false,
         false,
         {"name='direction' id='0' value='vertical'"}},
        {"PROPERTY control='m' name='direction' id='0' value='Vertical'\n", false, false, false, false, {}},
        {"PROPERTY control='m' name='ModuleUpdate' id='0' value='No'\n"
         "PROPERTY control='m' name='Dimming' id='0' value=''\n",
         false,
         true,
         true,
         false,
         {"name='ModuleUpdate' id='0' value='Yes'", "name='Dimming' id='0' value='Yes'"}},
        {"PROPERTY control='m' name='RunningLight' id='0' value='Yes'\n"
         "PROPERTY control='m' name='runningStep' id='0' value='0.25'\n"
         "PROPERTY control='m' name='runningRange' id='0' value='0.5'\n",
         false,
         false,
         false,
         true,
         {"name='RunningLight' id='0' value='Yes'", "name='runningStep' id='0' value='0.25'",
          "name='runningRange' id='0' value='0.50'"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.properties);
        EditorFixture editor;
        ZQ_View_Meter* meter = openMeter(editor, c.properties);
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->isVertical(), c.vertical);
        EXPECT_EQ(meter->isModuleUpdate(), c.moduleUpdate);
        EXPECT_EQ(meter->isDimming(), c.dimming);
        EXPECT_EQ(meter->isRunningLight(), c.runningLight);
        const std::string script = writtenText([meter](FILE* file) { meter->outputControl(file); });
        for (const std::string& line : c.lines)
            EXPECT_NE(script.find("\nPROPERTY control='m' " + line), std::string::npos) << line;
    }

    // The edit menu's entries, checked while their flag is set, flip one flag each.
    EditorFixture editor;
    ZQ_View_Meter* meter = openMeter(editor, "PROPERTY control='m' name='Dimming' id='0' value='Yes'\n");
    ASSERT_NE(meter, nullptr);
    const std::vector<EditMenuRow> all = editMenuRows(editor.getViewMan(), *meter);
    ASSERT_GE(all.size(), 4u);
    const std::vector<EditMenuRow> rows(all.end() - 4, all.end());
    const struct
    {
        const char* text;
        int32_t value;
        uint32_t flags;
    } entries[] = {{"vertical", 0x10005, 0x20000},
                   {"ModuleUpdate", 0x20005, 0x20000},
                   {"Dimming", 0x30005, 0x60000},
                   {"RunningLight", 0x40005, 0x20000}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rows[i].text, entries[i].text);
        EXPECT_EQ(rows[i].value, entries[i].value) << entries[i].text;
        EXPECT_EQ(rows[i].flags & 0xFF0000u, entries[i].flags) << entries[i].text;
    }
    const auto choose = [meter](int32_t value)
    {
        ZQ_MenuEntry entry;
        entry.value = value;
        EXPECT_TRUE(meter->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry));
    };
    choose(0x10005);
    choose(0x30005);
    EXPECT_TRUE(meter->isVertical());
    EXPECT_FALSE(meter->isDimming());
    EXPECT_FALSE(meter->isModuleUpdate());
    choose(0x20005);
    choose(0x40005);
    choose(0x10005);
    choose(0x90005); // no flag of its own
    EXPECT_FALSE(meter->isVertical());
    EXPECT_TRUE(meter->isModuleUpdate());
    EXPECT_TRUE(meter->isRunningLight());
}

TEST(MeterTest, MeterGraphicsShowTheValueTheHandleAndTheSurroundCells)
{
    RecordingGraphic value;
    RecordingGraphic handle(14, 7);
    RecordingGraphic cells;
    const ZQ_ParameterInfo record = meterRecord(0, 1);
    const float quarter = 0.25f;
    struct Case
    {
        const char* what;
        bool vertical;
        ZQ_Rect bounds;
        ZQ_Rect handleAt;
    } cases[] = {
        {"horizontal", false, {0, 0, 102, 12}, {19.5f, 0, 24, 12}},
        {"vertical", true, {0, 0, 14, 66}, {0, 44.25f, 14, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        value.draws.clear();
        handle.draws.clear();
        EditorFixture editor;
        ZQ_View_Meter* meter = openMeter(editor, c.vertical ? "PROPERTY control='m' name='direction' id='0' "
                                                              "value='vertical'\n"
                                                            : "");
        ASSERT_NE(meter, nullptr);
        meter->setBounds(c.bounds);
        meter->setGraphic(&value, ZQ_View_Meter::slotMeterValue);
        meter->setGraphic(&handle, ZQ_View_Meter::slotMeterHandle);
        meter->connectParameterPort(ZQ_View_Meter::portValue, &record);
        meter->setParameterValue(ZQ_View_Meter::portValue, &quarter);
        drawnFills(*meter);
        ASSERT_EQ(value.draws.size(), 1u);
        EXPECT_EQ(value.draws[0].rect, c.bounds);
        EXPECT_EQ(value.draws[0].value, 0.25f);
        ASSERT_EQ(handle.draws.size(), 1u);
        EXPECT_EQ(handle.draws[0].rect, c.handleAt);
        EXPECT_EQ(handle.draws[0].value, 0.25f);
    }

    // A running light's graphic is on or off, and nothing else is drawn.
    EditorFixture editor(EditorFixture::Product::Kinds);
    ZQ_View_Meter* light =
        openMeter(editor, "PROPERTY control='m' name='RunningLight' id='0' value='Yes'\n"
                          "PROPERTY control='m' name='runningStep' id='0' value='0.5'\n"
                          "PROPERTY control='m' name='runningRange' id='0' value='0.25'\n");
    ASSERT_NE(light, nullptr);
    light->setGraphic(&value, ZQ_View_Meter::slotMeterValue);
    light->connectParameterPort(ZQ_View_Meter::portValue, &record);
    for (const float at : {0.4f, 0.6f})
    {
        value.draws.clear();
        light->setParameterValue(ZQ_View_Meter::portValue, &at);
        EXPECT_EQ(drawnFills(*light).size(), 1u) << "the background alone";
        ASSERT_EQ(value.draws.size(), 1u);
        EXPECT_EQ(value.draws[0].value, at > 0.5f ? 1.0f : 0.0f);
    }

    // Surround cells: eight columns of two, the upper one by the high half of each level byte.
    editor.close();
    editor.writeScript(
        meterScript("PARAMETER control='m' port='SurroundVU' module='Kinds' parameter='KeyPrs'\n"));
    editor.open();
    auto* surround = dynamic_cast<ZQ_View_Meter*>(editor.findControl("m"));
    ASSERT_NE(surround, nullptr);
    surround->setGraphic(&cells, ZQ_View_Meter::slotMeterValue);
    const ZQ_MultiMeterRecord levels{{0xF0, 0x0F, 0x88, 0x00, 0x31, 0xFF, 0x7E, 0x00}, 0};
    writeEngineData(editor, "Kinds", "KeyPrs", &levels, sizeof levels);
    editor.tick();
    cells.draws.clear();
    drawnFills(*surround);
    ASSERT_EQ(cells.draws.size(), 16u);
    for (int32_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells.draws[size_t(2 * i)].rect, (ZQ_Rect{float(13 * i), 0, 13, 6}));
        EXPECT_EQ(cells.draws[size_t(2 * i + 1)].rect, (ZQ_Rect{float(13 * i), 6, 13, 6}));
        EXPECT_FLOAT_EQ(cells.draws[size_t(2 * i)].value, float(levels.levels[i] >> 4) / 15.0f);
        EXPECT_FLOAT_EQ(cells.draws[size_t(2 * i + 1)].value, float(levels.levels[i] & 15) / 15.0f);
    }
}

TEST(MeterTest, AFrameStripMeterRedrawsOnlyWhenTheShownFrameChanges)
{
    RecordingGraphic strip(10, 10, 11);
    EditorFixture editor;
    ZQ_View_Meter* meter =
        openMeter(editor, "PARAMETER control='m' port='Meter Value' module='PCore' parameter='SLite'\n");
    ASSERT_NE(meter, nullptr);
    meter->setGraphic(&strip, ZQ_View_Meter::slotMeterValue);
    struct Step
    {
        float value;
        bool redrawn;
    } steps[] = {{0.04f, false}, {0.06f, true}, {0.1f, false}, {0.5f, true}};
    for (const Step& s : steps)
    {
        writeEngineMeter(editor, "PCore", "SLite", s.value);
        const int32_t before = meter->getRedrawCount();
        editor.tick();
        EXPECT_EQ(meter->getRedrawCount() > before, s.redrawn) << s.value;
    }
}
