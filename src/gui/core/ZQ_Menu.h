#pragma once
// A pop-up menu described as a small tree: command entries with a callback, separators and submenus.
// The view manager takes a finished tree over, builds it into its flat menu table, shows it and offers
// the chosen command to the tree before any control. Every entry is allocated on its own, so the
// texts the table points at keep their place while the tree is moved.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZQ_Graphic;
class ZQ_ViewMan;

namespace ZQ_Menu
{
// Entry flags shared with the view manager's table; the low 16 bits hold the parent submenu there.
inline constexpr uint32_t flagSubMenu = 0x10000;
inline constexpr uint32_t flagCheckable = 0x20000;
inline constexpr uint32_t flagChecked = 0x40000;
inline constexpr uint32_t flagSeparator = 0x80000;
inline constexpr uint32_t flagCopiedText = 0x100000;
inline constexpr uint32_t flagForSelection = 0x200000;
inline constexpr uint32_t flagDisabled = 0x400000;
inline constexpr uint32_t flagAlternate = 0x800000;
inline constexpr uint32_t flagHasAlternate = 0x1000000;
// The modifier bit a menu is shown with that swaps entries for their alternates.
inline constexpr int32_t alternateModifier = 4;
// The menu tag the view manager builds trees with.
inline constexpr int32_t menuTag = 32;

// A table entry's code: the command in the low 16 bits, the entry's index above them.
constexpr int32_t code(int32_t command, int32_t index)
{
    return command | (index << 16);
}
// The flags of an entry that shows a tick, ticked or not.
constexpr uint32_t tickedWhen(bool on)
{
    return flagCheckable | (on ? flagChecked : 0u);
}

class Item
{
  public:
    Item() = default;
    Item(std::string text, ZQ_Graphic* icon) : text(std::move(text)), icon(icon) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // Whether this entry, or one below it, took the command.
    virtual bool performCommand(int32_t commandId) = 0;
    // The entry that owns the id, or null.
    virtual Item* findItem(int32_t commandId) = 0;
    // Adds the entry to the view manager's table under the parent submenu.
    virtual void build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t tag, int32_t& counter) = 0;

    const std::string& getText() const { return text; }
    ZQ_Graphic* getIcon() const { return icon; }

  protected:
    std::string text; // UTF-8
    ZQ_Graphic* icon = nullptr; // not owned
};

class Action : public Item
{
  public:
    Action(std::string text, ZQ_Graphic* icon, std::function<void()> callback);
    Action(Action&& other) noexcept;

    bool performCommand(int32_t commandId) override;
    Item* findItem(int32_t commandId) override;
    void build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t tag, int32_t& counter) override;

    void setEnabled(bool on);
    void setHasAlternate(bool on);
    void setCheckable(bool on);
    void setChecked(bool on);
    // Installs the alternate (deleting an earlier one) and answers it.
    Action* setAlternate(std::unique_ptr<Action> replacement);
    Action* getAlternate() const { return alternate.get(); }
    uint32_t getFlags() const { return flags; }
    bool isChecked() const { return (flags & flagChecked) != 0; }
    // Valid for the showing it was built for.
    int32_t getCommandId() const { return commandId; }

  private:
    void setFlag(uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

    std::unique_ptr<Action> alternate;
    std::function<void()> callback;
    uint32_t flags = 0;
    int32_t commandId = 0;
};

class Separator : public Item
{
  public:
    bool performCommand(int32_t) override { return false; }
    Item* findItem(int32_t) override { return nullptr; }
    void build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t tag, int32_t& counter) override;
};

class Menu : public Item
{
  public:
    static constexpr int32_t kindMenu = 0;
    static constexpr int32_t kindSubMenu = 2;

    explicit Menu(ZQ_ViewMan* owner) : owner(owner) {}
    // Leaves the source without entries.
    Menu(Menu&& other) noexcept;

    bool performCommand(int32_t commandId) override;
    Item* findItem(int32_t commandId) override;
    void build(ZQ_ViewMan* viewMan, int32_t parentSubMenu, int32_t tag, int32_t& counter) override;

    Action* addAction(std::string text, ZQ_Graphic* icon, std::function<void()> callback);
    Action* addActionCopy(const std::string& text, std::function<void()> callback);
    Action* addSimpleAction(std::string text, std::function<void()> callback);
    void addSeparator();
    Menu* addSubMenu(std::string text);
    Menu* appendSubMenu(Menu&& menu);
    Action* appendAction(Action&& action);
    // Told after each dispatch whether an entry took the command.
    void setResultCallback(std::function<void(bool)> callback) { resultCallback = std::move(callback); }

    int32_t getNumEntries() const { return int32_t(entries.size()); }
    Item* getEntry(int32_t index) const { return entries[size_t(index)].get(); }
    ZQ_ViewMan* getOwner() const { return owner; }
    int32_t getKind() const { return kind; }

  private:
    template <typename T> T* append(std::unique_ptr<T> entry)
    {
        T* added = entry.get();
        entries.push_back(std::move(entry));
        return added;
    }

    std::vector<std::unique_ptr<Item>> entries;
    ZQ_ViewMan* owner;
    int32_t kind = kindMenu;
    std::function<void(bool)> resultCallback;
};

// The value of a binary menu parameter (type 0x804): a prepared menu that waits to be shown while
// pending is set. The control that shows it takes its entries and clears the flag.
struct PendingMenu
{
    Menu* menu = nullptr; // not owned
    bool pending = false;
};
} // namespace ZQ_Menu
