#pragma once
// A window system for the editor: window classes, child windows of the host's window, and the host's
// windows by handle. Two back ends: offscreen (tests drive it) and X11.
#include "platform/ZQ_NativeWindow.h"

#include <cstdint>
#include <memory>

// A rectangle of the screen in screen pixels.
struct ZQ_ScreenArea
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class ZQ_WindowBackend
{
  public:
    virtual ~ZQ_WindowBackend() = default;

    // The class's procedure receives every event of its windows; false when the class cannot be made.
    virtual bool registerClass(const char* className, ZQ_WindowProc proc) = 0;
    virtual bool unregisterClass(const char* className) = 0;
    virtual bool isClassRegistered(const char* className) const = 0;
    // The user's setting that swaps the first and second mouse buttons, read as a class is registered.
    virtual bool buttonsSwapped() = 0;
    // A visible child of `parent` at 0, 0; null when it cannot be made.
    virtual std::unique_ptr<ZQ_NativeWindow> createWindow(const char* className, uintptr_t parent,
                                                          int32_t width, int32_t height) = 0;

    // A pop-up (a menu) at a screen position, above every other window and outside the window
    // manager's care; null when it cannot be made.
    virtual std::unique_ptr<ZQ_NativeWindow> createPopup(const char* className, int32_t x, int32_t y,
                                                         int32_t width, int32_t height) = 0;

    // Windows by handle, the host's included, for following the editor's size: the parent of a window,
    // or 0 where the walk stops (past the host's top-level window).
    virtual uintptr_t getWalkParent(uintptr_t window) = 0;
    virtual bool getSize(uintptr_t window, int32_t& width, int32_t& height) = 0;
    virtual void resize(uintptr_t window, int32_t width, int32_t height) = 0;

    // Modifier and button bits (ZQ_WindowEvent::State) as of the event being handled.
    virtual uint32_t getModifierState() = 0;
    // The pointer's screen position; false when the window system cannot tell.
    virtual bool getPointerPosition(int32_t& x, int32_t& y) = 0;

    // The user's double-click time in milliseconds.
    static constexpr uint32_t defaultDoubleClickTime = 400;
    virtual uint32_t getDoubleClickTime() { return defaultDoubleClickTime; }
    // The work area (the screen less the desktop's panels) of the monitor that shows the window; false
    // when the window is on no monitor or the desktop does not say.
    virtual bool getWorkArea(uintptr_t window, ZQ_ScreenArea& area) = 0;

    // The descriptor a host's run loop watches for this back end's events, -1 when it has none, and
    // the call that handles whatever has arrived.
    virtual int getFd() const { return -1; }
    virtual void dispatchEvents() {}
    // False once the window system has gone (its server ended): nothing arrives or shows any more, and a
    // descriptor left watched would wake the host for ever.
    virtual bool isAlive() const { return true; }

    // The back end that new editor windows use; not owned. Tests pick theirs with setCurrent.
    static ZQ_WindowBackend* current();
    static void setCurrent(ZQ_WindowBackend* backend);
    // The current back end; without one the process's X11 back end, made once and made current.
    static ZQ_WindowBackend* forEditor();
};
