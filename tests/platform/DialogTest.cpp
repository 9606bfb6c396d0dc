#include "PlatformTestFolder.h"
#include "platform/ZQ_DesktopDialogs.h"
#include "platform/ZQ_Dialog.h"
#include "platform/ZQ_ScriptedDialogs.h"

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

// A back end of the tests' own boxes, whose pickers pick nothing.
struct BoxesOnly : ZQ_Dialog::Backend
{
    std::optional<std::filesystem::path>
    selectFolder(const std::string&, const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> selectFile(const std::string&, const std::optional<ZQ_Dialog::FileFilter>&,
                                                    const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
};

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
    struct EditorBoxes final : BoxesOnly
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

// The forms that take a callback, as the editor's timer drives them: a box's program runs while the
// ticks go on, the answer comes from the tick after it ended, and boxes asked together show in turn.
class DialogLaterTest : public DialogTest
{
  protected:
    // A stand-in that also appends its title to "shown" and holds its box open until "release" exists, or
    // 10 s have passed: a tick that waits for the box then returns with its answer, long before release().
    void heldProgram(const std::string& name, int status, const std::string& output = "")
    {
        const auto script = tmp / "bin" / name;
        // The pid file appears whole (renamed into place), so that a reader never sees it empty.
        std::ofstream(script) << "#!/bin/sh\nPATH='" << savedPath << "'\necho $$ > \""
                              << (tmp / "pid.part").string() << "\"\nmv \"" << (tmp / "pid.part").string()
                              << "\" \"" << (tmp / "pid").string() << "\"\nfor a in \"$@\"; do case \"$a\" in "
                              << "--title=*) printf '%s\\n' \"${a#--title=}\" >> \""
                              << (tmp / "shown").string() << "\";; esac; done\ni=0\nwhile [ ! -e \""
                              << (tmp / "release").string()
                              << "\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\nprintf '%s' '"
                              << output << "'\nexit " << status << "\n";
        ::chmod(script.c_str(), 0755);
    }
    void release() { std::ofstream(tmp / "release").close(); }
    // Ticks until the condition holds or the time passed.
    static void tickUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds most = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + most;
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            ZQ_Dialog::deliverAnswers();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<std::string> shown()
    {
        std::vector<std::string> titles;
        std::istringstream lines(read(tmp / "shown"));
        for (std::string line; std::getline(lines, line);)
            titles.push_back(line);
        return titles;
    }
};

TEST_F(DialogLaterTest, TheCallReturnsAndTheAnswerComesFromATickAfterTheProgramEnded)
{
    heldProgram("zenity", 1, "Skip\n");
    std::vector<std::string> answers;
    ZQ_Dialog::ask("Exists", "File exists.", {"Replace", "Skip", "Cancel"}, 0,
                   [&](const std::string& answer) { answers.push_back(answer); });
    EXPECT_TRUE(ZQ_Dialog::isAsking());
    EXPECT_FALSE(std::filesystem::exists(tmp / "pid")) << "shown by the next tick, not inside the call";
    tickUntil([&] { return std::filesystem::exists(tmp / "pid"); });
    tickUntil([] { return false; }, std::chrono::milliseconds(300));
    pid_t box = 0;
    std::ifstream(tmp / "pid") >> box;
    ASSERT_GT(box, 0);
    EXPECT_EQ(::kill(box, 0), 0) << "the box is still open while the ticks go on";
    EXPECT_TRUE(answers.empty()) << "a tick waited for the box to end";
    release();
    tickUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers, std::vector<std::string>{"Skip"});
    EXPECT_FALSE(ZQ_Dialog::isAsking());
}

TEST_F(DialogLaterTest, BoxesAskedTogetherShowOneAfterAnotherInTheirOrder)
{
    heldProgram("zenity", 0, "/music/Pack.zip\n");
    std::vector<std::string> answers;
    ZQ_Dialog::messageBox("First", "One.", ZQ_Dialog::Buttons::Ok, ZQ_Dialog::Icon::None,
                          [&](ZQ_Dialog::Answer answer)
                          { answers.push_back(answer == ZQ_Dialog::Answer::Ok ? "Ok" : "?"); });
    ZQ_Dialog::selectFile("Second", std::nullopt, std::nullopt,
                          [&](std::optional<std::filesystem::path> picked)
                          { answers.push_back(picked ? picked->string() : "none"); });
    ZQ_Dialog::messageBox("Third", "Nobody waits.", ZQ_Dialog::Buttons::Ok, ZQ_Dialog::Icon::None, nullptr);
    tickUntil([&] { return std::filesystem::exists(tmp / "shown"); });
    tickUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(shown(), std::vector<std::string>{"First"});
    release();
    tickUntil([&] { return answers.size() == 2 && !ZQ_Dialog::isAsking(); });
    EXPECT_EQ(shown(), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"Ok", "/music/Pack.zip"}));
}

TEST_F(DialogLaterTest, WithoutAProgramTheFallbackAnswersOnTheNextTick)
{
    testing::internal::CaptureStderr();
    std::vector<std::string> answers;
    ZQ_Dialog::ask("Exists", "File exists.", {"Replace", "Cancel"}, 0,
                   [&](const std::string& answer) { answers.push_back(answer); });
    EXPECT_TRUE(answers.empty());
    tickUntil([&] { return !answers.empty(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message box] Exists: File exists.\n");
    EXPECT_EQ(answers, std::vector<std::string>{"Cancel"});
}

TEST_F(DialogLaterTest, ABackEndThatGoesEndsTheProgramsItStartedAndAnswersNone)
{
    heldProgram("zenity", 0);
    struct Silent final : BoxesOnly
    {
        ZQ_Dialog::Answer messageBox(const std::string&, const std::string&, ZQ_Dialog::Buttons,
                                     ZQ_Dialog::Icon) override
        {
            return ZQ_Dialog::Answer::Cancel;
        }
        std::optional<size_t> ask(const std::string&, const std::string&, const std::vector<std::string>&,
                                  ZQ_Dialog::Icon) override
        {
            return std::nullopt;
        }
    };
    bool answered = false;
    pid_t child = 0;
    {
        ZQ_Dialog::DesktopDialogs dialogs(
            []() -> ZQ_Dialog::Backend&
            {
                static Silent silent;
                return silent;
            });
        dialogs.askLater("Exists", "File exists.", {"OK"}, ZQ_Dialog::Icon::None,
                         [&](std::optional<size_t>) { answered = true; });
        EXPECT_EQ(dialogs.getRunningCount(), 1u);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(tmp / "pid") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        dialogs.deliver();
        std::ifstream(tmp / "pid") >> child;
        ASSERT_GT(child, 0);
        EXPECT_EQ(::kill(child, 0), 0) << "still open";
    }
    EXPECT_FALSE(answered);
    EXPECT_NE(::kill(child, 0), 0) << "ended and reaped with the back end";
}

TEST_F(DialogLaterTest, ABoxAskedOnAWorkerThreadIsShownAndAnsweredOnTheEditorsThread)
{
    ZQ_Dialog::ScriptedDialogs dialogs;
    dialogs.choose(1);
    std::atomic<bool> asked = false;
    std::thread::id answeredOn;
    std::string answer;
    std::thread worker(
        [&]
        {
            ZQ_Dialog::ask("Busy", "Replace?", {"Replace", "Skip"}, 0,
                           [&](const std::string& chosen)
                           {
                               answeredOn = std::this_thread::get_id();
                               answer = chosen;
                           });
            asked = true;
        });
    tickUntil([&] { return asked && !ZQ_Dialog::isAsking(); });
    worker.join();
    EXPECT_EQ(answer, "Skip");
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "Busy");
}
