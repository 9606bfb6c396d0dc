#pragma once
// The test back end of the dialogs: answers come from a script, every box and picker shown is recorded.
// Constructing one installs it; destroying it restores the default back end.
#include "platform/ZQ_Dialog.h"

#include <deque>
#include <vector>

namespace ZQ_Dialog
{
class ScriptedDialogs final : public Backend
{
  public:
    struct ShownBox
    {
        std::string caption;
        std::string text;
        Buttons buttons;
        Icon icon;
    };
    struct ShownAsk
    {
        std::string title;
        std::string message;
        std::vector<std::string> options;
        Icon icon;
    };
    struct ShownPicker
    {
        std::string title;
        std::optional<std::filesystem::path> start;
        std::optional<FileFilter> filter; // file pickers only
        bool folder = true;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next message box's answer; without one left, boxes answer Cancel.
    void answer(Answer next) { answers.push_back(next); }
    // The option the next asking box answers (none: it ended unmapped); without one left, the last.
    void choose(std::optional<size_t> next) { choices.push_back(next); }
    // The next picker's choice (none: cancelled); without one left, pickers are cancelled.
    void pick(std::optional<std::filesystem::path> next) { picks.push_back(std::move(next)); }
    // Shows every box asked without waiting and hands their answers over, also of the boxes those
    // answers ask, as the editor's timer would over its ticks.
    static void settle();

    std::vector<ShownBox> boxes;
    std::vector<ShownAsk> asks;
    std::vector<ShownPicker> pickers;

    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                      Icon icon) override;
    std::optional<size_t> ask(const std::string& title, const std::string& message,
                              const std::vector<std::string>& options, Icon icon) override;
    std::optional<std::filesystem::path>
    selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start) override;
    std::optional<std::filesystem::path>
    selectFile(const std::string& title, const std::optional<FileFilter>& filter,
               const std::optional<std::filesystem::path>& start) override;

  private:
    std::optional<std::filesystem::path> nextPick();

    std::deque<Answer> answers;
    std::deque<std::optional<size_t>> choices;
    std::deque<std::optional<std::filesystem::path>> picks;
};
} // namespace ZQ_Dialog
