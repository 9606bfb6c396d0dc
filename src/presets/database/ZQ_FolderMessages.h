#pragma once
// The two boxes of the folder operations: a notice with detail, and a question with up to three options.
#include <cstdint>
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

// A box with an OK button, no owner window, the text and the detail on lines of their own.
MessageBoxResult showNativeMessageBox(const std::string& title, const std::string& text,
                                      const std::string& detail);
// The chosen option's label; dialog type 3 shows the warning icon, 4 the error icon.
std::string runDialogWithDetail(const std::string& title, const std::string& text, const std::string& detail,
                                const std::vector<std::string>& options, int32_t dialogType);
} // namespace ZQ_Presets
