#pragma once
// The two boxes of the folder operations: a notice with detail, and a question with up to three options.
// Both show their box and return; the answer comes later, from the editor's timer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZQ_Presets
{
// 1 OK, 2 Cancel, 4 Yes, 8 No.
struct MessageBoxResult
{
    int32_t button = 0;
    bool valid = false;
};

// A box with an OK button, no owner window, the text and the detail on lines of their own; answered
// may be null.
void showNativeMessageBox(const std::string& title, const std::string& text, const std::string& detail,
                          std::function<void(MessageBoxResult)> answered);
// The chosen option's label; dialog type 3 shows the warning icon, 4 the error icon.
void runDialogWithDetail(const std::string& title, const std::string& text, const std::string& detail,
                         const std::vector<std::string>& options, int32_t dialogType,
                         std::function<void(const std::string&)> answered);
} // namespace ZQ_Presets
