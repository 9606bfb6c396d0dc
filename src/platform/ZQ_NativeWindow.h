#pragma once
// One native window of a window back end (offscreen or X11), as the editor window drives it. Events
// reach the window procedure of its class; the procedure finds its owner through the user data.
#include <cstdint>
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
    // The window's top-left corner on the screen.
    virtual void getScreenOrigin(int32_t& x, int32_t& y) = 0;
    // Copies the rectangle of a pixel map (0xAARRGGBB, `mapWidth` pixels a row) to the same place of
    // the window.
    virtual void present(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x, int32_t y,
                         int32_t width, int32_t height) = 0;

    // Timers deliver Timer events with their number; they run on ZQ_Timer, driven by the host's loop.
    bool startTimer(uint32_t number, uint32_t intervalMs);
    void stopTimers();

    // Runs the class's procedure; a key it hands back goes to the parent window.
    intptr_t dispatch(const ZQ_WindowEvent& event);
    virtual intptr_t defaultProcedure(const ZQ_WindowEvent&) { return 0; }

  protected:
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
