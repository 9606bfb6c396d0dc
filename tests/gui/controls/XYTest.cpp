// The XY pad through the editor: the point under the mouse becomes the two parameters' values, a
// double click restores their defaults, and the wizards of its menu fill the pad's meta rows.
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_XY.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing::HasSubstr;
using testing::Not;

const char* const padScript = "CONTROL type='XY' name='xy' bounds='20 20 107 107' parent='Main'\n"
                              "PARAMETER control='xy' port='X Value' module='ZOFc1' parameter='Pan'\n"
                              "PARAMETER control='xy' port='Y Value' module='ZOFc1' parameter='Res'\n";

ZQ_View_XY* openPad(EditorFixture& editor, const std::string& script)
{
    editor.writeScript(inMainPane(script));
    editor.open();
    auto* pad = dynamic_cast<ZQ_View_XY*>(editor.findControl("xy"));
    EXPECT_NE(pad, nullptr);
    return pad;
}

// The texts of the menu a secondary click at the point shows; the menu is then dismissed.
std::vector<std::string> menuTextsAt(EditorFixture& editor, float x, float y)
{
    std::vector<std::string> texts;
    editor.click(x, y, 2);
    if (!editor.shownMenu()) return texts;
    const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        texts.emplace_back(entries[i].text ? entries[i].text : "");
    editor.closeMenu();
    return texts;
}

// A pad of the wizard product on the given X parameter of module "MXY" or "PCore".
std::string wizardPadScript(const char* module, const char* xKey)
{
    return std::string("CONTROL type='XY' name='xy' bounds='20 20 107 107' parent='Main'\n") +
           "PARAMETER control='xy' port='X Value' module='" + module + "' parameter='" + xKey + "'\n";
}

class XYWizardTest : public testing::Test
{
  protected:
    explicit XYWizardTest(bool withCutoffs = true)
        : editor(std::make_unique<XYTestProduct>("Pendra2", withCutoffs))
    {
    }

    void useModules(const char* prefix)
    {
        for (int32_t i = 1; i <= 4; ++i)
            editor.getBridge().setModuleUsed((prefix + std::to_string(i)).c_str(), true);
    }
    // What a wizard run prints.
    std::string run(ZQ_View_XY& pad, int32_t wizard)
    {
        testing::internal::CaptureStdout();
        pad.runWizard(wizard);
        return testing::internal::GetCapturedStdout();
    }
    // A meta link's target set from the host's side, to see whether a run clears it.
    void setTarget(const char* key) { editor.setValue("PCore", key, kept()); }
    float kept() { return float(editor.getBridge().find("VCF4", "FM2")->ParamID); }
    std::string text(const char* key)
    {
        return static_cast<const char*>(editor.data("PMas", key));
    }
    size_t count(const std::string& haystack, const std::string& needle)
    {
        size_t found = 0;
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
            ++found;
        return found;
    }

    EditorFixture editor;
};

class XYWizardWithoutCutoffsTest : public XYWizardTest
{
  protected:
    XYWizardWithoutCutoffsTest() : XYWizardTest(false) {}
};
} // namespace

TEST(XYTest, APressMapsTheInsetRectangleOntoBothRanges)
{
    EditorFixture editor;
    ASSERT_NE(openPad(editor, padScript), nullptr);
    struct Case
    {
        float x, y, pan, res;
    } cases[] = {
        {23, 123, -100, 0},   // 3 px inside the left edge, 4 px inside the bottom
        {123, 23, 100, 100},  // x + w - 4, 3 px below the top
        {48, 98, -50, 25},    // a quarter of the way
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        editor.advanceClock(1000);
        // Press and release without movement: the point under the mouse still counts.
        editor.click(c.x, c.y);
        EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Pan"), c.pan);
        EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Res"), c.res);
    }
    // A drag beyond the rectangle is held at its edges.
    editor.advanceClock(1000);
    editor.press(70, 70);
    editor.drag(0, 200);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Pan"), -100);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Res"), 0);
    editor.drag(300, -50);
    editor.release(300, -50);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Pan"), 100);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Res"), 100);
}

TEST(XYTest, ADragSendsOnlyTheAxisThatChanged)
{
    EditorFixture editor;
    ASSERT_NE(openPad(editor, padScript), nullptr);
    editor.press(48, 98);
    // The engine's values move behind the pad's back: an axis the pad sends overwrites them.
    const int32_t pan = editor.getBridge().find("ZOFc1", "Pan")->ParamID;
    const int32_t res = editor.getBridge().find("ZOFc1", "Res")->ParamID;
    editor.getAudioMan().setParameterValue(pan, 10, false);
    editor.getAudioMan().setParameterValue(res, 70, false);
    editor.drag(73, 98);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Pan"), 0);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Res"), 70) << "Y did not change, so it was not sent";
    editor.getAudioMan().setParameterValue(pan, 10, false);
    editor.drag(73, 73);
    editor.release(73, 73);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Pan"), 10) << "X did not change, so it was not sent";
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Res"), 50);
}

TEST(XYTest, ADoubleClickSendsBothDefaultsWhereverItHappens)
{
    EditorFixture editor;
    ASSERT_NE(openPad(editor, padScript), nullptr);
    editor.doubleClick(110, 30);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Pan"), 0);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "Res"), 0);
}

TEST(XYTest, OnlyThePendraProductOffersTheWizards)
{
    const std::vector<std::string> wizards = {"Filters", "FilterMod", "EnvSpeed", "EnvDyn"};
    {
        EditorFixture zof2;
        ASSERT_NE(openPad(zof2, padScript), nullptr);
        const std::vector<std::string> plain = menuTextsAt(zof2, 60, 60);
        for (const std::string& wizard : wizards)
            EXPECT_THAT(plain, Not(testing::Contains(wizard)));
    }
    EditorFixture pendra(std::make_unique<XYTestProduct>());
    ASSERT_NE(openPad(pendra, wizardPadScript("PCore", "X_1")), nullptr);
    const std::vector<std::string> offered = menuTextsAt(pendra, 60, 60);
    ASSERT_GE(offered.size(), wizards.size());
    EXPECT_EQ(std::vector<std::string>(offered.end() - 4, offered.end()), wizards);
}

TEST(XYTest, ZOF2RunsNoWizard)
{
    EditorFixture editor(std::make_unique<XYTestProduct>("ZOF2"));
    ZQ_View_XY* pad = openPad(editor, padScript);
    ASSERT_NE(pad, nullptr);
    const float before = editor.value("PCore", "MT11");
    testing::internal::CaptureStdout();
    pad->runWizard(ZQ_View_XY::firstWizard);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NO WIZARD SELECTED\n");
    EXPECT_EQ(editor.value("PCore", "MT11"), before);
}

TEST_F(XYWizardTest, AChosenWizardFillsThePadsMetaRowsLabelsThemAndClearsTheRest)
{
    useModules("VCF");
    ZQ_View_XY* pad = openPad(editor, wizardPadScript("PCore", "X_1"));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->getXYNumber(), 1);
    setTarget("MT15");
    setTarget("MT25");
    editor.chooseInNextMenu({"Filters"});
    testing::internal::CaptureStdout();
    editor.click(60, 60, 2);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(printed, "XY Setup: "), 8u);
    EXPECT_THAT(printed, HasSubstr("setting MT11 to "));
    EXPECT_THAT(printed, HasSubstr(" -> Cut\n"));

    for (int32_t link = 1; link <= 4; ++link)
    {
        SCOPED_TRACE(link);
        const std::string module = "VCF" + std::to_string(link);
        const auto key = [link](const char* prefix, int32_t row) { return prefix + std::to_string(row * 10 + link); };
        EXPECT_EQ(editor.value("PCore", key("MT", 1).c_str()), editor.getBridge().find(module.c_str(), "Res")->ParamID);
        EXPECT_EQ(editor.value("PCore", key("MT", 2).c_str()), editor.getBridge().find(module.c_str(), "Cut")->ParamID);
        // Res 0..100 at 20: +50 % and -100 % of the range, held inside it; Cut 0..127 at 64: +-50 %.
        EXPECT_FLOAT_EQ(editor.value("PCore", key("ML", 1).c_str()), 50);
        EXPECT_FLOAT_EQ(editor.value("PCore", key("MR", 1).c_str()), -20);
        EXPECT_FLOAT_EQ(editor.value("PCore", key("ML", 2).c_str()), 63);
        EXPECT_FLOAT_EQ(editor.value("PCore", key("MR", 2).c_str()), -63.5f);
    }
    EXPECT_EQ(editor.value("PCore", "MT15"), -1);
    EXPECT_EQ(editor.value("PCore", "MT25"), -1);
    EXPECT_EQ(text("XY1L"), "Filters");
    EXPECT_EQ(text("XY1T"), "Cutoff & Resonance");
    EXPECT_EQ(text("XY2L"), "");
}

TEST_F(XYWizardTest, APadWithoutANumberStopsAtTheFirstUsableRow)
{
    // VCF1 is out of use: its two rows are skipped before the range check stops the run.
    editor.getBridge().setModuleUsed("VCF2", true);
    // The scanner steps over "X_" without comparing it: a key needs no digit at its third place.
    ZQ_View_XY* pad = openPad(editor, wizardPadScript("VCF1", "Res"));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->getXYNumber(), -1);
    EXPECT_EQ(run(*pad, 1000), "XY Wizard: Module inactive: VCF1\nXY Wizard: Module inactive: VCF1\n"
                               "XY Wizard: Meta out of range...\n");
}

TEST_F(XYWizardTest, TheFourthPadUsesTheLastMetaRowsAndAFifthHasNone)
{
    useModules("ENV");
    ZQ_View_XY* pad = openPad(editor, wizardPadScript("PCore", "X_4"));
    ASSERT_NE(pad, nullptr);
    const std::string printed = run(*pad, 1002);
    EXPECT_THAT(printed, Not(HasSubstr("out of range")));
    EXPECT_EQ(editor.value("PCore", "MT71"), editor.getBridge().find("ENV1", "Dec")->ParamID);
    EXPECT_EQ(editor.value("PCore", "MT84"), editor.getBridge().find("ENV4", "Rel")->ParamID);
    EXPECT_EQ(text("XY4L"), "EnvSpeed");

    pad->connectParameterPort(ZQ_View_XY::portX, editor.getBridge().find("MXY", "X_5"));
    EXPECT_EQ(pad->getXYNumber(), 5);
    const float before = editor.value("PCore", "MT81");
    EXPECT_EQ(run(*pad, 1003), "XY Wizard: Meta out of range...\n");
    EXPECT_EQ(editor.value("PCore", "MT81"), before);
}

TEST_F(XYWizardTest, ModulesOutOfUseAreReportedOncePerRowAndNothingIsWritten)
{
    ZQ_View_XY* pad = openPad(editor, wizardPadScript("PCore", "X_1"));
    ASSERT_NE(pad, nullptr);
    setTarget("MT15");
    const std::string printed = run(*pad, 1001);
    EXPECT_EQ(count(printed, "XY Wizard: Module inactive: VCF"), 8u);
    EXPECT_EQ(printed.size(), 8 * std::strlen("XY Wizard: Module inactive: VCF1\n"));
    EXPECT_EQ(editor.value("PCore", "MT11"), -1);
    EXPECT_EQ(editor.value("PCore", "MT15"), kept()) << "no clearing";
    EXPECT_EQ(text("XY1L"), "");
}

TEST_F(XYWizardWithoutCutoffsTest, OnlyXTargetsAreWrittenWithoutLabelsOrClearing)
{
    useModules("VCF");
    ZQ_View_XY* pad = openPad(editor, wizardPadScript("PCore", "X_1"));
    ASSERT_NE(pad, nullptr);
    setTarget("MT15");
    const std::string printed = run(*pad, 1000);
    EXPECT_EQ(count(printed, "XY Wizard can't find parameter VCF"), 4u);
    EXPECT_THAT(printed, HasSubstr("XY Wizard can't find parameter VCF3:Cut\n"));
    EXPECT_EQ(editor.value("PCore", "MT14"), editor.getBridge().find("VCF4", "Res")->ParamID);
    EXPECT_EQ(editor.value("PCore", "MT21"), -1);
    EXPECT_EQ(editor.value("PCore", "MT15"), kept());
    EXPECT_EQ(text("XY1L"), "");
}
