#include "gui/controls/ZQ_View_Palette.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr char paletteColours[4][32] = {"Background", "Border", "Highlite", "Text"};
constexpr char paletteGraphics[3][32] = {"PaletteBackground", "PaletteMin", "PaletteMax"};
enum PaletteColour : int32_t
{
    paletteColourBackground = 0,
    paletteColourBorder = 1,
    paletteColourHighlite = 2,
    paletteColourText = 3,
};
constexpr float labelFontSize = 8.0f;

// The low 32 bits of an address, as the debug lines show palettes.
unsigned addressBits(const void* address)
{
    return unsigned(reinterpret_cast<uintptr_t>(address) & 0xFFFFFFFFu);
}
} // namespace

// Walks the whole control tree and adds an entry for each palette client that is not deleted in the
// editor, ticked when it is a client of the palette.
class Palette_MenuMaker
{
  public:
    Palette_MenuMaker(ZQ_View_Palette& palette, ZQ_ViewMan& viewMan, int32_t subMenu)
        : palette(palette), viewMan(viewMan), subMenu(subMenu)
    {
    }

    void walk(ZQ_ViewControl* control)
    {
        for (; control; control = control->getNextControl())
        {
            ++visited;
            visit(*control);
            walk(control->getFirstChildControl());
        }
    }

    void report() const
    {
        ZQ_STD::logPrintf("Palette_MenuMaker visitied %d controls, found %d Palettes", int(visited), int(found));
    }

  private:
    void visit(ZQ_ViewControl& control)
    {
        if (control.getEditFlags() & ZQ_ViewControl::editDisposed) return;
        auto* client = dynamic_cast<iPaletteClient*>(&control);
        if (!client) return;
        ++found;
        const uint32_t flags = palette.isClient(client) ? ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked : 0u;
        viewMan.addMenuItem(subMenu, ZQ_View_Palette::commandClient, control.getName(), nullptr, flags, client);
    }

    ZQ_View_Palette& palette;
    ZQ_ViewMan& viewMan;
    int32_t subMenu;
    int32_t visited = 0;
    int32_t found = 0;
};

iPaletteClient::~iPaletteClient()
{
    if (palette) palette->connectClient(this, false);
}

// A line naming no control goes on to the base's names.
const ZQ_PropertyRow ZQ_View_Palette::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Palette::vertical>("Vertical", 0, 1, 1, 1),
    ZQ_Property::line<&ZQ_View_Palette::readClient, &ZQ_View_Palette::writeClients>("client",
                                                                                    ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_Palette::description = ZQ_ControlDescription("Palette", 24, 103, 0x1700)
                                                               .withColours(paletteColours)
                                                               .withGraphics(paletteGraphics)
                                                               .withProperties(propertyRows);

ZQ_View_Palette::~ZQ_View_Palette()
{
    for (int32_t slot = 0; slot < maxClients; ++slot)
        releaseSlot(slot);
}

void ZQ_View_Palette::releaseSlot(int32_t slot)
{
    iPaletteClient* client = clients[size_t(slot)];
    if (!client) return;
    clients[size_t(slot)] = nullptr;
    ZQ_STD::logPrintf("disConnect!");
    if (client->palette != this) return;
    ZQ_STD::logPrintf("Palette %X -> NULL", addressBits(this));
    client->palette = nullptr;
}

void ZQ_View_Palette::connectClient(iPaletteClient* client, bool connect)
{
    if (!client) return;
    for (int32_t slot = 0; slot < maxClients; ++slot)
        if (clients[size_t(slot)] == client) releaseSlot(slot);
    if (!connect) return;
    for (iPaletteClient*& slot : clients)
    {
        if (slot) continue;
        ZQ_STD::logPrintf("inConnect! %X", addressBits(client));
        if (client->palette && client->palette != this)
        {
            ZQ_STD::logPrintf("disconnecting");
            client->palette->connectClient(client, false);
        }
        ZQ_STD::logPrintf("Palette %X", addressBits(this));
        client->palette = this;
        slot = client;
        return;
    }
}

bool ZQ_View_Palette::isClient(const iPaletteClient* client) const
{
    for (const iPaletteClient* held : clients)
        if (client && held == client) return true;
    return false;
}

void ZQ_View_Palette::rebuildButtons()
{
    iPaletteClient* client = clients[0];
    if (!client) return;
    const ZQ_PaletteEntry* table = client->getPaletteState();
    numButtons = 0;
    const float side = vertical ? bounds.w : bounds.h;
    ZQ_Rect rectangle{bounds.x, bounds.y, side, side};
    for (; table && table->code != 0 && numButtons < maxEntries; ++table)
    {
        if (!table->visible) continue;
        buttons[size_t(numButtons++)] = {*table, rectangle};
        (vertical ? rectangle.y : rectangle.x) += side;
    }
}

void ZQ_View_Palette::rebuild()
{
    rebuildButtons();
    redraw();
}

bool ZQ_View_Palette::mouseDown(ZQ_Point point, int32_t)
{
    iPaletteClient* client = clients[0];
    if (!client) return false;
    // The buttons of the client's state now, at the bounds now: a click can come before the first paint.
    rebuildButtons();
    // Gathered first: the client rebuilds the buttons from its command.
    std::vector<std::pair<int32_t, bool>> commands;
    for (int32_t i = 0; i < numButtons; ++i)
    {
        const Button& button = buttons[size_t(i)];
        if (button.rectangle.contains(point) && (button.entry.kind == 1 || button.entry.kind == 2))
            commands.emplace_back(button.entry.code, !button.entry.on);
    }
    for (const auto& [code, on] : commands)
        client->paletteCommand(code, on);
    return true;
}

void ZQ_View_Palette::draw(ZQ_Context* context)
{
    // Without the redraw of rebuild: one asked for while drawing would repaint the palette on every tick.
    rebuildButtons();
    const ZQ_Rect& b = getBounds();
    if (ZQ_Graphic* background = getGraphic(0)) background->drawSimple(*context, b, 1.0f);
    if (ZQ_Colour* fill = getColour(paletteColourBackground))
    {
        context->setPaintColour(fill);
        context->fillRect(b);
    }
    if (ZQ_Colour* border = getColour(paletteColourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
    ZQ_Colour* highlite = getColour(paletteColourHighlite);
    ZQ_Colour* text = getColour(paletteColourText);
    for (int32_t i = 0; i < numButtons; ++i)
    {
        const Button& button = buttons[size_t(i)];
        if (button.entry.on && highlite)
        {
            context->setPaintColour(highlite);
            context->fillRect(button.rectangle);
        }
        if (!text) continue;
        context->setFontSize(labelFontSize);
        context->setPaintColour(text);
        char label[sizeof button.entry.label + 1] = {};
        std::memcpy(label, button.entry.label, sizeof button.entry.label);
        context->drawText(label, button.rectangle, 1, 1);
    }
}

bool ZQ_View_Palette::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    const int32_t clientMenu = viewMan->addSubMenu(0, "Palette Clients", nullptr, false);
    Palette_MenuMaker maker(*this, *viewMan, clientMenu);
    maker.walk(viewMan->getRootControl());
    maker.report();
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Palette::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType != ZQ_ViewMan::editMenuType || entry->value != commandClient)
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    auto* client = static_cast<iPaletteClient*>(entry->userData);
    connectClient(client, !isClient(client));
    return true;
}

bool ZQ_View_Palette::readClient(const ZQ_PropertyLine& line)
{
    ZQ_GuiObject* named = line.value && viewMan ? findNamedNode(viewMan->getRootControl(), line.value) : nullptr;
    if (!named) return false;
    if (auto* client = dynamic_cast<iPaletteClient*>(named))
        connectClient(client, true);
    else
        ZQ_STD::logPrintf("NULL -> iPaletteClient* client = dynamic_cast<iPaletteClient*>( inClient );");
    return true;
}
void ZQ_View_Palette::writeClients(ZQ_PropertyWriter& out) const
{
    for (int32_t slot = 0; slot < maxClients; ++slot)
    {
        auto* control = dynamic_cast<ZQ_ViewControl*>(clients[size_t(slot)]);
        if (!control) continue;
        ZQ_STD::logPrintf("Name %d %s", int(slot), control->getName());
        out.reference("client", slot, control);
    }
}
