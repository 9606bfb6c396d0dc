// The module buttons of the preset saver on the views test product (tests/data/gui/module-savers.txt):
// saving, copying and pasting a module's settings across editors, the drop of a module preset, the
// client pane and the browser panes they switch, the format entries by value, and a tuning name of a
// module without a tuning table.
#include "SaverFixture.h"

#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/agg/ZQ_TextEntryField.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "platform/ZQ_Clock.h"
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"
#include "support/RecordingAddressOpener.h"
#include "support/ViewsTestProduct.h"

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = boost::filesystem;

std::string moduleSaversScript()
{
    std::ifstream file(std::string(ZQ_TEST_DATA_DIR) + "/gui/module-savers.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Another editor of the same process on the same script.
struct SecondEditor
{
    SecondEditor()
    {
        editor.writeScript(moduleSaversScript());
        editor.open(600, 400);
    }
    ~SecondEditor() { editor.close(); }
    EditorFixture editor{std::make_unique<ViewsTestProduct>()};
};

class ModuleSaverTest : public SaverFixture
{
  protected:
    ModuleSaverTest() : SaverFixture(std::make_unique<ViewsTestProduct>()) {}
    void SetUp() override
    {
        SaverFixture::SetUp();
        startLogCapture();
        openEditor(moduleSaversScript());
        openLog = capturedLog();
        modules = library / "Modules/Kinds";
    }
    ModulePresetList* list(const char* name)
    {
        return dynamic_cast<ModulePresetList*>(editor.getBridge().findPresetList(name));
    }
    // A preset of module "Kinds" with that "Amt", as the module's presets are saved.
    void writeKindsPreset(const fs::path& file, float amount)
    {
        const float kept = editor.value("Kinds", "Amt");
        editor.setValue("Kinds", "Amt", amount);
        const std::vector<uint8_t> state = editor.getBridge().getStateInfo("Kinds");
        editor.setValue("Kinds", "Amt", kept);
        fs::create_directories(file.parent_path());
        std::ofstream(file.native(), std::ios::binary).write(reinterpret_cast<const char*>(state.data()),
                                                            std::streamsize(state.size()));
    }
    std::string dialogName()
    {
        return editor.getViewMan().getDialog()->getField(ZQ_AGG_Dialog::itemText)->getText();
    }

    std::string openLog;
    fs::path modules;
};
} // namespace

TEST_F(ModuleSaverTest, TheModuleButtonSavesItsModulesSettingsUnderItsName)
{
    ZQ_View_PresetSaver* kinds = saver("KindsSaver");
    EXPECT_EQ(kinds->getListName(), "Kinds");
    EXPECT_EQ(kinds->getPresetKind(), ZQ_View_PresetSaver::kindModule);
    ASSERT_NE(list("Kinds"), nullptr);
    EXPECT_EQ(list("Kinds")->getKind(), PresetListModule);

    const std::map<std::string, uint32_t> shown = menuOf("KindsSaver");
    for (const char* entry : {"Copy", "Paste", "Save Kinds Settings", "Show in Explorer"})
        EXPECT_EQ(shown.count(entry), 1u) << entry;
    EXPECT_EQ(shown.count("Lock"), 0u) << "no lockable parameter";

    editor.setValue("Kinds", "Amt", 0.8f);
    choose("KindsSaver", "Save Kinds Settings");
    ASSERT_NE(editor.getViewMan().getDialog(), nullptr);
    EXPECT_EQ(dialogName(), list("Kinds")->makeSaveName(""));
    editor.type("Bright");
    editor.key(returnKey);
    EXPECT_TRUE(fs::exists(modules / "Bright.qmp"));
    EXPECT_EQ(text("Sav", "Kinds"), "Bright");
    EXPECT_EQ(kinds->getShownName(), "Bright");

    // The saved preset is listed, and loads from the menu.
    editor.setValue("Kinds", "Amt", 0.1f);
    EXPECT_EQ(menuOf("KindsSaver").count("Bright"), 1u);
    ZQ_ViewMan& viewMan = editor.getViewMan();
    viewMan.commitUndoStep();
    const int32_t steps = ZQ_UndoObject::chainLength(viewMan.getUndoHistory());
    choose("KindsSaver", "Bright");
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.8f);
    // One step, which one undo takes back whole.
    EXPECT_EQ(viewMan.getOpenUndoStep(), nullptr);
    EXPECT_EQ(ZQ_UndoObject::chainLength(viewMan.getUndoHistory()), steps + 1);
    viewMan.undo();
    editor.tick();
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.1f);
    viewMan.redo();
    editor.tick();
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.8f);

    RecordingAddressOpener opener;
    choose("KindsSaver", "Show in Explorer");
    EXPECT_EQ(opener.opened, std::vector<std::string>{modules.string()});
}

TEST_F(ModuleSaverTest, CopiedSettingsPasteIntoTheSameModuleOfAnotherEditorOnly)
{
    editor.setValue("Kinds", "Amt", 0.8f);
    saver("KindsSaver")->setNameParameter("Bright");
    choose("KindsSaver", "Copy");
    {
        // Its menus would wait on its own window system: the saver is called as its "Paste" calls it.
        SecondEditor second;
        EditorFixture& other = second.editor;
        other.setValue("ZOF2", "Wet", 40.0f);
        auto* otherKinds = dynamic_cast<ZQ_View_PresetSaver*>(other.findControl("KindsSaver"));
        ASSERT_NE(otherKinds, nullptr);
        ASSERT_TRUE(otherKinds->canPaste());
        otherKinds->paste();
        other.tick();
        EXPECT_FLOAT_EQ(other.value("Kinds", "Amt"), 0.8f);
        EXPECT_STREQ(static_cast<const char*>(other.data("Sav", "Kinds")), "Bright");
        EXPECT_FLOAT_EQ(other.value("ZOF2", "Wet"), 40.0f) << "the module's state alone";
        other.getViewMan().commitUndoStep();
        other.getViewMan().undo();
        other.tick();
        EXPECT_FLOAT_EQ(other.value("Kinds", "Amt"), 0.5f);
    }
    // The second editor's end set the clock going again.
    ZQ_Clock::setManualTime(int64_t(2000) * 1000000000);

    // A clip of the tunings is of another preset domain.
    choose("TuneSaver", "Copy");
    EXPECT_FALSE(saver("KindsSaver")->canPaste());
    const std::map<std::string, uint32_t> shown = menuOf("KindsSaver");
    ASSERT_EQ(shown.count("Paste"), 1u);
    EXPECT_FALSE(enabled(shown.at("Paste")));
}

TEST_F(ModuleSaverTest, ADroppedModulePresetLoadsAndItsNameIsCutBetweenCharacters)
{
    // The name parameter holds 16 bytes: 15 and the terminator.
    const struct
    {
        const char* stem;
        const char* kept;
    } cases[] = {
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},
        {"abcdefghijklmn\xc3\xbc-rest", "abcdefghijklmn"},
        {"Short", "Short"},
    };
    float amount = 0.1f;
    for (const auto& c : cases)
    {
        const fs::path file = tmp / "drops" / (std::string(c.stem) + ".qmp");
        writeKindsPreset(file, amount);
        EXPECT_EQ(feedbackOver("KindsSaver", dragOf({file}, ZQ_Clipboard::kTypeModulePreset, "Kinds")),
                  "Load Kinds Preset " + std::string(c.stem));
        ASSERT_TRUE(saver("KindsSaver")->drop(dragOf({file}, ZQ_Clipboard::kTypeModulePreset, "Kinds")));
        editor.tick();
        EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), amount) << c.stem;
        EXPECT_EQ(text("Sav", "Kinds"), c.kept) << "dropped: " << c.stem;
        saver("KindsSaver")->setNameParameter(c.stem);
        EXPECT_EQ(text("Sav", "Kinds"), c.kept) << "set: " << c.stem;
        amount += 0.2f;
    }
    const fs::path file = tmp / "drops/Short.qmp";
    EXPECT_EQ(feedbackOver("KindsSaver", dragOf({file}, ZQ_Clipboard::kTypeModulePreset, "Other")), "Not Allowed")
        << "a preset of another module";
    EXPECT_EQ(feedbackOver("KindsSaver", dragOf({file, file}, ZQ_Clipboard::kTypeModulePreset, "Kinds")),
              "Not Allowed");
}

TEST_F(ModuleSaverTest, TheClientPaneOpensWithTheBrowserPanesOfTheModuleClicked)
{
    ZQ_ViewControl* pane = editor.findControl("ModulePane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(saver("KindsSaver")->getClientPane(), pane) << "read from the script";
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    saver("KindsSaver")->outputProperties(file);
    std::rewind(file);
    std::string written;
    for (int c; (c = std::fgetc(file)) != EOF;)
        written += char(c);
    std::fclose(file);
    EXPECT_NE(written.find("\nPROPERTY control='KindsSaver' name='clientpane' id='1' value='ModulePane'"),
              std::string::npos);
    EXPECT_EQ(saver("FormatSaver")->getClientPane(), nullptr);
    // The edit menu's "Attach Pane" lists the panes; the one chosen becomes the client pane.
    ZQ_View_PresetSaver* format = saver("FormatSaver");
    EXPECT_EQ(entriesOfMenu([&] { format->buildEditMenu({}, true); }).count("ModulePane"), 1u);
    editor.chooseInNextMenu({"Attach Pane", "ModulePane"});
    startLogCapture();
    format->buildEditMenu({}, true);
    editor.tick();
    const std::string log = capturedLog();
    EXPECT_EQ(format->getClientPane(), pane);
    EXPECT_NE(log.find("done adding clientPane to " + std::string(format->getName())), std::string::npos);

    auto* folders = dynamic_cast<ZQ_View_PresetManager*>(editor.findControl("_PresetFolders"));
    auto* presetsView = dynamic_cast<ZQ_View_PresetSelector*>(editor.findControl("_ModulePresets"));
    ZQ_ViewControl* label = editor.findControl("_PresetType");
    ASSERT_TRUE(folders && presetsView && label);
    pane->setVisible(false, ZQ_ViewControl::allLayers, false);

    const auto expectSwitchedTo = [&](const char* domain, ZQ_View_PresetSaver* owner)
    {
        EXPECT_EQ(folders->getDomainName(), domain);
        EXPECT_EQ(folders->getPresetList(), list(domain));
        EXPECT_EQ(presetsView->getDomainName(), domain);
        EXPECT_EQ(presetsView->getPresetList(), list(domain));
        EXPECT_EQ(presetsView->getLinkedSaver(), owner);
        EXPECT_STREQ(label->getText(), domain);
    };
    click("KindsSaver");
    EXPECT_TRUE(pane->isVisible());
    expectSwitchedTo("Kinds", saver("KindsSaver"));
    click("KindsSaver");
    EXPECT_FALSE(pane->isVisible()) << "the second click on the same saver closes it";
    click("KindsSaver");
    EXPECT_TRUE(pane->isVisible());
    click("TuneSaver");
    EXPECT_TRUE(pane->isVisible()) << "another saver keeps it open";
    expectSwitchedTo("Tuning", saver("TuneSaver"));

    // A preset loaded in the module presets reaches its saver's name parameter.
    writeKindsPreset(modules / "Warm.qmp", 0.3f);
    click("KindsSaver");
    list("Kinds")->reloadCurrentFolder(true);
    editor.tick();
    ASSERT_EQ(list("Kinds")->getItems().size(), 1u);
    editor.getViewMan().repaintAll();
    const ZQ_Rect& r = presetsView->getBounds();
    editor.advanceClock(1000);
    editor.click(r.x + 40, r.y + 8);
    EXPECT_EQ(text("Sav", "Kinds"), "Warm");
}

TEST_F(ModuleSaverTest, FormatEntriesSetTheirOwnValuesPastSkippedFormats)
{
    const std::map<std::string, uint32_t> shown = menuOf("FormatSaver");
    for (const char* entry : {"native", "qmp", "qmp extended"})
        EXPECT_EQ(shown.count(entry), 1u) << entry;
    EXPECT_EQ(shown.count("nksf") + shown.count("nksfx"), 0u);
    const struct
    {
        const char* entry;
        float value;
    } cases[] = {{"qmp", 3.0f}, {"qmp extended", 4.0f}};
    for (const auto& c : cases)
    {
        choose("FormatSaver", c.entry);
        EXPECT_EQ(editor.value("Sav", "Fmt"), c.value) << c.entry;
        EXPECT_EQ(editor.getBridge().getPatchFormat(), int32_t(c.value)) << c.entry;
        EXPECT_TRUE(checked(menuOf("FormatSaver").at(c.entry))) << c.entry;
    }
}

TEST_F(ModuleSaverTest, ATuningNameOfAModuleWithoutTuningTableLocksNothing)
{
    EXPECT_NE(openLog.find("NO TUNINGTBALE FOUND - Sav"), std::string::npos);
    ZQ_View_PresetSaver* loose = saver("LooseTuneSaver");
    EXPECT_EQ(loose->getPresetKind(), ZQ_View_PresetSaver::kindTuning);
    EXPECT_EQ(loose->getParamInfo(ZQ_View_PresetSaver::portLockable), nullptr);
    EXPECT_EQ(menuOf("LooseTuneSaver").count("Lock"), 0u);
    EXPECT_NE(saver("TuneSaver")->getParamInfo(ZQ_View_PresetSaver::portLockable), nullptr);
}
