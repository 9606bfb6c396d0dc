#pragma once
// Message boxes and the folder picker. Every call goes through one back end: the default one has no
// window system and only reports the box to the debugger output; tests install a scripted back end.
#include <filesystem>
#include <optional>
#include <string>

namespace ZQ_Dialog
{
enum class Buttons
{
    Ok,
    YesNo,
};

enum class Icon
{
    None,
    Error,
};

enum class Answer
{
    Ok,
    Yes,
    No,
    Cancel, // closed without a choice, or no window system to ask
};

class Backend
{
  public:
    virtual ~Backend() = default;
    virtual Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                              Icon icon) = 0;
    virtual std::optional<std::filesystem::path>
    selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start) = 0;
};

// A modal message box without an owner window; texts are UTF-8.
Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                  Icon icon = Icon::None);

// The system's folder picker with that title, opening at the starting folder when given; the chosen
// folder, or none when the user cancels or no picker can be shown.
std::optional<std::filesystem::path> selectFolder(const std::string& title,
                                                  const std::optional<std::filesystem::path>& start);

// Installs a back end (not owned); null restores the default.
void setBackend(Backend* backend);
} // namespace ZQ_Dialog
