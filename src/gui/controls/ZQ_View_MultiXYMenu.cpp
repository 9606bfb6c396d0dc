// The multi XY's right-click menu: the handles' switches and the entries of the "Context Menu" table,
// whose chosen flag word goes to the "Command" parameter.
#include "gui/controls/ZQ_View_MultiXY.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Menu.h"

#include <fmt/format.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32_t commandSize = 4;
constexpr int32_t recordSize = int32_t(sizeof(MultiXYMenuEntry));
} // namespace

bool ZQ_View_MultiXY::buildContextMenu(ZQ_Point point, int32_t modifiers)
{
    if (!viewMan) return false;
    ZQ_Menu::Menu menu(viewMan);
    if (allowDisable)
        for (int32_t handle = 0; handle < handleCount; ++handle)
        {
            float state = 0.0f;
            const HandleState current = handleState(handle);
            if (!currentValue(statePort(handle), state) || current == HandleAbsent) continue;
            ZQ_Menu::Action* action = menu.addAction("Enable XY" + std::to_string(handle + 1), nullptr,
                                                     [this, handle] { setHandleEnabled(handle); });
            action->setCheckable(true);
            action->setChecked(current != HandleDisabled);
        }
    const ZQ_ParameterInfo* table = getParamInfo(portContextMenu);
    if (table && table->type == ZQ_PARAM_BINARY)
        if (const auto* records = static_cast<const MultiXYMenuEntry*>(getParameterValuePtr(portContextMenu)))
            addMenuTable(menu, records, int32_t(table->maxValue) / recordSize);
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_MultiXY::addMenuTable(ZQ_Menu::Menu& menu, const MultiXYMenuEntry* records, int32_t count)
{
    std::vector<ZQ_Menu::Menu*> open;
    ZQ_Menu::Menu* current = &menu;
    for (int32_t i = 0; i < count && !(records[i].flags & MultiXYMenuEntry::endsTable); ++i)
    {
        const uint32_t flags = records[i].flags;
        // The table comes from the plug-in: a text without its terminator ends at the record's end.
        const std::string text(records[i].text, strnlen(records[i].text, sizeof records[i].text));
        if (flags & MultiXYMenuEntry::separator)
            current->addSeparator();
        else if (flags & MultiXYMenuEntry::opensSubMenu)
        {
            open.push_back(current);
            current = current->addSubMenu(text);
        }
        else
            current->addAction(text, nullptr, [this, flags, text] { callCommand(portCommand, flags, text.c_str()); });
        for (uint32_t level = (flags >> MultiXYMenuEntry::levelShift) & MultiXYMenuEntry::levelMask;
             level > 0 && !open.empty(); --level)
        {
            current = open.back();
            open.pop_back();
        }
    }
}

void ZQ_View_MultiXY::callCommand(int32_t port, uint32_t flags, const char* text)
{
    const ZQ_ParameterInfo* parameter = getParamInfo(port);
    const uint32_t command = flags & 0xFF, index = flags >> 16;
    std::string error;
    if (!parameter)
        error = fmt::format("ERROR:[callCommand] Control '{}' called for Command {}:{}:'{}', but port not set.",
                            getName(), command, index, text);
    else if (parameter->type == ZQ_PARAM_BINARY && int32_t(parameter->maxValue) == commandSize)
        ParameterValueSet(port, &flags);
    else if (parameter->type == ZQ_PARAM_BINARY)
        error = fmt::format("ERROR:[callCommand] Control '{}' called for Command {}:{}:'{}', size of complex "
                            "parameter is {}, expected {}.",
                            getName(), command, index, text, int32_t(parameter->maxValue), commandSize);
    else
        error = fmt::format("ERROR:[callCommand] Control '{}' called for Command {}:{}:'{}', but connected "
                            "parameter is not complex.",
                            getName(), command, index, text);
    if (!error.empty()) ZQ_STD::logPrintf("%s", error.c_str());
}

void ZQ_View_MultiXY::setHandleEnabled(int32_t handle)
{
    const float switched = handleState(handle) == HandleDisabled ? 1.0f : 0.0f;
    ParameterValueSet(statePort(handle), &switched);
}
