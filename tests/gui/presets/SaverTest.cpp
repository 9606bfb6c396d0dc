// The preset savers of ZOF2 on the "Savers" layer of the preset views' script: the save button's format
// menu and tag pane, its save dialog and Alt saves, the tuning button's menu, and one-file drops.
#include "SaverFixture.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/agg/ZQ_TextEntryField.h"
#include "gui/core/ZQ_View_Pane.h"
#include "support/MenuInput.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <sstream>

namespace
{
namespace fs = boost::filesystem;

class SaverTest : public SaverFixture
{
  protected:
    void SetUp() override
    {
        SaverFixture::SetUp();
        // Every note a quarter tone up, and every note as it is.
        std::string quarter = "[Tuning]\n", equal = "[Tuning]\n";
        for (int note = 0; note < 128; ++note)
        {
            quarter += "note " + std::to_string(note) + "=" + std::to_string(100 * note + 50) + "\n";
            equal += "note " + std::to_string(note) + "=" + std::to_string(100 * note) + "\n";
        }
        fs::create_directories(library / "Tunefiles");
        std::ofstream((library / "Tunefiles/Quarter.tun").native()) << quarter;
        std::ofstream((library / "Tunefiles/Equal.tun").native()) << equal;
        editor.writeImage("saverIcon.png", 60, 16, 0xFF4A7A50u);
        openEditor();
        showLayer("Savers");
    }
    void showLayer(const char* name)
    {
        ZQ_ViewControl* main = editor.findControl("Main");
        ASSERT_NE(main, nullptr);
        for (int32_t layer = 0; layer < main->getNumLayers(); ++layer)
            if (const char* shown = main->getLayerName(layer); shown && std::string(shown) == name)
                main->selectLayer(layer);
        editor.tick();
    }
    ZQ_AGG_Dialog* dialog() { return editor.getViewMan().getDialog(); }
    std::string dialogName() { return dialog()->getField(ZQ_AGG_Dialog::itemText)->getText(); }
    void loadBankA(int number)
    {
        showFolder("Bank A");
        presets().loadPresetFile(bankA(number));
        editor.tick();
    }
    static std::string fileText(const fs::path& file)
    {
        std::ifstream stream(file.native(), std::ios::binary);
        std::stringstream content;
        content << stream.rdbuf();
        return content.str();
    }
    // The tuning table's pitch of a note.
    float pitch(int note) { return static_cast<const float*>(editor.data("Midi", "MTunT"))[note]; }
};
} // namespace

TEST_F(SaverTest, TheSaveButtonsMenuOffersTheFormatsByValueAndTheTagPane)
{
    EXPECT_EQ(menuOf("SaveButton").count("Tag this Patch"), 0u) << "no tag pane";
    auto* tags = new ZQ_View_Pane(&editor.getViewMan(), {300, 20, 100, 60});
    tags->setName("TagPane");
    editor.getViewMan().getRootControl()->addChildControl(tags);
    tags->setVisible(true, ZQ_ViewControl::allLayers, false);

    std::map<std::string, uint32_t> shown = menuOf("SaveButton");
    ASSERT_EQ(shown.count("native"), 1u);
    EXPECT_FALSE(enabled(shown.at("native"))) << "the native files are the qmp files";
    EXPECT_TRUE(checked(shown.at("qmp")));
    EXPECT_TRUE(enabled(shown.at("qmp extended")));
    EXPECT_FALSE(checked(shown.at("qmp extended")));
    EXPECT_EQ(shown.count("nksf") + shown.count("nksfx"), 0u);
    EXPECT_EQ(shown.count("Copy current settings to clipboard"), 0u) << "another product's entry";
    EXPECT_EQ(shown.count("Close Tags"), 1u) << "the tag pane is open";

    choose("SaveButton", "qmp extended");
    EXPECT_EQ(editor.value("PCore", "PForm"), 2.0f);
    EXPECT_EQ(editor.getBridge().getPatchFormat(), 2);
    EXPECT_TRUE(checked(menuOf("SaveButton").at("qmp extended")));

    choose("SaveButton", "Close Tags");
    EXPECT_FALSE(tags->isVisible());
    shown = menuOf("SaveButton");
    ASSERT_EQ(shown.count("Tag this Patch"), 1u);
    EXPECT_TRUE(enabled(shown.at("Tag this Patch"))) << "the database is ready";
    choose("SaveButton", "Tag this Patch");
    EXPECT_TRUE(tags->isVisible());
}

TEST_F(SaverTest, OnABridgeWithoutTheFormatParameterARightClickOpensTheSaveDialog)
{
    editor.getBridge().hidden = {"PCore:PForm"};
    click("SaveButton", modifierSecondary);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getNumber(), 9);
}

TEST_F(SaverTest, AClickProposesTheListsSaveNameAndTheDialogSavesIntoTheSaveFolder)
{
    loadBankA(3);
    presets().option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).set(false);
    presets().option(PresetBrowserOptions::GenerationalSave).set(true);
    click("SaveButton");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogName(), presets().makeSaveName("A03"));
    EXPECT_EQ(dialogName(), "A03 2") << "the next free numbered name";
    editor.type("Fresh");
    editor.key(returnKey);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(fs::exists(local / "Bank A/Fresh.qmp"));

    presets().option(PresetBrowserOptions::GenerationalSave).set(false);
    presets().option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).set(true);
    click("SaveButton");
    ASSERT_NE(dialog(), nullptr);
    editor.type("Kept");
    editor.key(returnKey);
    EXPECT_TRUE(fs::exists(user / "Kept.qmp"));
    EXPECT_FALSE(fs::exists(local / "Bank A/Kept.qmp"));
}

TEST_F(SaverTest, AnAltClickSavesOverTheCurrentPresetAndCtrlOrShiftStepOn)
{
    ASSERT_TRUE(presets().option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).get()) << "new presets go to User";
    loadBankA(5);
    const std::string before = fileText(bankA(5));
    editor.setValue("ZOF2", "Wet", 33.0f);
    click("SaveButton", modifierAlt);
    EXPECT_NE(fileText(bankA(5)), before);
    EXPECT_NE(fileText(bankA(5)).find("\nWet=33"), std::string::npos);
    EXPECT_EQ(dialog(), nullptr) << "no dialog and no question";
    EXPECT_EQ(presets().getCurrentPresetName(), std::string("A05"));

    click("SaveButton", modifierAlt | modifierControl);
    EXPECT_EQ(presets().getCurrentPresetName(), std::string("A04"));
    click("SaveButton", modifierAlt | modifierShift);
    EXPECT_EQ(presets().getCurrentPresetName(), std::string("A05"));
}

TEST_F(SaverTest, TheTuningButtonListsTheFoldersTuningsAndLocksTheTable)
{
    ZQ_View_PresetSaver* tuning = saver("TuningSaver");
    EXPECT_EQ(tuning->getListName(), "Tuning");
    EXPECT_EQ(tuning->getPresetKind(), ZQ_View_PresetSaver::kindTuning);
    const ZQ_ParameterInfo* table = tuning->getParamInfo(ZQ_View_PresetSaver::portLockable);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->key, "MTunT");

    const std::map<std::string, uint32_t> shown = menuOf("TuningSaver");
    for (const char* entry : {"Copy", "Paste", "Show in Explorer", "Equal", "Quarter", "Lock"})
        EXPECT_EQ(shown.count(entry), 1u) << entry;
    for (const auto& [entry, flags] : shown)
        EXPECT_NE(entry.rfind("Save ", 0), 0u) << "a tuning is not saved here: " << entry;

    const std::string name = text("Midi", "MTunN");
    choose("TuningSaver", "Quarter");
    EXPECT_FLOAT_EQ(pitch(60), 60.5f);
    EXPECT_EQ(text("Midi", "MTunN"), "Quarter");
    EXPECT_EQ(tuning->getShownName(), "Quarter");
    ASSERT_NE(editor.getViewMan().getUndoHistory(), nullptr);
    editor.getViewMan().undo();
    editor.tick();
    EXPECT_FLOAT_EQ(pitch(60), 60.0f);
    EXPECT_EQ(text("Midi", "MTunN"), name);
}

TEST_F(SaverTest, OnePresetFileDroppedOnTheSaveButtonIsLoaded)
{
    const fs::path tune = library / "Tunefiles/Quarter.tun";
    const struct
    {
        const char* saver;
        std::vector<fs::path> files;
        int32_t type;
        const char* shown;
    } cases[] = {
        {"SaveButton", {bankA(7)}, ZQ_Clipboard::kTypePluginPreset, "Load Preset A07"},
        {"SaveButton", {bankA(7), bankA(8)}, ZQ_Clipboard::kTypePluginPreset, "Not Allowed"},
        {"SaveButton", {tune}, ZQ_Clipboard::kTypeTuningFile, "Not Allowed"},
        {"TuningSaver", {tune}, ZQ_Clipboard::kTypeTuningFile, "Load Tune File Quarter"},
        {"TuningSaver", {bankA(7)}, ZQ_Clipboard::kTypePluginPreset, "Not Allowed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(feedbackOver(c.saver, dragOf(c.files, c.type)), c.shown) << c.saver << " " << c.files.size();

    ZQ_DragDrop::Session& session = dragOf({bankA(7)}, ZQ_Clipboard::kTypePluginPreset);
    ASSERT_TRUE(saver("SaveButton")->drop(session));
    editor.tick();
    EXPECT_EQ(presets().getCurrentPresetName(), std::string("A07"));
    EXPECT_EQ(editor.value("ZOF2", "Wet"), 7.0f);
    EXPECT_FALSE(saver("SaveButton")->drop(dragOf({tune}, ZQ_Clipboard::kTypeTuningFile)));

    ASSERT_TRUE(saver("TuningSaver")->drop(dragOf({tune}, ZQ_Clipboard::kTypeTuningFile)));
    EXPECT_FLOAT_EQ(pitch(60), 60.5f);
    EXPECT_EQ(text("Midi", "MTunN"), "Quarter");
}

namespace
{
class SaverPictureTest : public SaverTest, public testing::WithParamInterface<int>
{
};
} // namespace

TEST_P(SaverPictureTest, TheSaveButtonWithItsGraphicAndTheTuningButtonWithItsTuning)
{
    choose("TuningSaver", "Quarter");
    editor.getViewMan().setGUIScale(float(GetParam()));
    editor.tick();
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("preset-savers-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, SaverPictureTest, testing::Values(1, 2));
