#include "platform/ZQ_Dialog.h"

#include "platform/ZQ_Debugger.h"

#include <atomic>

namespace ZQ_Dialog
{
namespace
{
// No window system yet: the box is reported where a developer sees it and answered as if closed.
class HeadlessBackend final : public Backend
{
  public:
    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon) override
    {
        ZQ_Platform::debugOutput(("[message box] " + caption + ": " + text + "\n").c_str());
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<std::filesystem::path> selectFolder(const std::string&,
                                                      const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
};

std::atomic<Backend*> installed{nullptr};

Backend& backend()
{
    static HeadlessBackend headless;
    Backend* current = installed.load();
    return current != nullptr ? *current : headless;
}
} // namespace

Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon)
{
    return backend().messageBox(caption, text, buttons, icon);
}

std::optional<std::filesystem::path> selectFolder(const std::string& title,
                                                  const std::optional<std::filesystem::path>& start)
{
    return backend().selectFolder(title, start);
}

void setBackend(Backend* backend)
{
    installed.store(backend);
}
} // namespace ZQ_Dialog
