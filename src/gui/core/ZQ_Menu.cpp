#include "gui/core/ZQ_Menu.h"

#include "gui/core/ZQ_ViewMan.h"

namespace ZQ_Menu
{
Action::Action(std::string text, ZQ_Graphic* icon, std::function<void()> callback)
    : Item(std::move(text), icon), callback(std::move(callback))
{
}

Action::Action(Action&& other) noexcept
    : Item(other.text, other.icon), alternate(std::move(other.alternate)), callback(std::move(other.callback)),
      flags(other.flags), commandId(other.commandId)
{
}

bool Action::performCommand(int32_t id)
{
    if (id != commandId) return alternate && alternate->performCommand(id);
    if (flags & flagCheckable) flags ^= flagChecked;
    if (callback) callback();
    return true;
}

Item* Action::findItem(int32_t id)
{
    if (id == commandId) return this;
    return alternate ? alternate->findItem(id) : nullptr;
}

void Action::build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t tag, int32_t& counter)
{
    commandId = counter * 65536 + (tag & 0xFFFF);
    ++counter;
    viewMan->addMenuItem(parentSubMenu, commandId, text.c_str(), icon, flags, nullptr);
    if (alternate) alternate->build(viewMan, parentSubMenu, tag, counter);
}

void Action::setEnabled(bool on)
{
    setFlag(flagDisabled, !on);
}

void Action::setHasAlternate(bool on)
{
    if (on) setFlag(flagAlternate, false);
    setFlag(flagHasAlternate, on);
}

void Action::setCheckable(bool on)
{
    setFlag(flagCheckable, on);
}

void Action::setChecked(bool on)
{
    setFlag(flagChecked, on);
}

Action* Action::setAlternate(std::unique_ptr<Action> replacement)
{
    setFlag(flagAlternate, false);
    setFlag(flagHasAlternate, true);
    alternate = std::move(replacement);
    if (alternate)
    {
        alternate->setFlag(flagHasAlternate, false);
        alternate->setFlag(flagAlternate, true);
    }
    return alternate.get();
}

void Separator::build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t, int32_t&)
{
    viewMan->addMenuItem(parentSubMenu, 0, "-", nullptr, flagSeparator, nullptr);
}

Menu::Menu(Menu&& other) noexcept
    : Item(other.text, other.icon), entries(std::move(other.entries)), owner(other.owner), kind(other.kind),
      resultCallback(std::move(other.resultCallback))
{
    other.entries.clear();
}

bool Menu::performCommand(int32_t id)
{
    bool taken = false;
    for (const std::unique_ptr<Item>& entry : entries)
        if ((taken = entry->performCommand(id))) break;
    if (resultCallback) resultCallback(taken);
    return taken;
}

Item* Menu::findItem(int32_t id)
{
    for (const std::unique_ptr<Item>& entry : entries)
        if (Item* found = entry->findItem(id)) return found;
    return nullptr;
}

void Menu::build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t tag, int32_t& counter)
{
    const int32_t number = viewMan->addSubMenu(parentSubMenu, text.c_str(), icon, true);
    for (const std::unique_ptr<Item>& entry : entries)
        entry->build(viewMan, number, tag, counter);
}

Action* Menu::addAction(std::string label, ZQ_Graphic* image, std::function<void()> callback)
{
    return append(std::make_unique<Action>(std::move(label), image, std::move(callback)));
}

Action* Menu::addActionCopy(const std::string& label, std::function<void()> callback)
{
    return append(std::make_unique<Action>(label, nullptr, std::move(callback)));
}

Action* Menu::addSimpleAction(std::string label, std::function<void()> callback)
{
    return addAction(std::move(label), nullptr, std::move(callback));
}

void Menu::addSeparator()
{
    append(std::make_unique<Separator>());
}

Menu* Menu::addSubMenu(std::string label)
{
    auto sub = std::make_unique<Menu>(owner);
    sub->text = std::move(label);
    sub->kind = kindSubMenu;
    return append(std::move(sub));
}

Menu* Menu::appendSubMenu(Menu&& menu)
{
    return append(std::make_unique<Menu>(std::move(menu)));
}

Action* Menu::appendAction(Action&& action)
{
    return append(std::make_unique<Action>(std::move(action)));
}
} // namespace ZQ_Menu
