#include "presets/database/ZQ_FolderMessages.h"

#include "platform/ZQ_Dialog.h"

namespace ZQ_Presets
{
MessageBoxResult showNativeMessageBox(const std::string& title, const std::string& text,
                                      const std::string& detail)
{
    switch (ZQ_Dialog::messageBox(title, text + "\n" + detail, ZQ_Dialog::Buttons::Ok))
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

std::string runDialogWithDetail(const std::string& title, const std::string& text, const std::string& detail,
                                const std::vector<std::string>& options, int32_t dialogType)
{
    return ZQ_Dialog::ask(title, text + "\n" + detail, options, dialogType);
}
} // namespace ZQ_Presets
