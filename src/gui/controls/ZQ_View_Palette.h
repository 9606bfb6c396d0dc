#pragma once
// A strip of square, labelled tool buttons offered on behalf of an editor control, its client: the
// client hands over its table of entries and reacts to clicks; after changing its state it asks the
// palette to rebuild. Up to eight clients can be connected; the one in the first slot is shown.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <array>
#include <cstdint>

class ZQ_View_Palette;

// One entry of a client's table; a code of 0 ends the table.
struct ZQ_PaletteEntry
{
    int32_t code; // usually a four-character code
    char label[32];
    char secondLabel[32]; // the client's own
    bool visible;         // invisible entries get no button
    bool reserved;
    bool on;      // drawn highlighted
    int32_t kind; // 1 and 2 answer clicks
    uint8_t clientData[8];
};

// A control that a palette can serve.
class iPaletteClient
{
  public:
    iPaletteClient() = default;
    // Leaves its palette.
    virtual ~iPaletteClient();
    iPaletteClient(const iPaletteClient&) = delete;
    iPaletteClient& operator=(const iPaletteClient&) = delete;

    virtual const ZQ_PaletteEntry* getPaletteState() = 0;
    virtual void paletteCommand(int32_t code, bool on) = 0;

    ZQ_View_Palette* palette = nullptr;
};

class ZQ_View_Palette : public ZQ_KitControl<ZQ_View_Palette, ZQ_ViewControl>
{
  public:
    static constexpr int32_t maxClients = 8;
    static constexpr int32_t maxEntries = 16;
    // The edit menu's entries of the clients.
    static constexpr int32_t commandClient = 16;

    struct Button
    {
        ZQ_PaletteEntry entry;
        ZQ_Rect rectangle;
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    ~ZQ_View_Palette() override;

    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;

    // Takes the client out of every slot; when connecting, into the first free one (with all taken it
    // stays unconnected), moving it over from another palette.
    virtual void connectClient(iPaletteClient* client, bool connect);
    virtual bool isClient(const iPaletteClient* client) const;
    // The buttons of the first client's visible entries; without a client the last ones stay.
    virtual void rebuild();

    iPaletteClient* getClient(int32_t slot) const { return clients[size_t(slot)]; }
    int32_t getNumButtons() const { return numButtons; }
    const Button& getButton(int32_t index) const { return buttons[size_t(index)]; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    bool readClient(const ZQ_PropertyLine& line);
    void writeClients(ZQ_PropertyWriter& out) const;
    void rebuildButtons();
    void releaseSlot(int32_t slot);

    bool vertical = true;
    std::array<iPaletteClient*, maxClients> clients{};
    std::array<Button, maxEntries> buttons{};
    int32_t numButtons = 0;
};
