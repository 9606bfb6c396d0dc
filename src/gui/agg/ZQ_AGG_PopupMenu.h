#pragma once
// The editor's pop-up menu, drawn by us from the view manager's flat menu table. Every open submenu is
// a level of its own: the top level at the pointer, each submenu beside the entry that opens it, all
// kept on the screen rectangle, each in a pop-up window of the window system. When no pop-up can be
// made, one child window over the editor shows the editor's image with the levels inside it.
//
// run() is modal: it waits for the window system's events (the pointer held by the top level) and keeps
// the view manager's timer ticking until an entry is chosen or the menu is left with Escape, a click
// outside its levels or the loss of the focus. Levels are laid out in device pixels at the GUI scale.
#include "foundation/ZQ_Rect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZQ_AGG_Context;
class ZQ_AGG_Graphic;
class ZQ_NativeWindow;
class ZQ_ViewMan;
class ZQ_WindowBackend;
struct ZQ_MenuEntry;
struct ZQ_WindowEvent;

class ZQ_AGG_PopupMenu
{
  public:
    // Milliseconds of a steady clock.
    using Clock = std::function<uint32_t()>;
    static constexpr uint32_t timerIntervalMs = 25;
    static constexpr int32_t iconSize = 16;
    using IconBitmap = std::array<uint32_t, size_t(iconSize) * size_t(iconSize)>;

    // The table is the view manager's current one; owner is the editor's window (null: no fallback
    // inside the editor). An empty screen rectangle places the levels where they fall.
    ZQ_AGG_PopupMenu(ZQ_ViewMan& viewMan, ZQ_NativeWindow* owner, ZQ_WindowBackend& backend,
                     const ZQ_Rect& screen, int32_t options, Clock clock = {});
    ~ZQ_AGG_PopupMenu();
    ZQ_AGG_PopupMenu(const ZQ_AGG_PopupMenu&) = delete;
    ZQ_AGG_PopupMenu& operator=(const ZQ_AGG_PopupMenu&) = delete;

    // Shows the menu until it ends; the chosen entry's number in the table, 0 when none was chosen.
    int32_t run();

    // Whether the entry is left out with these options: alternates (bit 23) show only with option 4,
    // entries that have one (bit 24) only without it.
    static bool isHidden(const ZQ_MenuEntry& entry, int32_t options);
    // The icon as the menu shows it: the graphic (loaded first when it is not) scaled to 16 x 16 pixels,
    // every pixel premultiplied by its alpha. None when the graphic cannot be loaded.
    static std::optional<IconBitmap> makeIconBitmap(ZQ_AGG_Graphic& graphic);

    // While run() shows the menu (and for tests and the editor's test fixture): the open levels, top
    // first, where each is on the screen (in the editor's window pixels for the fallback), the window
    // that shows it, and the place of a shown entry by its text, the deepest level first.
    int32_t getLevelCount() const { return int32_t(levels.size()); }
    ZQ_Rect getLevelBounds(int32_t level) const;
    ZQ_NativeWindow* getLevelWindow(int32_t level) const;
    std::optional<ZQ_Rect> findEntry(const std::string& text) const;
    // The texts of a level's rows in order, separators as "-".
    std::vector<std::string> getLevelTexts(int32_t level) const;
    bool isInsideEditor() const { return insideEditor; }

  private:
    enum class RowKind
    {
        Item,
        Separator,
        SubMenu,
    };
    struct Row
    {
        int32_t entry = 0;
        RowKind kind = RowKind::Item;
        bool enabled = true;
        bool checked = false;
        std::string text;
        std::optional<IconBitmap> icon;
        float top = 0.0f; // from the level's top, device pixels
        float height = 0.0f;
        bool isSelectable() const { return enabled && kind != RowKind::Separator; }
    };
    struct Level
    {
        int32_t subMenu = 0;
        std::vector<Row> rows;
        bool hasIcons = false;
        ZQ_Rect bounds; // device pixels where the menu is shown
        int32_t highlighted = -1;
        int32_t parentRow = -1; // the row of the level above that opened this one
        // A pop-up's window and pixels; null in the editor's child window.
        std::unique_ptr<ZQ_NativeWindow> window;
        std::unique_ptr<ZQ_AGG_Context> surface;
    };
    struct Metrics;

    // Layout (ZQ_AGG_PopupMenuLayout.cpp)
    Metrics metrics() const;
    std::vector<Row> collectRows(int32_t subMenu) const;
    // Rows, their heights and the level's size.
    Level layOut(int32_t subMenu) const;
    // The top level's corner at the pointer, a submenu's beside its row, kept inside the area.
    ZQ_Rect placeTop(float width, float height, float pointerX, float pointerY) const;
    ZQ_Rect placeSubMenu(const Level& parent, const Row& row, float width, float height) const;
    ZQ_Rect keepInside(ZQ_Rect rect) const;
    // The level and row at a point of the menu's area, deepest level first; row -1 over the frame.
    bool hitTest(float x, float y, int32_t& level, int32_t& row) const;

    // Drawing (ZQ_AGG_PopupMenuDrawing.cpp)
    void drawLevel(ZQ_AGG_Context& context, const Level& level, float x, float y) const;
    void drawRow(ZQ_AGG_Context& context, const Level& level, const Row& row, bool highlighted, float x,
                 float y) const;
    void refresh();
    void refreshLevel(Level& level);
    void refreshEditorOverlay();

    // Windows and the loop (ZQ_AGG_PopupMenu.cpp)
    void closeLevelsBelow(int32_t level);
    bool openTopLevel();
    void openSubMenu(int32_t level, int32_t row, bool highlightFirst);
    void finish(int32_t chosen);
    void handle(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);
    void handlePointer(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);
    void handleKey(uint32_t key);
    void pointAt(int32_t level, int32_t row);
    void moveHighlight(int32_t step);
    static intptr_t windowProc(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);

    ZQ_ViewMan& viewMan;
    ZQ_NativeWindow* owner;
    ZQ_WindowBackend& backend;
    ZQ_Rect screen;
    int32_t options;
    Clock clock;
    float scale = 1.0f;
    std::vector<Level> levels;
    // The fallback: one child window over the editor, the levels inside it.
    bool insideEditor = false;
    ZQ_Rect editorArea;
    std::unique_ptr<ZQ_NativeWindow> overlay;
    std::unique_ptr<ZQ_AGG_Context> overlaySurface;
    bool running = false;
    int32_t result = 0;
    // A release chooses only after a press or a move in this showing, not the release of the press
    // that opened the menu.
    bool pointerUsed = false;
};
