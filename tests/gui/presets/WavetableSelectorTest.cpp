// The wavetable selector: its two lines, the menu and what its choices send, the steps of its listener
// ports with their undo step, the progress that re-reads the parameter, the large-tree menus, and the
// records from outside that it shows without looking them up.
#include "WavetableFixture.h"

#include "engine/ZQ_AudioObject.h"
#include "foundation/ZQ_Messages.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/CapturedLog.h"
#include "support/MenuInput.h"
#include "support/RecordingAddressOpener.h"
#include "support/VirtualKeys.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstring>

namespace
{
namespace fs = boost::filesystem;

// Alpha/X.wav, then Factory's A1.wav and A2.wav, its subfolder Sub's S1.wav and S2.wav, and User/U1.wav:
// the tree's order of files.
class WavetableSelectorTest : public WavetableFixture
{
  protected:
    void writeLibrary()
    {
        for (const char* file : {"Alpha/X.wav", "Factory/A1.wav", "Factory/A2.wav", "Factory/Sub/S1.wav",
                                 "Factory/Sub/S2.wav", "User/U1.wav"})
            writeFile(file);
    }
    // The selector on that file, as its owner reports it.
    void showFile(const std::string& relative) { receive(fileRecord(relative, 2)); }
    std::string sentText() { return engineRecord().getText(); }
    void setProgress(float progress)
    {
        ZQ_AudioObject* module = views.product->findModule("WT");
        ASSERT_NE(module, nullptr);
        *static_cast<float*>(module->getParameterPointer(1)) = progress;
        editor.tick();
    }
    // The engine's record changed without the control being told, as a loader does before it reports.
    void changeEngineRecordQuietly(const ZQ_WavetableFileRecord& record)
    {
        std::memcpy(const_cast<void*>(editor.data("WT", "File")), &record, sizeof record);
    }
    void typeFormula(const std::string& text)
    {
        chooseAt(upperHalf(), {"Enter Term"});
        ASSERT_EQ(editor.getViewMan().getTextInputTarget(), selector);
        editor.type(text);
        editor.key(vkReturn);
        editor.tick();
    }
    static std::vector<std::string> tail(const std::vector<std::string>& texts, size_t count)
    {
        return {texts.end() - std::ptrdiff_t(std::min(count, texts.size())), texts.end()};
    }
};

bool sameBytes(const ZQ_WavetableFileRecord& a, const ZQ_WavetableFileRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST_F(WavetableSelectorTest, TheLinesSayWhereTheWavetableComesFromAndNameIt)
{
    writeLibrary();
    open();
    struct Case
    {
        ZQ_WavetableFileRecord record;
        const char* info;
        const char* name;
    };
    const Case cases[] = {
        {fileRecord("sin(pi*2*phase)", 0, 3), "<formula>", "sin(pi*2*phase)..."},
        {fileRecord("0123456789abcdefghijKLMN", 0, 3), "<formula>", "0123456789abcdefghij..."},
        {fileRecord("", 0, 4), "Click here to", "Browse Wavetables"},
        {fileRecord("Factory/A1.wav", 6), "Embedded in Preset", "A1.wav"},
        {fileRecord("Factory/A1.wav", 0), "File Not Found", "A1.wav"},
        {fileRecord("Factory/A1.wav", 3), "Preset Diretcory", "A1.wav"},
        {fileRecord("Factory/Sub/S1.wav", 2), "Sub", "S1.wav"},
        {fileRecord("Factory/Gone.wav", 2), "<empty>", "Gone.wav"},
    };
    for (const Case& c : cases)
    {
        receive(c.record);
        selector->updateDisplayTexts();
        EXPECT_EQ(selector->getInfoLine(), c.info) << c.record.text;
        EXPECT_EQ(selector->getNameLine(), c.name) << c.record.text;
    }
}

TEST_F(WavetableSelectorTest, TheMenuHoldsTheTreeThenTheCommandsAndNoUnloadWhenNothingIsLoaded)
{
    writeLibrary();
    open();
    showFile("Factory/A2.wav");
    const std::vector<std::string> shown = menuAt(upperHalf());
    const std::vector<std::string> tree = {"Alpha", "X.wav",  "Factory", "A1.wav", "A2.wav",
                                           "Sub",   "S1.wav", "S2.wav",  "User",   "U1.wav"};
    ASSERT_GE(shown.size(), tree.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::ptrdiff_t(tree.size())), tree);
    EXPECT_EQ(tail(shown, 5), (std::vector<std::string>{"-", "Refresh Wavetables", "Show in Explorer",
                                                        "Unload Current", "Enter Term"}));
    const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
    {
        if (entries[i].text && std::string(entries[i].text).find(".wav") != std::string::npos)
        {
            EXPECT_EQ((entries[i].flags & ZQ_Menu::flagChecked) != 0,
                      std::string(entries[i].text) == "A2.wav")
                << entries[i].text;
        }
    }

    receive(fileRecord("", 0, 4));
    EXPECT_EQ(tail(menuAt(upperHalf()), 4),
              (std::vector<std::string>{"-", "Refresh Wavetables", "Show in Explorer", "Enter Term"}));
}

TEST_F(WavetableSelectorTest, AChosenFileIsSentAsItsRelativePathFromTheWavetablesFolder)
{
    writeLibrary();
    open();
    chooseAt(upperHalf(), {"Factory", "Sub", "S1.wav"});
    EXPECT_TRUE(sameBytes(engineRecord(), fileRecord("Factory/Sub/S1.wav", 2, 0)))
        << "the text, \"rDFS\" at 512, source 2, kind 0 and zeros";
    EXPECT_EQ(selector->getCurrentPath(), (wavetables / "Factory/Sub/S1.wav").string());

    chooseAt(upperHalf(), {"Unload Current"});
    EXPECT_TRUE(sameBytes(engineRecord(), fileRecord("", 0, 4)));
    EXPECT_EQ(selector->getCurrentPath(), wavetables.string()) << "the empty text below the folder";
}

TEST_F(WavetableSelectorTest, RefreshAndTheDatabaseMessageRebuildTheTree)
{
    writeLibrary();
    open();
    writeFile("Late/L1.wav");
    const fs::path late = wavetables / "Late/L1.wav";
    EXPECT_EQ(WaveTableTree::findByPath(WaveTableTree::sharedRoot(), late), nullptr);
    chooseAt(upperHalf(), {"Refresh Wavetables"});
    EXPECT_NE(WaveTableTree::findByPath(WaveTableTree::sharedRoot(), late), nullptr);

    writeFile("Later/L2.wav");
    selector->receiveMessage(nullptr, ZQ_Message_RedrawRequest, 0, nullptr);
    EXPECT_NE(WaveTableTree::findByPath(WaveTableTree::sharedRoot(), wavetables / "Later/L2.wav"), nullptr);
}

TEST_F(WavetableSelectorTest, ShowInExplorerRevealsTheCurrentFilesFolder)
{
    writeLibrary();
    open();
    showFile("Factory/Sub/S1.wav");
    RecordingAddressOpener opener;
    chooseAt(upperHalf(), {"Show in Explorer"});
    // Revealing a folder opens the folder that holds it.
    EXPECT_EQ(opener.opened, std::vector<std::string>{(wavetables / "Factory").string()});

    receive(fileRecord("sin(pi*2*phase)", 0, 3));
    chooseAt(upperHalf(), {"Show in Explorer"});
    EXPECT_EQ(opener.opened.size(), 1u) << "a formula names no file: nothing is revealed";
}

TEST_F(WavetableSelectorTest, EnterTermSendsTheTypedFormula)
{
    writeLibrary();
    open();
    typeFormula("saw(phase)");
    EXPECT_TRUE(sameBytes(engineRecord(), fileRecord("saw(phase)", 0, 3)));
    selector->updateDisplayTexts();
    EXPECT_EQ(selector->getInfoLine(), "<formula>");
    EXPECT_EQ(selector->getNameLine(), "saw(phase)...");
}

TEST_F(WavetableSelectorTest, OnlyAFormulaEnteredAndConfirmedIsSent)
{
    writeLibrary();
    open();
    showFile("Factory/A1.wav");
    const ZQ_WavetableFileRecord before = engineRecord();
    chooseAt(upperHalf(), {"Enter Term"});
    ASSERT_EQ(editor.getViewMan().getTextInputTarget(), selector);
    editor.type("saw(phase)");
    editor.key(vkEscape);
    editor.tick();
    EXPECT_EQ(editor.getViewMan().getTextInputTarget(), nullptr);
    EXPECT_TRUE(sameBytes(engineRecord(), before)) << "a cancelled input keeps the file";

    // Another text input of the control (its name in the edit menu) ends without a formula.
    selector->renameControl();
    ASSERT_EQ(editor.getViewMan().getTextInputTarget(), selector);
    editor.key(vkReturn);
    editor.tick();
    EXPECT_TRUE(sameBytes(engineRecord(), before));
}

TEST_F(WavetableSelectorTest, TheTableAndFolderStepsFollowTheTreeAndWrapAround)
{
    writeLibrary();
    open();
    struct Case
    {
        const char* from;
        int32_t button;
        const char* to;
    };
    const Case cases[] = {
        {"Factory/A1.wav", 3, "Factory/A2.wav"},
        {"User/U1.wav", 3, "Alpha/X.wav"},           // Next Table from the last file
        {"Alpha/X.wav", 2, "User/U1.wav"},           // Prev Table from the first
        {"Factory/A2.wav", 1, "Factory/Sub/S1.wav"}, // Next Folder: the subfolder follows the files
        {"Factory/Sub/S2.wav", 0, "Factory/A2.wav"}, // Prev Folder: the last file of the one before
        {"Factory/A1.wav", 0, "Alpha/X.wav"},
        {"User/U1.wav", 1, "Alpha/X.wav"},
    };
    for (const Case& c : cases)
    {
        showFile(c.from);
        pressButton(c.button);
        EXPECT_EQ(sentText(), c.to) << c.from << " with " << buttonNames[c.button];
        EXPECT_EQ(selector->getCurrentPath(), (wavetables / c.to).string());
    }
}

TEST_F(WavetableSelectorTest, WithoutAPathNextTableGoesToTheFirstFileOfFactory)
{
    writeLibrary();
    open(false);
    editor.tick(); // the draw reads the empty path as the Factory folder
    EXPECT_EQ(selector->getCurrentPath(), (wavetables / "Factory").string());
    pressButton(3);
    EXPECT_EQ(selector->getRecord().getText(), "Factory/A1.wav");
}

TEST_F(WavetableSelectorTest, APressWithoutFilesSendsNothing)
{
    writeFile("Empty/notes.txt");
    open();
    const ZQ_WavetableFileRecord before = engineRecord();
    for (int32_t button = 0; button < 4; ++button)
        pressButton(button);
    EXPECT_TRUE(sameBytes(engineRecord(), before));
}

TEST_F(WavetableSelectorTest, AStepRecordsItsUndoStepWithTheFilePortConnected)
{
    writeLibrary();
    open();
    ASSERT_EQ(editor.getViewMan().getUndoHistory(), nullptr);
    pressButton(3);
    EXPECT_EQ(sentText(), "Alpha/X.wav");
    EXPECT_NE(editor.getViewMan().getUndoHistory(), nullptr);
    editor.getViewMan().undo();
    EXPECT_EQ(sentText(), "") << "the step restores the record before it";
}

TEST_F(WavetableSelectorTest, AStepRecordsNoUndoStepWithoutTheFilePort)
{
    writeLibrary();
    open(false);
    pressButton(3);
    EXPECT_EQ(selector->getRecord().getText(), "Factory/A1.wav");
    EXPECT_EQ(editor.getViewMan().getUndoHistory(), nullptr);
    EXPECT_EQ(editor.getViewMan().getOpenUndoStep(), nullptr);
}

TEST_F(WavetableSelectorTest, OnlyAProgressOfExactlyOneReadsTheFileParameterAgain)
{
    writeLibrary();
    open();
    showFile("Factory/A1.wav");
    changeEngineRecordQuietly(fileRecord("Factory/A2.wav", 3));
    setProgress(0.999f);
    EXPECT_EQ(selector->getRecord().getText(), "Factory/A1.wav");
    setProgress(1.0f);
    EXPECT_EQ(selector->getRecord().getText(), "Factory/A2.wav");
    EXPECT_EQ(selector->getRecord().source, 3);
}

TEST_F(WavetableSelectorTest, MoreThan120FoldersMakeATreeLargeForTheRestOfTheProcess)
{
    const auto folder = [](int32_t i) { return "F" + std::to_string(1000 + i); };
    for (int32_t i = 0; i < 120; ++i)
        writeFile(folder(i) + "/f.wav");
    open();
    EXPECT_FALSE(WaveTableTree::isLargeTree()) << "120 folders";
    writeFile(folder(120) + "/f.wav");
    selector->buildWavetableTree(true);
    EXPECT_TRUE(WaveTableTree::isLargeTree()) << "121 folders";
    for (int32_t i = 2; i <= 120; ++i)
        fs::remove_all(wavetables / folder(i));
    selector->buildWavetableTree(true);
    EXPECT_EQ(WaveTableTree::sharedRoot()->getNumChildren(), 2);
    EXPECT_TRUE(WaveTableTree::isLargeTree()) << "a smaller tree later keeps the flag";
}

TEST_F(WavetableSelectorTest, ALargeTreeListsFoldersAboveAndTheBrowsedFoldersFilesBelow)
{
    for (int32_t i = 0; i < 121; ++i)
        writeFile("F" + std::to_string(1000 + i) + "/f" + std::to_string(i) + ".wav");
    writeFile("F1005/g.wav");
    open();
    ASSERT_TRUE(WaveTableTree::isLargeTree());
    showFile("F1005/g.wav");

    const std::vector<std::string> folders = menuAt(upperHalf());
    ASSERT_GE(folders.size(), 122u);
    EXPECT_EQ(folders[0], "Wavetables");
    EXPECT_EQ(folders[1], "F1000");
    EXPECT_EQ(folders[121], "F1120");
    EXPECT_EQ(std::count_if(folders.begin(), folders.end(),
                            [](const std::string& t) { return t.find(".wav") != std::string::npos; }),
              0);

    ASSERT_EQ(editor.getViewMan().getShownMenu(), nullptr);
    EXPECT_EQ(menuAt(lowerHalf()),
              (std::vector<std::string>{"f5.wav", "g.wav", "-", "Refresh Wavetables", "Show in Explorer",
                                        "Unload Current", "Enter Term"}))
        << "the current file's folder";

    chooseAt(upperHalf(), {"F1007"});
    EXPECT_TRUE(selector->isBrowsingFolder());
    EXPECT_EQ(selector->getBrowsedFolderName(), "F1007");
    EXPECT_EQ(sentText(), "F1005/g.wav") << "a folder is only browsed";
    EXPECT_EQ(menuAt(lowerHalf())[0], "f7.wav");
    chooseAt(lowerHalf(), {"f7.wav"});
    EXPECT_FALSE(selector->isBrowsingFolder());
    EXPECT_EQ(sentText(), "F1007/f7.wav");
}

TEST_F(WavetableSelectorTest, AFormulaLongerThanTheFieldLeavesTheTagWhole)
{
    writeLibrary();
    open();
    typeFormula(std::string(600, 'a'));
    const ZQ_WavetableFileRecord sent = engineRecord();
    EXPECT_EQ(sent.tag, ZQ_WavetableFileRecord::tagValue);
    EXPECT_EQ(sent.kind, 3);
    EXPECT_EQ(sent.getText(), std::string(511, 'a'));

    // Two-byte characters are kept whole: two of them after 509 bytes, from the end of the last formula.
    chooseAt(upperHalf(), {"Enter Term"});
    for (const uint32_t key : {vkEnd, vkBackspace, vkBackspace})
        editor.key(key);
    editor.type("\xC3\xA9\xC3\xA9");
    editor.key(vkReturn);
    editor.tick();
    EXPECT_EQ(engineRecord().tag, ZQ_WavetableFileRecord::tagValue);
    EXPECT_EQ(engineRecord().getText(), std::string(509, 'a') + "\xC3\xA9");
}

TEST_F(WavetableSelectorTest, RecordsNamingNoFileBelowTheFolderShowFileNotFoundAndRevealNothing)
{
    writeLibrary();
    open();
    ZQ_WavetableFileRecord unterminated = fileRecord("", 2);
    std::memset(unterminated.text, 'a', sizeof unterminated.text);
    const ZQ_WavetableFileRecord records[] = {fileRecord("../../etc/passwd", 2), fileRecord("/etc/passwd", 2),
                                              fileRecord("Factory/../../x.wav", 2), unterminated};
    RecordingAddressOpener opener;
    for (const ZQ_WavetableFileRecord& record : records)
    {
        receive(record);
        selector->updateDisplayTexts();
        EXPECT_EQ(selector->getInfoLine(), "File Not Found") << record.getText();
        EXPECT_EQ(selector->getCurrentPath(), "") << record.getText();
        EXPECT_LE(selector->getNameLine().size(), ZQ_View_WavetableSelector::lineLimit);
        chooseAt(upperHalf(), {"Show in Explorer"});
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(WavetableSelectorTest, LongNamesAreCutBetweenCharacters)
{
    std::string name;
    for (int32_t i = 0; i < 120; ++i)
        name += "\xC3\xA9"; // 240 bytes
    writeFile("Factory/" + name + ".wav");
    open();
    showFile("Factory/" + name + ".wav");
    selector->updateDisplayTexts();
    EXPECT_EQ(selector->getNameLine(), name.substr(0, 126));
}

TEST_F(WavetableSelectorTest, AFileWhosePathDoesNotFitTheRecordIsNotTaken)
{
    const std::string deep(200, 'd');
    const std::string tooLong = "Factory/" + deep + "/" + deep + "/" + deep + "/x.wav";
    ASSERT_GT(tooLong.size(), 511u);
    writeFile("Factory/A1.wav");
    writeFile(tooLong);
    open();
    showFile("Factory/A1.wav");
    const ZQ_WavetableFileRecord before = engineRecord();
    startLogCapture();
    pressButton(3);
    EXPECT_NE(capturedLog().find("path too long for the record"), std::string::npos);
    EXPECT_TRUE(sameBytes(engineRecord(), before));
    EXPECT_EQ(selector->getCurrentPath(), (wavetables / "Factory/A1.wav").string())
        << "the lines name the file the record holds";
}

TEST_F(WavetableSelectorTest, AChoiceFromAMenuWhoseTreeWasRebuiltMeanwhileIsIgnored)
{
    writeFile("A.wav");
    writeFile("B.wav");
    open();
    const ZQ_WavetableFileRecord before = engineRecord();
    // The editor's timer runs while the menu is open; the database's message rebuilds the tree then.
    editor.advanceClock(1000);
    editor.click(upperHalf().x, upperHalf().y);
    ASSERT_NE(editor.shownMenu(), nullptr);
    selector->receiveMessage(nullptr, ZQ_Message_RedrawRequest, 0, nullptr);
    editor.chooseInNextMenu({"B.wav"});
    editor.tick();
    EXPECT_TRUE(sameBytes(engineRecord(), before));
    chooseAt(upperHalf(), {"B.wav"});
    EXPECT_EQ(sentText(), "B.wav") << "the next menu is on the new tree";
}
