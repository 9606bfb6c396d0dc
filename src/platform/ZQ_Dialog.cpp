#include "platform/ZQ_Dialog.h"

#include "platform/ZQ_Debugger.h"
#include "platform/ZQ_DesktopDialogs.h"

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
} // namespace

Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon)
{
    return backend().messageBox(caption, text, buttons, icon);
}

std::string ask(const std::string& title, const std::string& message, const std::vector<std::string>& options,
                int32_t type)
{
    static std::mutex oneBoxAtATime;
    if (options.empty()) return {};
    // Callers give one to three; further options have no button.
    const std::vector<std::string> shown(options.begin(),
                                         options.begin() + std::min<size_t>(options.size(), 3));
    std::lock_guard<std::mutex> lock(oneBoxAtATime);
    std::optional<size_t> chosen = backend().ask(title, message, shown, iconOfType(type));
    if (chosen && *chosen < shown.size()) return shown[*chosen];
    char line[512];
    std::snprintf(line, sizeof line, "ZQ_Dialog ended unexpectedly, fallback to option \"%s\"\n",
                  shown.back().c_str());
    ZQ_Platform::debugOutput(line);
    return shown.back();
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

void setBackend(Backend* backend)
{
    installed.store(backend);
}

void setInEditorBackend(Backend* backend)
{
    inEditor.store(backend);
}
} // namespace ZQ_Dialog
