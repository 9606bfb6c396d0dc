#pragma once
// The editor's pop-up menu, drawn by us from the view manager's flat menu table. Every open submenu is
// a level of its own: the top level at the pointer, each submenu beside the entry that opens it, all
// kept inside the screen's work area, each in a pop-up window of the window system. A level taller
// than the area is cut to it and scrolls: arrows at its top and bottom scroll it while the pointer
// rests on them, the wheel and the arrow keys scroll it too. When no pop-up can be made, one child
// window over the editor shows the editor's image with the levels inside it.
//
// The menu never waits: open() shows it and returns, the window system's events reach it through the
// host's run loop, and the view manager's timer ticks it. Once an entry is chosen, or the menu is left
// with Escape, a click outside its levels or the loss of the focus, it is finished and waits for its
// owner to take the result. Levels are laid out in device pixels at the GUI scale.
#include "foundation/ZQ_Rect.h"

#include <array>
#include <cstdint>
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
    static constexpr int32_t iconSize = 16;
    using IconBitmap = std::array<uint32_t, size_t(iconSize) * size_t(iconSize)>;
    // Timer ticks between two scroll steps while the pointer rests on an arrow, and rows a wheel notch
    // scrolls.
    static constexpr int32_t ticksPerScrollStep = 2;
    static constexpr int32_t rowsPerWheelNotch = 3;

    // The table is the view manager's current one; owner is the editor's window (null: no fallback
    // inside the editor). An empty screen rectangle places the levels where they fall.
    ZQ_AGG_PopupMenu(ZQ_ViewMan& viewMan, ZQ_NativeWindow* owner, ZQ_WindowBackend& backend,
                     const ZQ_Rect& screen, int32_t options);
    // Closes what is still shown; neither the owner nor the table is touched.
    ~ZQ_AGG_PopupMenu();
    ZQ_AGG_PopupMenu(const ZQ_AGG_PopupMenu&) = delete;
    ZQ_AGG_PopupMenu& operator=(const ZQ_AGG_PopupMenu&) = delete;

    // Shows the top level at the pointer and takes the pointer and the keys; false when nothing can be
    // shown.
    bool open();
    // One tick of the editor's timer: an arrow under the pointer scrolls its level.
    void tick();
    // True once an entry was chosen or the menu was left; the chosen entry's number in the table, 0
    // when none was chosen.
    bool isFinished() const { return finished; }
    int32_t getResult() const { return result; }

    // Whether the entry is left out with these options: alternates (bit 23) show only with option 4,
    // entries that have one (bit 24) only without it.
    static bool isHidden(const ZQ_MenuEntry& entry, int32_t options);
    // The icon as the menu shows it: the graphic (loaded first when it is not) scaled to 16 x 16 pixels,
    // every pixel premultiplied by its alpha. None when the graphic cannot be loaded.
    static std::optional<IconBitmap> makeIconBitmap(ZQ_AGG_Graphic& graphic);

    // While it is shown (for tests and the editor's test fixture): the open levels, top first, where
    // each is on the screen (in the editor's window pixels for the fallback), the window that shows it,
    // the place of a shown entry by its text (the deepest level first; none for a row scrolled out of
    // sight) and of a level's arrows.
    int32_t getLevelCount() const { return int32_t(levels.size()); }
    ZQ_Rect getLevelBounds(int32_t level) const;
    ZQ_NativeWindow* getLevelWindow(int32_t level) const;
    std::optional<ZQ_Rect> findEntry(const std::string& text) const;
    // The texts of a level's rows in order, separators as "-"; the scrolled ones too.
    std::vector<std::string> getLevelTexts(int32_t level) const;
    // The texts of the rows a level shows now.
    std::vector<std::string> getVisibleTexts(int32_t level) const;
    bool isScrolling(int32_t level) const;
    // A scrolling level's arrow (up or down) on the screen; none without one.
    std::optional<ZQ_Rect> getArrowBounds(int32_t level, bool up) const;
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
        float top = 0.0f; // from the top of the level's first row, device pixels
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
        // Cut to the work area: the rows from firstRow on show between the arrows.
        bool scrolls = false;
        int32_t firstRow = 0;
        int32_t lastFirstRow = 0;
        // A pop-up's window and pixels; null in the editor's child window.
        std::unique_ptr<ZQ_NativeWindow> window;
        std::unique_ptr<ZQ_AGG_Context> surface;
    };
    // What the pointer is over in a level.
    struct Hit
    {
        int32_t level = -1;
        int32_t row = -1;  // -1 over the frame or an arrow
        int32_t arrow = 0; // -1 the up arrow, 1 the down arrow
    };
    struct Metrics;

    // Layout (ZQ_AGG_PopupMenuLayout.cpp)
    Metrics metrics() const;
    const ZQ_Rect& area() const;
    std::vector<Row> collectRows(int32_t subMenu) const;
    // Rows, their heights and the level's full size.
    Level layOut(int32_t subMenu) const;
    // The top level's corner at the pointer, a submenu's beside its row, kept inside the area; a level
    // taller than the area is cut to it and scrolls.
    void placeTop(Level& level, float pointerX, float pointerY) const;
    void placeSubMenu(Level& level, const Level& parent, const Row& row) const;
    void fitInside(Level& level) const;
    // Where a row of the level is drawn now, from the level's top; none when scrolled out of sight.
    std::optional<float> shownTop(const Level& level, int32_t row) const;
    float contentTop(const Level& level) const;
    float contentBottom(const Level& level) const;
    // The level and row at a point of the menu's area, deepest level first.
    std::optional<Hit> hitTest(float x, float y) const;

    // Drawing (ZQ_AGG_PopupMenuDrawing.cpp)
    void drawLevel(ZQ_AGG_Context& context, const Level& level, float x, float y) const;
    // The row with its top at device y = top.
    void drawRow(ZQ_AGG_Context& context, const Level& level, const Row& row, bool highlighted, float x,
                 float top) const;
    void drawArrow(ZQ_AGG_Context& context, const Level& level, bool up, float x, float y) const;
    void refresh();
    void refreshLevel(Level& level);
    void refreshEditorOverlay();

    // Windows and input (ZQ_AGG_PopupMenu.cpp)
    void closeLevelsBelow(int32_t level);
    bool openTopLevel();
    void openSubMenu(int32_t level, int32_t row, bool highlightFirst);
    void finish(int32_t chosen);
    void handle(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);
    void handlePointer(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);
    void handleWheel(const ZQ_WindowEvent& event);
    void handleKey(uint32_t key);
    void pointAt(const Hit& hit);
    void moveHighlight(int32_t step);
    // Scrolls the level by whole rows; false at its end.
    bool scroll(int32_t level, int32_t rows);
    void scrollToHighlight(Level& level);
    static intptr_t windowProc(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);

    ZQ_ViewMan& viewMan;
    ZQ_NativeWindow* owner;
    ZQ_WindowBackend& backend;
    ZQ_Rect screen;
    int32_t options;
    float scale = 1.0f;
    std::vector<Level> levels;
    // The fallback: one child window over the editor, the levels inside it.
    bool insideEditor = false;
    ZQ_Rect editorArea;
    std::unique_ptr<ZQ_NativeWindow> overlay;
    std::unique_ptr<ZQ_AGG_Context> overlaySurface;
    bool registeredClass = false;
    bool shown = false;
    bool finished = false;
    int32_t result = 0;
    // A release chooses only after a press or a move in this showing, not the release of the press
    // that opened the menu.
    bool pointerUsed = false;
    // The arrow the pointer rests on, and the ticks it has rested there.
    Hit restingOn;
    int32_t restingTicks = 0;
};
