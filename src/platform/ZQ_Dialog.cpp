#include "platform/ZQ_Dialog.h"

#include "platform/ZQ_Debugger.h"
#include "platform/ZQ_DesktopDialogs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace ZQ_Dialog
{
namespace
{
// No dialog program and no editor to ask: the box goes where a user starting the host from a terminal
// sees it, and is answered with its last option, as if closed.
class StandardErrorBackend final : public Backend
{
  public:
    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon) override
    {
        show(caption, text);
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<size_t> ask(const std::string& title, const std::string& message,
                              const std::vector<std::string>& options, Icon) override
    {
        show(title, message);
        return options.size() - 1;
    }
    std::optional<std::filesystem::path> selectFolder(const std::string&,
                                                      const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> selectFile(const std::string&, const std::optional<FileFilter>&,
                                                    const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }

  private:
    static void show(const std::string& title, const std::string& message)
    {
        std::fprintf(stderr, "[message box] %s: %s\n", title.c_str(), message.c_str());
    }
};

std::atomic<Backend*> installed{nullptr};
std::atomic<Backend*> inEditor{nullptr};

Backend& withoutProgram()
{
    static StandardErrorBackend standardError;
    Backend* editor = inEditor.load();
    return editor != nullptr ? *editor : standardError;
}

Backend& backend()
{
    static DesktopDialogs desktop(&withoutProgram);
    Backend* current = installed.load();
    return current != nullptr ? *current : desktop;
}

Icon iconOfType(int32_t type)
{
    return type == 3 ? Icon::Warning : type == 4 ? Icon::Error : Icon::None;
}

// Callers give one to three options; further ones have no button.
std::vector<std::string> shownOptions(const std::vector<std::string>& options)
{
    return {options.begin(), options.begin() + std::min<size_t>(options.size(), 3)};
}

// The chosen option's text; an answer that maps to no button gives the last one.
std::string chosenText(const std::vector<std::string>& shown, std::optional<size_t> chosen)
{
    if (chosen && *chosen < shown.size()) return shown[*chosen];
    char line[512];
    std::snprintf(line, sizeof line, "ZQ_Dialog ended unexpectedly, fallback to option \"%s\"\n",
                  shown.back().c_str());
    ZQ_Platform::debugOutput(line);
    return shown.back();
}

// The boxes asked without waiting: one shown at a time by the editor's timer, the others waiting in
// order; and answers that need no box. Any thread may ask.
struct Asking
{
    std::mutex mutex;
    std::deque<std::function<void()>> waiting;
    bool showing = false;
    std::deque<std::function<void()>> ready;
};

Asking& asking()
{
    static Asking state;
    return state;
}

void showNext()
{
    Asking& state = asking();
    std::function<void()> show;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.showing || state.waiting.empty()) return;
        state.showing = true;
        show = std::move(state.waiting.front());
        state.waiting.pop_front();
    }
    show();
}

void enqueue(std::function<void()> show)
{
    Asking& state = asking();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.waiting.push_back(std::move(show));
}

// The callback of a shown box: once it ended, the next one may show.
template <typename Answered> auto ending(Answered then)
{
    return [then = std::move(then)](auto answer)
    {
        {
            Asking& state = asking();
            std::lock_guard<std::mutex> lock(state.mutex);
            state.showing = false;
        }
        if (then) then(std::move(answer));
    };
}
} // namespace

void Backend::messageBoxLater(const std::string& caption, const std::string& text, Buttons buttons, Icon icon,
                              std::function<void(Answer)> ended)
{
    const Answer answer = messageBox(caption, text, buttons, icon);
    answerLater([ended = std::move(ended), answer] { ended(answer); });
}

void Backend::askLater(const std::string& title, const std::string& message,
                       const std::vector<std::string>& options, Icon icon,
                       std::function<void(std::optional<size_t>)> ended)
{
    const std::optional<size_t> chosen = ask(title, message, options, icon);
    answerLater([ended = std::move(ended), chosen] { ended(chosen); });
}

void Backend::selectFolderLater(const std::string& title, const std::optional<std::filesystem::path>& start,
                                Picked ended)
{
    std::optional<std::filesystem::path> picked = selectFolder(title, start);
    answerLater([ended = std::move(ended), picked = std::move(picked)] { ended(picked); });
}

void Backend::selectFileLater(const std::string& title, const std::optional<FileFilter>& filter,
                              const std::optional<std::filesystem::path>& start, Picked ended)
{
    std::optional<std::filesystem::path> picked = selectFile(title, filter, start);
    answerLater([ended = std::move(ended), picked = std::move(picked)] { ended(picked); });
}

void Backend::deliver()
{
    // Every editor tick comes here: a deque allocates even empty.
    if (answered.empty()) return;
    // Answers may ask again: those wait for the next call.
    std::deque<std::function<void()>> now;
    now.swap(answered);
    for (const std::function<void()>& answer : now)
        answer();
}

Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon)
{
    return backend().messageBox(caption, text, buttons, icon);
}

std::string ask(const std::string& title, const std::string& message, const std::vector<std::string>& options,
                int32_t type)
{
    static std::mutex oneBoxAtATime;
    if (options.empty()) return {};
    const std::vector<std::string> shown = shownOptions(options);
    std::lock_guard<std::mutex> lock(oneBoxAtATime);
    return chosenText(shown, backend().ask(title, message, shown, iconOfType(type)));
}

std::optional<std::filesystem::path> selectFolder(const std::string& title,
                                                  const std::optional<std::filesystem::path>& start)
{
    return backend().selectFolder(title, start);
}

std::optional<std::filesystem::path> selectFile(const std::string& title,
                                                const std::optional<FileFilter>& filter,
                                                const std::optional<std::filesystem::path>& start)
{
    return backend().selectFile(title, filter, start);
}

void messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon,
                std::function<void(Answer)> then)
{
    enqueue([=] { backend().messageBoxLater(caption, text, buttons, icon, ending(then)); });
}

void ask(const std::string& title, const std::string& message, const std::vector<std::string>& options,
         int32_t type, std::function<void(const std::string&)> then)
{
    if (options.empty())
    {
        Asking& state = asking();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.ready.push_back(
            [then = std::move(then)]
            {
                if (then) then({});
            });
        return;
    }
    const std::vector<std::string> shown = shownOptions(options);
    const std::function<void(std::optional<size_t>)> answered = [shown, then](std::optional<size_t> chosen)
    {
        const std::string text = chosenText(shown, chosen);
        if (then) then(text);
    };
    enqueue([=] { backend().askLater(title, message, shown, iconOfType(type), ending(answered)); });
}

void selectFolder(const std::string& title, const std::optional<std::filesystem::path>& start,
                  Backend::Picked then)
{
    enqueue([=] { backend().selectFolderLater(title, start, ending(then)); });
}

void selectFile(const std::string& title, const std::optional<FileFilter>& filter,
                const std::optional<std::filesystem::path>& start, Backend::Picked then)
{
    enqueue([=] { backend().selectFileLater(title, filter, start, ending(then)); });
}

void deliverAnswers()
{
    Asking& state = asking();
    std::unique_lock<std::mutex> lock(state.mutex);
    // Every editor tick comes here: a deque allocates even empty.
    if (!state.ready.empty())
    {
        std::deque<std::function<void()>> ready;
        ready.swap(state.ready);
        lock.unlock();
        for (const std::function<void()>& answer : ready)
            answer();
    }
    else
        lock.unlock();
    backend().deliver();
    showNext();
}

bool isAsking()
{
    Asking& state = asking();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.showing || !state.waiting.empty() || !state.ready.empty();
}

void setBackend(Backend* backend)
{
    installed.store(backend);
    // What the old back end showed is never answered.
    Asking& state = asking();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.waiting.clear();
    state.ready.clear();
    state.showing = false;
}

void setInEditorBackend(Backend* backend)
{
    inEditor.store(backend);
}
} // namespace ZQ_Dialog
