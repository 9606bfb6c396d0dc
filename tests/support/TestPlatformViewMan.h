#pragma once
// What the platform view manager supplies, as the GUI tests need it: a drawing context over a pixel
// map the window presents, menus recorded and their entries chosen by path, scripted overwrite answers, recorded text input, an in-memory
// clipboard and a fixed screen. TestControl is a plain control type for trees built by hand.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/TestContext.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class TestControl : public ZQ_ViewControl
{
  public:
    explicit TestControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds = {}, uint32_t extraFlags = 0,
                         bool withTimer = false)
        : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(extraFlags, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, withTimer);
    }
    const char* getControlType() const override { return "TestControl"; }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new TestControl(viewMan, bounds);
    }
};

// The window's pixel map: resized by the GUI scale as a back end resizes it, and its clip reset to the
// whole surface when drawing begins.
class PlatformTestContext : public TestContext
{
  public:
    void resize(int32_t width, int32_t height)
    {
        if (width == getWidth() && height == getHeight() && getPixels()) return;
        pixels.assign(size_t(width) * size_t(height), 0xff000000u);
        bindPixels(pixels.data(), width, height);
    }
    void setScale(float newScale, float width, float height) override
    {
        ZQ_Context::setScale(newScale, width, height);
        if (width > 0.0f && height > 0.0f) resize(int32_t(std::ceil(width)), int32_t(std::ceil(height)));
    }
    void beginDraw() override
    {
        clipDepth = 0;
        clipStack[0] = {0.0f, 0.0f, float(width) / scale, float(height) / scale};
        clipRect = clipStack[0];
    }

  private:
    std::vector<uint32_t> pixels;
};

class TestPlatformViewMan : public ZQ_ViewMan
{
  public:
    explicit TestPlatformViewMan(ZQ_View_Interface* bridge) : ZQ_ViewMan(bridge) {}

    // A root control when there is none yet.
    ZQ_ViewControl* makeRoot(const ZQ_Rect& bounds = {})
    {
        if (!getRootControl()) addControl(new TestControl(this, bounds), 0);
        return getRootControl();
    }
    // Stands in for the editor's set-up: a root of these bounds and a window context of their size.
    // Tests of the set-up itself call buildEditor.
    void initialize(ZQ_Rect& bounds) override
    {
        makeRoot(bounds);
        getEditRoot()->setBounds(bounds);
        resizeContext(bounds);
    }
    // The set-up answers the window's size in device pixels.
    void buildEditor(ZQ_Rect& bounds)
    {
        ZQ_ViewMan::initialize(bounds);
        context.resize(std::max(0, int32_t(std::ceil(bounds.w))), std::max(0, int32_t(std::ceil(bounds.h))));
    }
    void resizeContext(const ZQ_Rect& bounds)
    {
        context.resize(std::max(0, int32_t(std::ceil(bounds.w * getGUIScale()))),
                       std::max(0, int32_t(std::ceil(bounds.h * getGUIScale()))));
    }

    ZQ_Context* getDrawingContext() override { return &context; }
    ZQ_Context* createContext(int32_t width, int32_t height) override
    {
        auto* made = new TestContext;
        made->setSize(width, height);
        return made;
    }
    // Records the table, dispatches the entry menuChoice names (nothing when none matches) and ends the
    // menu, as the platform's menu does.
    bool showMenu(int32_t preselected, int32_t flags) override
    {
        ShownMenu shown{{}, preselected, flags};
        for (int32_t i = 0; i <= getMenuItemCount(); ++i)
        {
            const ZQ_MenuEntry& entry = getMenuEntries()[i];
            shown.entries.push_back({entry.text ? entry.text : "", entry.flags, entry.value, entry.userData, entry.icon});
        }
        shownMenus.push_back(std::move(shown));
        const int32_t chosen = shownMenus.back().find(menuChoice, flags);
        dispatchMenuCommand(getMenuOwner(), getMenuPosition(), getMenuEntries()[0].value, chosen,
                            &getMenuEntries()[chosen]);
        endMenu();
        return false;
    }
    // The field opens at once; a commit hands the target the typed text.
    void startTextInput(ZQ_ViewControl* control, int32_t mode, char* text, void* userData,
                        bool severalLines = false) override
    {
        textInputs.push_back(text ? text : "");
        ZQ_ViewMan::startTextInput(control, mode, text, userData, severalLines);
        setTextInputActive(true);
    }
    void cancelTextInput() override
    {
        setTextInputActive(false);
        abortTextInput(0);
    }
    void commitTextInput() override
    {
        setTextInputActive(false);
        finishTextInput(1, typed.data());
    }
    int32_t copyTextToClipboard(const char* text) override
    {
        clipboard = text ? text : "";
        return 1;
    }
    std::string getClipboardText() override { return clipboard; }
    ZQ_Rect getScreenRect() override { return screen; }
    // Nothing is replaced: "Cancel", at once.
    void askOverwritePreset(const char*, std::function<void(int32_t)> answered) override
    {
        if (answered) answered(0);
    }

    struct ShownEntry
    {
        std::string text;
        uint32_t flags;
        int32_t value;
        void* userData;
        ZQ_Graphic* icon;
        int32_t subMenu() const { return int32_t(flags & 0xFFFF); }
        bool isSubMenu() const { return (flags & ZQ_Menu::flagSubMenu) != 0; }
        bool isChecked() const { return (flags & ZQ_Menu::flagChecked) != 0; }
    };
    struct ShownMenu
    {
        std::vector<ShownEntry> entries; // entry 0 is the root
        int32_t preselected;
        int32_t flags;

        // Whether the platform shows the entry with these modifier flags.
        static bool visible(const ShownEntry& entry, int32_t flags)
        {
            const bool alternateShown = (flags & ZQ_Menu::alternateModifier) != 0;
            if (entry.flags & ZQ_Menu::flagAlternate) return alternateShown;
            return !(entry.flags & ZQ_Menu::flagHasAlternate) || !alternateShown;
        }
        // The entry of the submenu of that number, 0 for the top level.
        int32_t subMenuEntry(int32_t number) const
        {
            for (size_t i = 1; number != 0 && i < entries.size(); ++i)
                if (entries[i].isSubMenu() && entries[i].value == number) return int32_t(i);
            return 0;
        }
        // The titles of the submenus above the entry and its own text, joined by " > ".
        std::string path(int32_t index) const
        {
            std::string joined = entries[size_t(index)].text;
            for (int32_t up = subMenuEntry(entries[size_t(index)].subMenu()); up != 0;
                 up = subMenuEntry(entries[size_t(up)].subMenu()))
                joined = entries[size_t(up)].text + " > " + joined;
            return joined;
        }
        // The first shown plain entry whose path ends with the choice; 0 when there is none.
        int32_t find(const std::string& choice, int32_t withFlags = 0) const
        {
            if (choice.empty()) return 0;
            for (size_t i = 1; i < entries.size(); ++i)
            {
                if (entries[i].isSubMenu() || !visible(entries[i], withFlags)) continue;
                const std::string full = path(int32_t(i));
                if (full == choice || (full.size() > choice.size() &&
                                       full.compare(full.size() - choice.size(), choice.size(), choice) == 0 &&
                                       full.compare(full.size() - choice.size() - 3, 3, " > ") == 0))
                    return int32_t(i);
            }
            return 0;
        }
        // The texts directly inside the submenu whose path ends with subMenuPath (empty: the top level).
        std::vector<std::string> texts(const std::string& subMenuPath = "") const
        {
            int32_t number = 0;
            if (!subMenuPath.empty())
                for (size_t i = 1; i < entries.size() && number == 0; ++i)
                {
                    const std::string full = path(int32_t(i));
                    if (entries[i].isSubMenu() &&
                        (full == subMenuPath || (full.size() > subMenuPath.size() + 3 &&
                                                 full.compare(full.size() - subMenuPath.size() - 3, std::string::npos,
                                                              " > " + subMenuPath) == 0)))
                        number = entries[i].value;
                }
            std::vector<std::string> listed;
            if (!subMenuPath.empty() && number == 0) return listed;
            for (size_t i = 1; i < entries.size(); ++i)
                if (entries[i].subMenu() == number) listed.push_back(entries[i].text);
            return listed;
        }
        const ShownEntry* entry(const std::string& choice) const
        {
            const int32_t index = find(choice);
            return index ? &entries[size_t(index)] : nullptr;
        }
    };

    const ShownMenu& lastMenu() const { return shownMenus.back(); }

    std::string menuChoice;
    std::vector<ShownMenu> shownMenus;
    std::vector<std::string> textInputs;
    std::string typed;
    std::string clipboard;
    ZQ_Rect screen{0, 0, 1920, 1080};

  private:
    PlatformTestContext context;
};
