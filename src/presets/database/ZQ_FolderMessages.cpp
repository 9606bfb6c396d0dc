#include "presets/database/ZQ_FolderMessages.h"

#include "platform/ZQ_Dialog.h"

namespace ZQ_Presets
{
namespace
{
MessageBoxResult resultOf(ZQ_Dialog::Answer answer)
{
    switch (answer)
    {
    case ZQ_Dialog::Answer::Ok:
        return {1, true};
    case ZQ_Dialog::Answer::Cancel:
        return {2, true};
    case ZQ_Dialog::Answer::Yes:
        return {4, true};
    case ZQ_Dialog::Answer::No:
        return {8, true};
    }
    return {};
}
} // namespace

void showNativeMessageBox(const std::string& title, const std::string& text, const std::string& detail,
                          std::function<void(MessageBoxResult)> answered)
{
    ZQ_Dialog::messageBox(title, text + "\n" + detail, ZQ_Dialog::Buttons::Ok, ZQ_Dialog::Icon::None,
                          [answered = std::move(answered)](ZQ_Dialog::Answer answer)
                          {
                              if (answered) answered(resultOf(answer));
                          });
}

void runDialogWithDetail(const std::string& title, const std::string& text, const std::string& detail,
                         const std::vector<std::string>& options, int32_t dialogType,
                         std::function<void(const std::string&)> answered)
{
    ZQ_Dialog::ask(title, text + "\n" + detail, options, dialogType, std::move(answered));
}
} // namespace ZQ_Presets
