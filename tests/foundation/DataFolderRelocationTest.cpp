#include "TestFolder.h"
#include "foundation/ZQ_DataFolder.h"
#include "foundation/ZQ_DataFolderRelocation.h"
#include "platform/ZQ_Registry.h"
#include "platform/ZQ_ScriptedDialogs.h"

namespace fs = boost::filesystem;
using ZQ_Dialog::Answer;
using ZQ_Dialog::Buttons;
using ZQ_Platform::RegistryRoot;

class DataFolderRelocationTest : public TestFolder
{
  protected:
    ZQ_Dialog::ScriptedDialogs dialogs;
    const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};

    // The chain of boxes run to its end, as the editor's timer answers them; whether it found the folder
    // (none: it never ended).
    std::optional<bool> relocate()
    {
        std::optional<bool> found;
        ZQ_FilesystemSupport::relocateDataFolder(names, [&](bool done) { found = done; });
        EXPECT_FALSE(found) << "answered inside the call";
        ZQ_Dialog::ScriptedDialogs::settle();
        return found;
    }

    static std::optional<std::string> dataPath()
    {
        return ZQ_Platform::readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "DataPath");
    }
};

TEST_F(DataFolderRelocationTest, NoToTheFirstQuestionEndsTheChain)
{
    dialogs.answer(Answer::No);
    EXPECT_EQ(relocate(), false);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "ZOF2.data missing");
    EXPECT_EQ(dialogs.boxes[0].text,
              "Couldn't find ZOF2.data. Do you want to manually search for the folder?");
    EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(dialogs.pickers.empty());
}

TEST_F(DataFolderRelocationTest, PickingTheParentOfTheDataFolderRecordsIt)
{
    const fs::path data = makeDataFolder(tmp / "moved");
    dialogs.answer(Answer::Yes);
    dialogs.pick((tmp / "moved").native());

    EXPECT_EQ(relocate(), true);
    ASSERT_EQ(dialogs.pickers.size(), 1u);
    EXPECT_EQ(dialogs.pickers[0].title, "Select ZOF2.data");
    EXPECT_EQ(dialogs.pickers[0].start, lib.native());
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].caption, "Success");
    EXPECT_EQ(dialogs.boxes[1].text,
              "Successfully updated the path of ZOF2.data to " + data.string() +
                  ". You might need to reload ZOF2 or reopen the DAW project in order for "
                  "the change to take effect.");
    EXPECT_EQ(dataPath(), data.string());
    EXPECT_EQ(ZQ_FilesystemSupport::findDataFolder("ZOF2"), data);
}

TEST_F(DataFolderRelocationTest, AnInvalidChoiceAsksAgainFromThere)
{
    fs::create_directories(tmp / "wrong" / "ZOF2.data"); // no entry "Data"
    const fs::path data = makeDataFolder(tmp / "right");
    dialogs.answer(Answer::Yes);
    dialogs.pick((tmp / "wrong").native());
    dialogs.answer(Answer::Yes);
    dialogs.pick(data.native());

    EXPECT_EQ(relocate(), true);
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[1].caption, "ZOF2 Error");
    EXPECT_EQ(dialogs.boxes[1].text, "Path " + (tmp / "wrong").string() +
                                         " isn't a valid path. It doesn't contain ZOF2.data. Do you want to "
                                         "select a different path?");
    ASSERT_EQ(dialogs.pickers.size(), 2u);
    EXPECT_EQ(dialogs.pickers[1].start, (tmp / "wrong").native());
    EXPECT_EQ(dataPath(), data.string());
}

TEST_F(DataFolderRelocationTest, CancelOrNoEndsWithoutWriting)
{
    dialogs.answer(Answer::Yes); // picker cancelled
    EXPECT_EQ(relocate(), false);

    fs::create_directories(tmp / "empty");
    dialogs.answer(Answer::Yes);
    dialogs.pick((tmp / "empty").native());
    dialogs.answer(Answer::No);
    EXPECT_EQ(relocate(), false);
    EXPECT_FALSE(dataPath());
}

TEST_F(DataFolderRelocationTest, AFailedWriteIsReported)
{
    const fs::path data = makeDataFolder(tmp / "moved");
    // A file where the store's folder belongs makes every write fail.
    touch(tmp / "home" / ".config" / "zq-registry");
    dialogs.answer(Answer::Yes);
    dialogs.pick(data.native());

    EXPECT_EQ(relocate(), false);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].caption, "ZOF2 Error");
    EXPECT_EQ(dialogs.boxes[1].text,
              "Path " + data.string() +
                  " seems to be valid but could not be set. Reinstall or check out the FAQ "
                  "section on " +
                  ZQ_FilesystemSupport::supportPageAddress + " to solve this issue.");
    EXPECT_EQ(dialogs.boxes[1].icon, ZQ_Dialog::Icon::Error);
}

TEST_F(DataFolderRelocationTest, LongRegistryValuesAreReadWhole)
{
    const std::string value(3000, 'v');
    ASSERT_TRUE(
        ZQ_Platform::writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\X", "Long", value));
    EXPECT_EQ(
        ZQ_FilesystemSupport::readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\X", "Long"),
        value);
    ASSERT_TRUE(ZQ_Platform::writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\X", "Nul",
                                                 std::string("a\0b\0", 4)));
    EXPECT_EQ(ZQ_FilesystemSupport::readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\X", "Nul"),
              "ab");
}
