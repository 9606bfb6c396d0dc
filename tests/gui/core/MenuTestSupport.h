#pragma once
// What the menu tests share: a control that records the menu commands it is given, and a count of a
// text's occurrences in captured output.
#include "support/TestPlatformViewMan.h"

#include <string>
#include <vector>

class CommandControl : public TestControl
{
  public:
    using TestControl::TestControl;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override
    {
        commands.push_back(entry ? entry->value : -1);
        ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
        return answer;
    }
    std::vector<int32_t> commands;
    bool answer = false;
};

inline int32_t countOf(const std::string& text, const std::string& part)
{
    int32_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
