#pragma once
// What the tests of the colour and shape editors share: the entries of a drawn menu while it waits,
// a control whose ports other controls listen to, and a control that notes the messages it hears.
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One entry of the menu table as it stood while the menu was shown.
struct SeenEntry
{
    std::string text;
    int32_t subMenu = 0; // the submenu it belongs to
    int32_t value = 0;   // its code, or the number of the submenu it opens
    uint32_t flags = 0;
    void* data = nullptr;
    bool opens() const { return (flags & 0x10000) != 0; }
};

class SeenMenu
{
  public:
    std::vector<SeenEntry> entries;

    // The texts of the entries inside the submenu that the entry of this text opens ("" the top level).
    std::vector<std::string> textsIn(const std::string& title) const
    {
        const int32_t menu = title.empty() ? 0 : numberOf(title);
        std::vector<std::string> texts;
        for (size_t i = 1; i < entries.size(); ++i)
            if (menu >= 0 && entries[i].subMenu == menu) texts.push_back(entries[i].text);
        return texts;
    }
    const SeenEntry* find(const std::string& text) const
    {
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].text == text) return &entries[i];
        return nullptr;
    }

  private:
    int32_t numberOf(const std::string& title) const
    {
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].text == title && entries[i].opens()) return entries[i].value;
        return -1;
    }
};

// The next menu the editor shows is read and closed with Escape; the action opens it.
template <typename Action> SeenMenu readNextMenu(EditorFixture& editor, Action action)
{
    SeenMenu seen;
    action();
    if (!editor.shownMenu()) return seen;
    ZQ_AGG_ViewMan& viewMan = editor.getViewMan();
    const ZQ_MenuEntry* table = viewMan.getMenuEntries();
    for (int32_t i = 0; i <= viewMan.getMenuItemCount(); ++i)
        seen.entries.push_back({table[i].text ? table[i].text : "", table[i].getSubMenu(), table[i].value,
                                table[i].flags & ~0xFFFFu, table[i].userData});
    editor.closeMenu();
    return seen;
}

// Four float ports, as a slider or knob offers them to listeners.
class PortsControl : public ZQ_ViewControl
{
  public:
    explicit PortsControl(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {0, 0, 10, 10})
    {
        static const int32_t floatType[] = {1};
        static const ZQ_PortDefinition definitions[] = {
            {0, "A", 1, floatType}, {1, "B", 1, floatType}, {2, "C", 1, floatType}, {3, "D", 1, floatType}};
        setupControl(0, 4, definitions, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getControlType() const override { return "PortsControl"; }
    // What the model side last set on each port.
    void setParameterValue(int32_t port, const void* value) override
    {
        if (port >= 0 && port < 4 && value) shown[port] = *static_cast<const float*>(value);
        ZQ_ViewControl::setParameterValue(port, value);
    }
    float shown[4] = {-1, -1, -1, -1};
};

// Notes every message with its argument and data.
class MessageNotes : public ZQ_ViewControl
{
  public:
    struct Note
    {
        int32_t message;
        int32_t param;
        void* data;
    };
    explicit MessageNotes(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {0, 0, 10, 10})
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setName("notes");
    }
    const char* getControlType() const override { return "MessageNotes"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        notes.push_back({message, param, data});
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    // The messages of these numbers, in order.
    std::vector<Note> only(std::initializer_list<int32_t> messages) const
    {
        std::vector<Note> kept;
        for (const Note& n : notes)
            for (int32_t m : messages)
                if (n.message == m) kept.push_back(n);
        return kept;
    }
    std::vector<Note> notes;
};
