#include "PlatformTestFolder.h"
#include "platform/ZQ_Dialog.h"

#include <sys/stat.h>

// The dialog programs are stand-ins of ours first on PATH: they record their arguments one a line,
// print the prepared output and end with the prepared exit status.
class DialogTest : public PlatformTestFolder
{
  protected:
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::filesystem::path savedFolder = std::filesystem::current_path();

    void SetUp() override
    {
        PlatformTestFolder::SetUp();
        std::filesystem::create_directories(tmp / "bin");
        setenv("PATH", (tmp / "bin").c_str(), 1);
        std::filesystem::current_path(tmp);
    }
    void TearDown() override
    {
        std::filesystem::current_path(savedFolder);
        setenv("PATH", savedPath.c_str(), 1);
        PlatformTestFolder::TearDown();
    }
    void fakeProgram(const std::string& name, int status, const std::string& output = "")
    {
        const auto script = tmp / "bin" / name;
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (tmp / "args").string() << "\"\nprintf '%s' '" << output << "'\nexit "
                              << status << "\n";
        ::chmod(script.c_str(), 0755);
    }
    std::string arguments() { return read(tmp / "args"); }
};

TEST_F(DialogTest, ThreeOptionsLabelTheButtonsAndEachExitGivesItsOption)
{
    const std::vector<std::string> options{"Replace", "Skip", "Cancel"};
    struct Case
    {
        const char* program;
        int status;
        const char* output;
        const char* answer;
    };
    for (const Case& c : {Case{"zenity", 0, "", "Replace"}, Case{"zenity", 1, "Skip\n", "Skip"},
                          Case{"zenity", 1, "", "Cancel"}, Case{"kdialog", 0, "", "Replace"},
                          Case{"kdialog", 1, "", "Skip"}, Case{"kdialog", 2, "", "Cancel"}})
    {
        std::filesystem::remove_all(tmp / "bin");
        std::filesystem::create_directories(tmp / "bin");
        fakeProgram(c.program, c.status, c.output);
        EXPECT_EQ(ZQ_Dialog::ask("Exists", "File exists.", options, 0), c.answer)
            << c.program << " exit " << c.status;
    }
    fakeProgram("zenity", 1, "Skip\n");
    EXPECT_EQ(ZQ_Dialog::ask("Exists", "File exists.", options, 3), "Skip");
    EXPECT_EQ(arguments(),
              "--question\n--title=Exists\n--text=File exists.\n--no-markup\n--ok-label=Replace\n"
              "--icon-name=dialog-warning\n--cancel-label=Cancel\n--extra-button=Skip\n");
    std::filesystem::remove(tmp / "bin" / "zenity");
    fakeProgram("kdialog", 1);
    EXPECT_EQ(ZQ_Dialog::ask("Exists", "File exists.", options, 0), "Skip");
    EXPECT_EQ(arguments(), "--title\nExists\n--yesnocancel\nFile exists.\n--cancel-label\nCancel\n"
                           "--yes-label\nReplace\n--no-label\nSkip\n");
}

TEST_F(DialogTest, OneOptionAnswersHoweverTheBoxEndsWithTheIconOfItsType)
{
    for (int status : {0, 1, 5, 255})
    {
        fakeProgram("zenity", status);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZQ_Dialog::ask("Note", "Done.", {"Fine"}, 4), "Fine");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(arguments(), "--error\n--title=Note\n--text=Done.\n--no-markup\n--ok-label=Fine\n");
    fakeProgram("zenity", 0);
    ZQ_Dialog::ask("Note", "Done.", {"Fine"}, 3);
    EXPECT_EQ(arguments(), "--warning\n--title=Note\n--text=Done.\n--no-markup\n--ok-label=Fine\n");
}

TEST_F(DialogTest, AnExitThatMapsToNoButtonLogsAndGivesTheLastOption)
{
    for (const char* program : {"zenity", "kdialog"})
    {
        std::filesystem::remove_all(tmp / "bin");
        std::filesystem::create_directories(tmp / "bin");
        fakeProgram(program, 5);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZQ_Dialog::ask("Save", "Save changes?", {"Save", "Discard"}, 0), "Discard");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ZQ_Dialog ended unexpectedly, fallback to option \"Discard\"\n")
            << program;
    }
}

TEST_F(DialogTest, TextsReachTheProgramAsTheyAreAndRunNothing)
{
    fakeProgram("zenity", 0);
    ZQ_Dialog::ask("$(touch x)", "`touch y`; <b>bold</b>", {"OK", "Cancel"}, 0);
    EXPECT_EQ(arguments(), "--question\n--title=$(touch x)\n--text=`touch y`; <b>bold</b>\n--no-markup\n"
                           "--ok-label=OK\n--cancel-label=Cancel\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "x"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "y"));
}

TEST_F(DialogTest, PickersPassTheFilterAndStartAndAnswerThePrintedPath)
{
    const ZQ_Dialog::FileFilter soundset{"Soundset", {".zip"}};
    fakeProgram("zenity", 0, "/music/Pack One.zip\n");
    EXPECT_EQ(ZQ_Dialog::selectFile("Install", soundset, tmp), "/music/Pack One.zip");
    EXPECT_EQ(arguments(), "--file-selection\n--title=Install\n--filename=" + tmp.string() +
                               "/\n--file-filter=Soundset | *.zip\n");
    fakeProgram("zenity", 0, "/music\n");
    EXPECT_EQ(ZQ_Dialog::selectFolder("Where", std::nullopt), "/music");
    EXPECT_EQ(arguments(), "--file-selection\n--title=Where\n--directory\n");
    fakeProgram("zenity", 1);
    EXPECT_EQ(ZQ_Dialog::selectFile("Install", soundset, std::nullopt), std::nullopt);

    std::filesystem::remove(tmp / "bin" / "zenity");
    fakeProgram("kdialog", 0, "/music/b.zip\n");
    EXPECT_EQ(ZQ_Dialog::selectFile("Install", ZQ_Dialog::FileFilter{"Soundset", {".zip", ".pack"}}, tmp),
              "/music/b.zip");
    EXPECT_EQ(arguments(),
              "--title\nInstall\n--getopenfilename\n" + tmp.string() + "\nSoundset (*.zip *.pack)\n");
}

TEST_F(DialogTest, WithoutAProgramTheBoxGoesToStandardErrorWithTheLastOption)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZQ_Dialog::ask("Exists", "File exists.", {"Replace", "Skip", "Cancel"}, 0), "Cancel");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message box] Exists: File exists.\n");
    EXPECT_EQ(ZQ_Dialog::selectFile("Install", std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(DialogTest, WithoutAProgramAnEditorThatRegisteredItsBoxesIsAsked)
{
    struct EditorBoxes final : ZQ_Dialog::Backend
    {
        std::vector<std::string> titles;
        ZQ_Dialog::Answer messageBox(const std::string&, const std::string&, ZQ_Dialog::Buttons,
                                     ZQ_Dialog::Icon) override
        {
            return ZQ_Dialog::Answer::Ok;
        }
        std::optional<size_t> ask(const std::string& title, const std::string&,
                                  const std::vector<std::string>&, ZQ_Dialog::Icon) override
        {
            titles.push_back(title);
            return 0;
        }
        std::optional<std::filesystem::path>
        selectFolder(const std::string&, const std::optional<std::filesystem::path>&) override
        {
            return std::nullopt;
        }
        std::optional<std::filesystem::path> selectFile(const std::string&,
                                                        const std::optional<ZQ_Dialog::FileFilter>&,
                                                        const std::optional<std::filesystem::path>&) override
        {
            return std::nullopt;
        }
    } editor;
    ZQ_Dialog::setInEditorBackend(&editor);
    EXPECT_EQ(ZQ_Dialog::ask("Exists", "File exists.", {"Replace", "Skip", "Cancel"}, 0), "Replace");
    fakeProgram("zenity", 1, "Skip\n");
    EXPECT_EQ(ZQ_Dialog::ask("Again", "File exists.", {"Replace", "Skip", "Cancel"}, 0), "Skip");
    ZQ_Dialog::setInEditorBackend(nullptr);
    EXPECT_EQ(editor.titles, std::vector<std::string>{"Exists"});
}

TEST_F(DialogTest, MessageBoxesUseTheSameProgram)
{
    fakeProgram("zenity", 0);
    EXPECT_EQ(ZQ_Dialog::messageBox("Missing", "Find it?", ZQ_Dialog::Buttons::YesNo),
              ZQ_Dialog::Answer::Yes);
    EXPECT_EQ(
        arguments(),
        "--question\n--title=Missing\n--text=Find it?\n--no-markup\n--ok-label=Yes\n--cancel-label=No\n");
    fakeProgram("zenity", 1);
    EXPECT_EQ(ZQ_Dialog::messageBox("Missing", "Find it?", ZQ_Dialog::Buttons::YesNo), ZQ_Dialog::Answer::No);
    fakeProgram("zenity", 5);
    EXPECT_EQ(ZQ_Dialog::messageBox("Missing", "Find it?", ZQ_Dialog::Buttons::YesNo),
              ZQ_Dialog::Answer::Cancel);
}
