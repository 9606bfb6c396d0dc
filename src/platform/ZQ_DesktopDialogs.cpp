#include "platform/ZQ_DesktopDialogs.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ZQ_Dialog
{
namespace
{
bool isKdialog(const std::filesystem::path& program)
{
    return program.filename() == "kdialog";
}

std::string withoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// "*.zip *.fxp": every pattern after its "*".
std::string patternList(const FileFilter& filter)
{
    std::string list;
    for (const std::string& pattern : filter.patterns)
        list += (list.empty() ? "*" : " *") + pattern;
    return list;
}

std::vector<std::string> zenityBox(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& options, Icon icon)
{
    std::vector<std::string> arguments;
    if (options.size() == 1)
        arguments.push_back(icon == Icon::Warning ? "--warning" : icon == Icon::Error ? "--error" : "--info");
    else
        arguments.push_back("--question");
    arguments.insert(arguments.end(), {"--title=" + title, "--text=" + message, "--no-markup",
                                       "--ok-label=" + options.front()});
    if (options.size() == 1) return arguments;
    if (icon != Icon::None)
        arguments.push_back(icon == Icon::Warning ? "--icon-name=dialog-warning"
                                                  : "--icon-name=dialog-error");
    arguments.push_back("--cancel-label=" + options.back());
    if (options.size() == 3) arguments.push_back("--extra-button=" + options[1]);
    return arguments;
}

// kdialog has no error box with several buttons; the warning variant stands for it.
std::vector<std::string> kdialogBox(const std::string& title, const std::string& message,
                                    const std::vector<std::string>& options, Icon icon)
{
    std::vector<std::string> arguments{"--title", title};
    if (options.size() == 1)
    {
        arguments.insert(arguments.end(), {icon == Icon::Warning ? "--sorry"
                                           : icon == Icon::Error ? "--error"
                                                                 : "--msgbox",
                                           message, "--ok-label", options.front()});
        return arguments;
    }
    const bool warn = icon != Icon::None;
    if (options.size() == 2)
        arguments.insert(arguments.end(), {warn ? "--warningyesno" : "--yesno", message});
    else
        arguments.insert(arguments.end(), {warn ? "--warningyesnocancel" : "--yesnocancel", message,
                                           "--cancel-label", options[2]});
    arguments.insert(arguments.end(), {"--yes-label", options[0], "--no-label", options[1]});
    return arguments;
}

// zenity: 0 the first button, 1 the cancel button or a closed box, or with three options the extra
// button when it printed its label. kdialog: the exit status is the button. One option answers
// however its box ends.
std::optional<size_t> answerOf(const DesktopDialogs::Run& result, const std::vector<std::string>& options,
                               bool kdialog)
{
    if (options.size() == 1) return 0;
    if (result.status < 0 || size_t(result.status) >= options.size()) return std::nullopt;
    if (kdialog || result.status == 0) return size_t(result.status);
    if (options.size() == 2) return 1;
    return withoutLineEnd(result.output) == options[1] ? 1 : 2;
}

// A message box is an asking box with "OK", or "Yes" and "No".
std::vector<std::string> boxOptions(Buttons buttons)
{
    return buttons == Buttons::Ok ? std::vector<std::string>{"OK"} : std::vector<std::string>{"Yes", "No"};
}

Answer boxAnswer(Buttons buttons, std::optional<size_t> chosen)
{
    if (buttons == Buttons::Ok) return Answer::Ok;
    return !chosen ? Answer::Cancel : *chosen == 0 ? Answer::Yes : Answer::No;
}

std::optional<std::filesystem::path> pickedPath(const DesktopDialogs::Run& result)
{
    std::string chosen = withoutLineEnd(result.output);
    if (result.status != 0 || chosen.empty()) return std::nullopt;
    return std::filesystem::path(chosen);
}

void readAvailable(int output, std::string& text)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, size_t(got));
        else if (got == 0 || errno != EINTR)
            return;
    }
}
} // namespace

DesktopDialogs::~DesktopDialogs()
{
    // Nobody waits for these answers any more.
    for (Running& program : running)
    {
        ::kill(program.child, SIGTERM);
        while (::waitpid(program.child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        ::close(program.output);
    }
}

std::filesystem::path DesktopDialogs::findProgram()
{
    const char* path = std::getenv("PATH");
    if (!path) return {};
    for (const char* name : {"zenity", "kdialog"})
    {
        std::string folders = path;
        size_t start = 0;
        while (start <= folders.size())
        {
            size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const std::string folder = folders.substr(start, end - start);
            start = end + 1;
            if (folder.empty()) continue; // an empty entry would mean the host's working folder
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return {};
}

std::optional<DesktopDialogs::Started> DesktopDialogs::start(const std::filesystem::path& program,
                                                             const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0)
    {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    return Started{child, pipeEnds[0]};
}

DesktopDialogs::Run DesktopDialogs::run(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments)
{
    Run result;
    const std::optional<Started> started = start(program, arguments);
    if (!started) return result;
    readAvailable(started->output, result.output);
    ::close(started->output);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(started->child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == started->child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

void DesktopDialogs::runLater(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              std::function<void(const Run&)> ended)
{
    const std::optional<Started> started = start(program, arguments);
    if (!started)
    {
        answerLater([ended = std::move(ended)] { ended(Run{}); });
        return;
    }
    ::fcntl(started->output, F_SETFL, O_NONBLOCK);
    running.push_back({started->child, started->output, {}, std::move(ended)});
}

bool DesktopDialogs::poll(Running& program, Run& result)
{
    readAvailable(program.output, program.text);
    int status = 0;
    const pid_t waited = ::waitpid(program.child, &status, WNOHANG);
    if (waited == 0 || (waited < 0 && errno == EINTR)) return false;
    // What it wrote before it ended is in the pipe now.
    readAvailable(program.output, program.text);
    result.status = waited == program.child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = std::move(program.text);
    return true;
}

void DesktopDialogs::deliver()
{
    Backend::deliver();
    fallback().deliver();
    for (size_t at = 0; at < running.size();)
    {
        Run result;
        if (!poll(running[at], result))
        {
            ++at;
            continue;
        }
        ::close(running[at].output);
        const std::function<void(const Run&)> ended = std::move(running[at].ended);
        running.erase(running.begin() + std::ptrdiff_t(at));
        ended(result);
    }
}

Answer DesktopDialogs::messageBox(const std::string& caption, const std::string& text, Buttons buttons,
                                  Icon icon)
{
    if (findProgram().empty()) return fallback().messageBox(caption, text, buttons, icon);
    return boxAnswer(buttons, ask(caption, text, boxOptions(buttons), icon));
}

void DesktopDialogs::messageBoxLater(const std::string& caption, const std::string& text, Buttons buttons,
                                     Icon icon, std::function<void(Answer)> ended)
{
    if (findProgram().empty())
        return fallback().messageBoxLater(caption, text, buttons, icon, std::move(ended));
    askLater(caption, text, boxOptions(buttons), icon,
             [buttons, ended = std::move(ended)](std::optional<size_t> chosen)
             { ended(boxAnswer(buttons, chosen)); });
}

std::optional<size_t> DesktopDialogs::ask(const std::string& title, const std::string& message,
                                          const std::vector<std::string>& options, Icon icon)
{
    const std::filesystem::path program = findProgram();
    if (program.empty()) return fallback().ask(title, message, options, icon);
    const bool kdialog = isKdialog(program);
    return answerOf(run(program, kdialog ? kdialogBox(title, message, options, icon)
                                         : zenityBox(title, message, options, icon)),
                    options, kdialog);
}

void DesktopDialogs::askLater(const std::string& title, const std::string& message,
                              const std::vector<std::string>& options, Icon icon,
                              std::function<void(std::optional<size_t>)> ended)
{
    const std::filesystem::path program = findProgram();
    if (program.empty()) return fallback().askLater(title, message, options, icon, std::move(ended));
    const bool kdialog = isKdialog(program);
    runLater(program,
             kdialog ? kdialogBox(title, message, options, icon) : zenityBox(title, message, options, icon),
             [options, kdialog, ended = std::move(ended)](const Run& result)
             { ended(answerOf(result, options, kdialog)); });
}

std::vector<std::string> DesktopDialogs::pickArguments(const std::filesystem::path& program,
                                                       const std::string& title,
                                                       const std::optional<FileFilter>& filter,
                                                       const std::optional<std::filesystem::path>& start,
                                                       bool folder) const
{
    std::vector<std::string> arguments;
    if (isKdialog(program))
    {
        arguments = {"--title", title, folder ? "--getexistingdirectory" : "--getopenfilename",
                     start ? start->string() : std::string(".")};
        if (filter) arguments.push_back(filter->description + " (" + patternList(*filter) + ")");
        return arguments;
    }
    arguments = {"--file-selection", "--title=" + title};
    if (folder) arguments.push_back("--directory");
    // The trailing "/" opens the picker inside the folder instead of selecting it.
    if (start) arguments.push_back("--filename=" + (*start / "").string());
    if (filter) arguments.push_back("--file-filter=" + filter->description + " | " + patternList(*filter));
    return arguments;
}

std::optional<std::filesystem::path> DesktopDialogs::pick(const std::string& title,
                                                          const std::optional<FileFilter>& filter,
                                                          const std::optional<std::filesystem::path>& start,
                                                          bool folder)
{
    const std::filesystem::path program = findProgram();
    if (program.empty())
        return folder ? fallback().selectFolder(title, start) : fallback().selectFile(title, filter, start);
    return pickedPath(run(program, pickArguments(program, title, filter, start, folder)));
}

void DesktopDialogs::pickLater(const std::string& title, const std::optional<FileFilter>& filter,
                               const std::optional<std::filesystem::path>& start, bool folder, Picked ended)
{
    const std::filesystem::path program = findProgram();
    if (program.empty())
    {
        if (folder)
            fallback().selectFolderLater(title, start, std::move(ended));
        else
            fallback().selectFileLater(title, filter, start, std::move(ended));
        return;
    }
    runLater(program, pickArguments(program, title, filter, start, folder),
             [ended = std::move(ended)](const Run& result) { ended(pickedPath(result)); });
}

std::optional<std::filesystem::path>
DesktopDialogs::selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start)
{
    return pick(title, std::nullopt, start, true);
}

std::optional<std::filesystem::path>
DesktopDialogs::selectFile(const std::string& title, const std::optional<FileFilter>& filter,
                           const std::optional<std::filesystem::path>& start)
{
    return pick(title, filter, start, false);
}

void DesktopDialogs::selectFolderLater(const std::string& title,
                                       const std::optional<std::filesystem::path>& start, Picked ended)
{
    pickLater(title, std::nullopt, start, true, std::move(ended));
}

void DesktopDialogs::selectFileLater(const std::string& title, const std::optional<FileFilter>& filter,
                                     const std::optional<std::filesystem::path>& start, Picked ended)
{
    pickLater(title, filter, start, false, std::move(ended));
}
} // namespace ZQ_Dialog
