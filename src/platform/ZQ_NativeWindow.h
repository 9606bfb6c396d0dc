#pragma once
// One native window of a window back end (offscreen or X11), as the editor window drives it. Events
// reach the window procedure of its class; the procedure finds its owner through the user data.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ZQ_NativeWindow;

// One message for a window procedure. Keys use the Windows virtual-key numbers, so one key table
// serves every back end.
struct ZQ_WindowEvent
{
    enum Type : int32_t
    {
        Create,
        Destroy,
        Size,
        SetFocus,
        Paint,
        EraseBackground,
        KeyDown,
        Timer,
        MouseMove,
        ButtonDown,
        ButtonUp,
        MouseWheel,
        KillFocus, // the keyboard focus went to a window that is not this one's own child
    };
    // Bits of `state`: modifiers and held buttons.
    enum State : uint32_t
    {
        Shift = 0x1,
        Control = 0x2,
        Alt = 0x4,
        Super = 0x8,
        LeftButton = 0x100,
        RightButton = 0x200,
        MiddleButton = 0x400,
    };
    enum Button : int32_t
    {
        NoButton = 0,
        Left = 1,
        Middle = 2,
        Right = 3,
    };

    Type type = Create;
    // Window pixels; for MouseWheel the screen position.
    int32_t x = 0;
    int32_t y = 0;
    // Paint: the update region's size (empty when nothing needs painting).
    int32_t width = 0;
    int32_t height = 0;
    uint32_t key = 0;  // KeyDown: virtual key; Timer: the timer number
    char text[8] = {}; // KeyDown: the key's UTF-8 text, when it has one
    int32_t button = NoButton;
    uint32_t state = 0;
    int32_t wheelDelta = 0; // above 0 away from the user
};

// The window system's drop actions, as bits.
enum ZQ_DropEffect : uint32_t
{
    ZQ_DropNone = 0,
    ZQ_DropCopy = 1,
    ZQ_DropMove = 2,
    ZQ_DropLink = 4,
};

// What a window tells its drop target of a drag from any client, its own included. Points are window
// pixels; key states are ZQ_WindowEvent::State bits. Each call answers the action the target would
// take now (ZQ_DropEffect).
class ZQ_NativeDropTarget
{
  public:
    virtual ~ZQ_NativeDropTarget() = default;
    // The drag's first position: its text/uri-list when it offers one, and the actions it allows.
    virtual uint32_t dragEnter(const std::optional<std::string>& uriList, uint32_t allowedEffects,
                               uint32_t keyState, int32_t x, int32_t y) = 0;
    virtual uint32_t dragOver(uint32_t keyState, int32_t x, int32_t y) = 0;
    virtual void dragLeave() = 0;
    virtual uint32_t drop(uint32_t keyState, int32_t x, int32_t y) = 0;
};

// A picture that goes with a drag of ours beside the pointer: 0xAARRGGBB, `width` pixels a row.
struct ZQ_DragImage
{
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// What a window puts on or takes from the system clipboard.
struct ZQ_ClipboardData
{
    std::optional<std::string> text; // UTF-8
    std::optional<std::string> uriList;
};

// (window, event) -> result; `ZQ_NativeWindow::defaultProcedure` gives the back end's default answer.
using ZQ_WindowProc = intptr_t (*)(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);

class ZQ_NativeWindow
{
  public:
    // The result by which a procedure hands a key back; the back end passes it to the parent.
    static constexpr intptr_t keyNotTaken = 0xF00;

    explicit ZQ_NativeWindow(ZQ_WindowProc proc) : proc(proc) {}
    virtual ~ZQ_NativeWindow();
    ZQ_NativeWindow(const ZQ_NativeWindow&) = delete;
    ZQ_NativeWindow& operator=(const ZQ_NativeWindow&) = delete;

    virtual uintptr_t getHandle() const = 0;
    void setUserData(void* data) { userData = data; }
    void* getUserData() const { return userData; }

    virtual void setFocus() = 0;
    virtual void setCapture() = 0;
    virtual void releaseCapture() = 0;
    virtual bool hasCapture() const = 0;
    // A menu's hold on the pointer: every press, release and move of the screen reaches this window, in
    // its coordinates, until releaseCapture or the window goes. False when another client holds it.
    virtual bool grabPointer() = 0;
    // The window's top-left corner on the screen.
    virtual void getScreenOrigin(int32_t& x, int32_t& y) = 0;
    // Copies the rectangle at x, y of a pixel map (0xAARRGGBB, `mapWidth` pixels a row) to windowX,
    // windowY of the window. Only the part inside both the map and the window is copied.
    virtual void presentAt(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x, int32_t y,
                           int32_t width, int32_t height, int32_t windowX, int32_t windowY) = 0;
    // The rectangle to the same place of the window.
    void present(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x, int32_t y,
                 int32_t width, int32_t height)
    {
        presentAt(pixels, mapWidth, mapHeight, x, y, width, height, x, y);
    }

    // Drags over the window reach the target (not owned; null stops taking drops).
    virtual void setDropTarget(ZQ_NativeDropTarget* target) = 0;
    // Starts a drag of ours from this window while a button is held: the text/uri-list when there is
    // one, the actions allowed and the picture shown beside the pointer (none when empty). It runs on
    // the host's loop; `finished` gets the action the target performed (ZQ_DropNone when refused or
    // cancelled). False when no drag could start.
    virtual bool startDrag(const std::optional<std::string>& uriList, uint32_t allowedEffects,
                           std::function<void(uint32_t performed)> finished, const ZQ_DragImage& image) = 0;
    // The system clipboard, or the selected text (X11's PRIMARY) when `selection` is set. Paste waits
    // at most timeoutMs for another client's answer; none when nothing arrived.
    virtual void setClipboard(const ZQ_ClipboardData& data, bool selection) = 0;
    virtual std::optional<ZQ_ClipboardData> getClipboard(bool selection, int32_t timeoutMs) = 0;

    // Timers deliver Timer events with their number; they run on ZQ_Timer, driven by the host's loop.
    bool startTimer(uint32_t number, uint32_t intervalMs);
    void stopTimers();

    // Runs the class's procedure; a key it hands back goes to the parent window.
    intptr_t dispatch(const ZQ_WindowEvent& event);
    virtual intptr_t defaultProcedure(const ZQ_WindowEvent&) { return 0; }

  protected:
    // Cuts a copy of presentAt to the map and to a window of that size; false when nothing is left.
    static bool clipPresent(int32_t mapWidth, int32_t mapHeight, int32_t windowWidth, int32_t windowHeight,
                            int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t& windowX,
                            int32_t& windowY);
    virtual void passKeyToParent(const ZQ_WindowEvent& event) = 0;

  private:
    static void timerProc(uintptr_t id);

    ZQ_WindowProc proc;
    void* userData = nullptr;
    struct TimerEntry
    {
        uintptr_t id;
        uint32_t number;
    };
    std::vector<TimerEntry> timers;
};
