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

Answer ScriptedDialogs::messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                                   Icon icon)
{
    boxes.push_back({caption, text, buttons, icon});
    if (answers.empty()) return Answer::Cancel;
    Answer next = answers.front();
    answers.pop_front();
    return next;
}

std::optional<std::filesystem::path>
ScriptedDialogs::selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start)
{
    pickers.push_back({title, start});
    if (picks.empty()) return std::nullopt;
    auto next = std::move(picks.front());
    picks.pop_front();
    return next;
}
} // namespace ZQ_Dialog
