#include "platform/ZQ_ScriptedDialogs.h"

namespace ZQ_Dialog
{
ScriptedDialogs::ScriptedDialogs()
{
    setBackend(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setBackend(nullptr);
}

void ScriptedDialogs::settle()
{
    while (isAsking())
        deliverAnswers();
}

Answer ScriptedDialogs::messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                                   Icon icon)
{
    boxes.push_back({caption, text, buttons, icon});
    if (answers.empty()) return Answer::Cancel;
    Answer next = answers.front();
    answers.pop_front();
    return next;
}

std::optional<size_t> ScriptedDialogs::ask(const std::string& title, const std::string& message,
                                           const std::vector<std::string>& options, Icon icon)
{
    asks.push_back({title, message, options, icon});
    if (choices.empty()) return options.size() - 1;
    std::optional<size_t> next = choices.front();
    choices.pop_front();
    return next;
}

std::optional<std::filesystem::path> ScriptedDialogs::nextPick()
{
    if (picks.empty()) return std::nullopt;
    auto next = std::move(picks.front());
    picks.pop_front();
    return next;
}

std::optional<std::filesystem::path>
ScriptedDialogs::selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start)
{
    pickers.push_back({title, start, std::nullopt, true});
    return nextPick();
}

std::optional<std::filesystem::path>
ScriptedDialogs::selectFile(const std::string& title, const std::optional<FileFilter>& filter,
                            const std::optional<std::filesystem::path>& start)
{
    pickers.push_back({title, start, filter, false});
    return nextPick();
}
} // namespace ZQ_Dialog
