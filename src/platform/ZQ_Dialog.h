#pragma once
// Modal message boxes and the folder and file pickers. Every call goes through one back end: the
// default runs zenity, else kdialog, from PATH; without either, boxes go to an in-editor back end when
// an editor registered one, else to standard error with the last answer. Tests install a scripted one.
//
// The editor's thread never waits for the user: it asks with the forms that take a callback, which show
// the box and return, and the answer reaches the callback from deliverAnswers(), which every editor's
// timer calls. The forms that return the answer wait for it, for worker threads only.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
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

    // The same without waiting, called on the editor's thread: the box is shown and the call returns;
    // `ended` gets the answer from a later deliver(), never inside the call. Here the waiting form
    // answers, and the answer waits for deliver(): for back ends that answer at once.
    using Picked = std::function<void(std::optional<std::filesystem::path>)>;
    virtual void messageBoxLater(const std::string& caption, const std::string& text, Buttons buttons,
                                 Icon icon, std::function<void(Answer)> ended);
    virtual void askLater(const std::string& title, const std::string& message,
                          const std::vector<std::string>& options, Icon icon,
                          std::function<void(std::optional<size_t>)> ended);
    virtual void selectFolderLater(const std::string& title,
                                   const std::optional<std::filesystem::path>& start, Picked ended);
    virtual void selectFileLater(const std::string& title, const std::optional<FileFilter>& filter,
                                 const std::optional<std::filesystem::path>& start, Picked ended);
    // Hands the answers that arrived to their callbacks.
    virtual void deliver();

  protected:
    // An answer for the next deliver().
    void answerLater(std::function<void()> answer) { answered.push_back(std::move(answer)); }

  private:
    std::deque<std::function<void()>> answered;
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

// Without waiting, from any thread: the call returns at once; the box or picker is shown by the next
// deliverAnswers() and its answer reaches `then` (null: nobody waits for it) from a later one, on the
// editor's thread. Boxes asked so show one after another, in the order asked. The answers are those of
// the forms above.
void messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon,
                std::function<void(Answer)> then);
void ask(const std::string& title, const std::string& message, const std::vector<std::string>& options,
         int32_t type, std::function<void(const std::string&)> then);
void selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start,
                  Backend::Picked then);
void selectFile(const std::string& title, const std::optional<FileFilter>& filter,
                const std::optional<std::filesystem::path>& start, Backend::Picked then);
// Hands the answers of the boxes that ended to their callbacks and shows the next box asked; the
// editors' timers call it on every tick.
void deliverAnswers();
// Whether a box asked without waiting is shown or still to be shown.
bool isAsking();

// Installs a back end (not owned); null restores the default.
void setBackend(Backend* backend);
// The editor's own boxes, used when no desktop dialog program is there (not owned; null removes it).
void setInEditorBackend(Backend* backend);
} // namespace ZQ_Dialog
