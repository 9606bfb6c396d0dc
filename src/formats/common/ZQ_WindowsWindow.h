#pragma once
// The editor's native child window inside the host's window, for every format. It registers the
// window class with the first window and unregisters it with the last, drives the view manager's
// 25 ms timer, and turns the window's events into the view manager's mouse, wheel, key and paint
// calls through its window procedure. Its drop target takes drags over the window and turns a view's
// drag that leaves it into a system drag.
#include <cstdint>
#include <memory>

class ZQ_DropTarget;
class ZQ_IViewMan;
class ZQ_NativeWindow;
class ZQ_WindowBackend;
struct ZQ_WindowEvent;

class ZQ_WindowsWindow
{
  public:
    static constexpr uint32_t timerNumber = 1;
    static constexpr uint32_t timerIntervalMs = 25;
    // Twice the dialog-frame height: the border the walk of setSize expects of the host's windows.
    static constexpr int32_t frame = 6;
    static constexpr int32_t maxBorder = 80;

    // A window of that size in `parent`, on the current back end unless one is given.
    ZQ_WindowsWindow(int32_t width, int32_t height, uintptr_t parent, ZQ_IViewMan* viewMan,
                     ZQ_WindowBackend* backend = nullptr);
    virtual ~ZQ_WindowsWindow();
    ZQ_WindowsWindow(const ZQ_WindowsWindow&) = delete;
    ZQ_WindowsWindow& operator=(const ZQ_WindowsWindow&) = delete;

    // Makes the host's frame windows follow the editor's new size.
    void setSize(int32_t newWidth, int32_t newHeight);
    // The new size for this window alone, which stays where it is.
    void resize(int32_t newWidth, int32_t newHeight);
    // For a host whose run loop drives the 25 ms timer: the window's own timer stops, and each
    // runTimerStep is one tick of it.
    void hostDrivesTimer();
    void runTimerStep();
    // The view manager goes before the window: from now on no event and no drag reaches it.
    void detachViewMan();

    ZQ_NativeWindow* getNativeWindow() const { return native.get(); }
    ZQ_DropTarget* getDropTarget() const { return dropTarget.get(); }
    uintptr_t getHandle() const;
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

    static intptr_t windowProc(ZQ_NativeWindow* window, const ZQ_WindowEvent& event);
    // "com.q-vo.ZOF2.vst.window"
    static const char* getClassName();
    static int32_t getWindowCount() { return windowCount; }
    static bool areButtonsSwapped() { return mouseButtonsSwapped; }

  private:
    intptr_t handleEvent(const ZQ_WindowEvent& event);
    static void fillKeyTable();

    int32_t width;
    int32_t height;
    ZQ_IViewMan* viewMan;
    ZQ_WindowBackend* backend;
    std::unique_ptr<ZQ_NativeWindow> native;
    std::unique_ptr<ZQ_DropTarget> dropTarget;

    static int32_t windowCount;
    static bool mouseButtonsSwapped;
    static int32_t vkeyToCharcode[256];
    static bool mouseButtonBusy;
    static bool mouseMoveBusy;
};

// The current modifier and mouse-button bits: 1 Shift, 2 the Super key or the second mouse button,
// 4 Control, 8 Alt.
int32_t getModifierKeys();
