#pragma once
// Modal message boxes and the folder and file pickers. Every call goes through one back end: the
// default runs zenity, else kdialog, from PATH; without either, boxes go to an in-editor back end when
// an editor registered one, else to standard error with the last answer. Tests install a scripted one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    Warning,
    Error,
};

enum class Answer
{
    Ok,
    Yes,
    No,
    Cancel, // closed without a choice, or no window system to ask
};

// One file type of the file picker: its name and the texts that follow the "*" of each pattern.
struct FileFilter
{
    std::string description;
    std::vector<std::string> patterns;
};

class Backend
{
  public:
    virtual ~Backend() = default;
    virtual Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                              Icon icon) = 0;
    // A box with one button per option (1 to 3); the index of the option chosen, none when the box
    // ended in a way that maps to no button.
    virtual std::optional<size_t> ask(const std::string& title, const std::string& message,
                                      const std::vector<std::string>& options, Icon icon) = 0;
    virtual std::optional<std::filesystem::path>
    selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start) = 0;
    virtual std::optional<std::filesystem::path>
    selectFile(const std::string& title, const std::optional<FileFilter>& filter,
               const std::optional<std::filesystem::path>& start) = 0;
};

// A modal message box without an owner window; texts are UTF-8.
Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                  Icon icon = Icon::None);

// A modal box whose 1 to 3 buttons carry the options; the chosen option's text. Type 3 shows the
// warning icon, 4 the error icon. One box at a time in the process.
std::string ask(const std::string& title, const std::string& message, const std::vector<std::string>& options,
                int32_t type);

// The system's folder picker with that title, opening at the starting folder when given; the chosen
// folder, or none when the user cancels or no picker can be shown.
std::optional<std::filesystem::path> selectFolder(const std::string& title,
                                                  const std::optional<std::filesystem::path>& start);

// The file picker for one existing file, showing only the filter's type when given.
std::optional<std::filesystem::path> selectFile(const std::string& title,
                                                const std::optional<FileFilter>& filter,
                                                const std::optional<std::filesystem::path>& start);

// Installs a back end (not owned); null restores the default.
void setBackend(Backend* backend);
// The editor's own boxes, used when no desktop dialog program is there (not owned; null removes it).
void setInEditorBackend(Backend* backend);
} // namespace ZQ_Dialog
