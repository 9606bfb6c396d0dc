#pragma once
// The default dialog back end: zenity, else kdialog, found on PATH at each call and started with an
// argument vector (never through a shell); texts are shown without markup. Without either program it
// hands every call to the fallback it is given.
#include "platform/ZQ_Dialog.h"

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

    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                      Icon icon) override;
    std::optional<size_t> ask(const std::string& title, const std::string& message,
                              const std::vector<std::string>& options, Icon icon) override;
    std::optional<std::filesystem::path>
    selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start) override;
    std::optional<std::filesystem::path>
    selectFile(const std::string& title, const std::optional<FileFilter>& filter,
               const std::optional<std::filesystem::path>& start) override;

    // The dialog program on PATH: zenity first, then kdialog; empty when neither is there.
    static std::filesystem::path findProgram();
    // Runs the program with these arguments, standard input from /dev/null, and collects its output.
    static Run run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

  private:
    std::optional<std::filesystem::path> pick(const std::string& title,
                                              const std::optional<FileFilter>& filter,
                                              const std::optional<std::filesystem::path>& start, bool folder);

    Backend& (*fallback)();
};
} // namespace ZQ_Dialog
