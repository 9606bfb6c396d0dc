#pragma once
// The default dialog back end: zenity, else kdialog, found on PATH at each call and started with an
// argument vector (never through a shell); texts are shown without markup. Without either program it
// hands every call to the fallback it is given. A box shown without waiting is a running program
// whose end deliver() looks for; the programs still running when the back end goes are ended.
#include "platform/ZQ_Dialog.h"

#include <sys/types.h>

namespace ZQ_Dialog
{
class DesktopDialogs final : public Backend
{
  public:
    // A program's result: its exit status (-1 when it did not run or end normally) and its output.
    struct Run
    {
        int status = -1;
        std::string output;
    };

    // `fallback()` is asked for the back end to use when no program is found.
    explicit DesktopDialogs(Backend& (*fallback)()) : fallback(fallback) {}
    ~DesktopDialogs() override;
    DesktopDialogs(const DesktopDialogs&) = delete;
    DesktopDialogs& operator=(const DesktopDialogs&) = delete;

    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                      Icon icon) override;
    std::optional<size_t> ask(const std::string& title, const std::string& message,
                              const std::vector<std::string>& options, Icon icon) override;
    std::optional<std::filesystem::path>
    selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start) override;
    std::optional<std::filesystem::path>
    selectFile(const std::string& title, const std::optional<FileFilter>& filter,
               const std::optional<std::filesystem::path>& start) override;

    void messageBoxLater(const std::string& caption, const std::string& text, Buttons buttons, Icon icon,
                         std::function<void(Answer)> ended) override;
    void askLater(const std::string& title, const std::string& message,
                  const std::vector<std::string>& options, Icon icon,
                  std::function<void(std::optional<size_t>)> ended) override;
    void selectFolderLater(const std::string& title, const std::optional<std::filesystem::path>& start,
                           Picked ended) override;
    void selectFileLater(const std::string& title, const std::optional<FileFilter>& filter,
                         const std::optional<std::filesystem::path>& start, Picked ended) override;
    // The answers of the programs that ended, and the fallback's.
    void deliver() override;
    // How many programs run now.
    size_t getRunningCount() const { return running.size(); }

    // The dialog program on PATH: zenity first, then kdialog; empty when neither is there.
    static std::filesystem::path findProgram();
    // Runs the program with these arguments, standard input from /dev/null, and collects its output.
    static Run run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

  private:
    // A program started without waiting: its output so far and what its end calls.
    struct Running
    {
        pid_t child = -1;
        int output = -1;
        std::string text;
        std::function<void(const Run&)> ended;
    };
    // Started with its output's pipe; the child's id and the pipe's reading end, none when it could not
    // be started.
    struct Started
    {
        pid_t child;
        int output;
    };
    static std::optional<Started> start(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments);
    // Starts the program; ended gets its result from a later deliver().
    void runLater(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  std::function<void(const Run&)> ended);
    // Reads what arrived; true once the program ended, with its status in the result.
    static bool poll(Running& running, Run& result);
    std::vector<std::string> pickArguments(const std::filesystem::path& program, const std::string& title,
                                           const std::optional<FileFilter>& filter,
                                           const std::optional<std::filesystem::path>& start,
                                           bool folder) const;
    void pickLater(const std::string& title, const std::optional<FileFilter>& filter,
                   const std::optional<std::filesystem::path>& start, bool folder, Picked ended);
    std::optional<std::filesystem::path> pick(const std::string& title,
                                              const std::optional<FileFilter>& filter,
                                              const std::optional<std::filesystem::path>& start, bool folder);

    Backend& (*fallback)();
    std::vector<Running> running;
};
} // namespace ZQ_Dialog
