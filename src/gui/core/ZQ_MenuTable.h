#pragma once
// The editor's flat menu table: the entries controls and menu trees add between the begin and the end
// of a menu, with the menu's owner, client and position, and the tree it shows.
#include "foundation/ZQ_Rect.h"
#include "gui/core/ZQ_Menu.h"

#include <cstdint>
#include <memory>
#include <string>

class ZQ_Graphic;
class ZQ_ViewControl;

// One entry of the flat menu table. The flag word holds the number of the submenu the entry belongs
// to in its low 16 bits and the menu flags above them.
struct ZQ_MenuEntry
{
    const char* text = nullptr; // a copy owned by the view manager with ZQ_Menu::flagCopiedText
    uint32_t flags = 0;
    int32_t value = 0; // the command code; for a submenu its number
    void* userData = nullptr;
    ZQ_Graphic* icon = nullptr; // drawn as the entry's 16 x 16 icon
    std::unique_ptr<char[]> copy; // what text points at for a copied text
    std::string kept;             // what text points at for a lent text while the platform shows the menu

    int32_t getSubMenu() const { return int32_t(flags & 0xFFFF); }
};

class ZQ_MenuTable
{
  public:
    static constexpr int32_t maxItems = 8191;
    static constexpr int32_t maxSubMenus = 255;
    static constexpr int32_t textSize = 64;

    // Entry 0 becomes the root "MainMenu" carrying the menu type; the owner is the client too.
    const char* begin(ZQ_ViewControl* owner, ZQ_Point position, int32_t value);
    // The entry number, or 0 for a separator that would come first or follow another.
    int32_t addItem(int32_t subMenu, int32_t value, const char* text, ZQ_Graphic* icon, uint32_t flags,
                    void* userData);
    // The new submenu's number.
    int32_t addSubMenu(int32_t parentSubMenu, const char* text, ZQ_Graphic* icon, bool copyText);
    // The entries' texts that their callers only lent, copied for a menu that outlives the call.
    void keepTexts();
    // Frees the copied texts (logged), forgets the owner, the client and the tree.
    void end();
    // The owner and client go and the tree with them; the table stays open.
    void detach();

    bool isOpen() const { return open; }
    uint32_t getGeneration() const { return generation; }
    const ZQ_MenuEntry* getEntries() const { return entries.get(); }
    int32_t getItemCount() const { return itemCount; }
    ZQ_Point getPosition() const { return position; }
    ZQ_ViewControl* getOwner() const { return owner; }
    ZQ_ViewControl* getClient() const { return client; }
    void setClient(ZQ_ViewControl* control) { client = control; }
    // The owner of a menu whose choice is dispatched after the press that opened it, while it runs.
    ZQ_ViewControl* getLateCommandOwner() const { return lateCommandOwner; }
    void setLateCommandOwner(ZQ_ViewControl* control) { lateCommandOwner = control; }
    // A control that goes is no longer the owner (the client stays until detach).
    void forget(const ZQ_ViewControl* control);

    // The menu tree the table was built from, kept while the menu is shown.
    ZQ_Menu::Menu* getTree() const { return tree.get(); }
    void setTree(std::unique_ptr<ZQ_Menu::Menu> menu) { tree = std::move(menu); }
    std::unique_ptr<ZQ_Menu::Menu> takeTree() { return std::move(tree); }

  private:
    int32_t nextItem();
    void freeTexts(bool logged);

    std::unique_ptr<ZQ_MenuEntry[]> entries;
    int32_t itemCount = 0;
    int32_t subMenuCount = 0;
    bool open = false;
    bool separatorGuard = false;
    uint32_t generation = 0;
    ZQ_Point position;
    ZQ_ViewControl* owner = nullptr;
    ZQ_ViewControl* client = nullptr;
    ZQ_ViewControl* lateCommandOwner = nullptr;
    std::unique_ptr<ZQ_Menu::Menu> tree;
};
