#pragma once
// The window back end of the tests: a tree of windows in memory. Each window keeps the pixels last
// presented to it; the test makes host windows, injects events, reads or saves the pixels as PNG and
// sees which keys were handed on to a parent. Timers run on ZQ_Timer, which the test advances.
#include "platform/ZQ_WindowBackend.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ZQ_OffscreenWindows : public ZQ_WindowBackend
{
  public:
    // Outlives the windows it made.
    ZQ_OffscreenWindows() = default;

    bool registerClass(const char* className, ZQ_WindowProc proc) override;
    bool unregisterClass(const char* className) override;
    bool isClassRegistered(const char* className) const override;
    bool buttonsSwapped() override { return swapped; }
    std::unique_ptr<ZQ_NativeWindow> createWindow(const char* className, uintptr_t parent, int32_t width,
                                                  int32_t height) override;
    std::unique_ptr<ZQ_NativeWindow> createPopup(const char* className, int32_t x, int32_t y, int32_t width,
                                                 int32_t height) override;
    uintptr_t getWalkParent(uintptr_t window) override;
    bool getSize(uintptr_t window, int32_t& width, int32_t& height) override;
    void resize(uintptr_t window, int32_t width, int32_t height) override;
    uint32_t getModifierState() override { return modifierState; }
    bool getPointerPosition(int32_t& x, int32_t& y) override;

    // Where the pointer is on the screen, as the test puts it.
    void setPointerPosition(int32_t x, int32_t y);
    uint32_t getDoubleClickTime() override { return doubleClickTime; }
    // The work area of every window of this back end.
    bool getWorkArea(uintptr_t window, ZQ_ScreenArea& area) override;

    // A window of the host (no class, no procedure) inside `parent`, 0 for a top-level one.
    uintptr_t createHostWindow(uintptr_t parent, int32_t width, int32_t height);
    void setButtonsSwapped(bool on) { swapped = on; }
    // Delivers an event to the window as the system would; the procedure's result, or -1 without
    // a window of ours at that handle.
    intptr_t inject(uintptr_t window, const ZQ_WindowEvent& event);
    // The pixels last presented to the window (0xAARRGGBB, rows of its width).
    const std::vector<uint32_t>& getPixels(uintptr_t window) const;
    bool savePng(uintptr_t window, const std::string& path) const;
    // Virtual keys that windows handed on to this one.
    const std::vector<uint32_t>& getHandedOnKeys(uintptr_t window) const;
    // Pop-ups open now, in the order they were made, and where they are on the screen.
    std::vector<uintptr_t> getPopups() const;
    bool getPosition(uintptr_t window, int32_t& x, int32_t& y) const;
    uintptr_t getFocus() const { return focus; }
    uintptr_t getCapture() const { return capture; }
    size_t getWindowCount() const { return nodes.size(); }

    // Drags: the drop target a window registered, the drag of ours it runs (null when none), and
    // its end with the action the target performed.
    struct Drag
    {
        std::optional<std::string> uriList;
        uint32_t allowedEffects = 0;
        std::function<void(uint32_t)> finished;
        ZQ_DragImage image;
    };
    ZQ_NativeDropTarget* getDropTarget(uintptr_t window) const;
    const Drag* getDrag(uintptr_t window) const;
    bool finishDrag(uintptr_t window, uint32_t performed);
    // The clipboard and the selected text, shared by every window of this back end.
    std::optional<ZQ_ClipboardData> clipboard;
    std::optional<ZQ_ClipboardData> selection;
    // The desktop's settings: none is a desktop that does not tell its work area.
    uint32_t doubleClickTime = defaultDoubleClickTime;
    std::optional<ZQ_ScreenArea> workArea;

  private:
    class Window;
    struct Node
    {
        uintptr_t parent = 0;
        bool popup = false;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        Window* window = nullptr;
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> handedOnKeys;
        ZQ_NativeDropTarget* dropTarget = nullptr;
        std::optional<Drag> drag;
    };
    Node* find(uintptr_t window);
    const Node* find(uintptr_t window) const;
    void remove(uintptr_t window);
    std::unique_ptr<ZQ_NativeWindow> makeWindow(const char* className, uintptr_t parent, int32_t width,
                                                int32_t height, bool popup, int32_t x, int32_t y);

    std::map<std::string, ZQ_WindowProc> classes;
    std::map<uintptr_t, Node> nodes;
    uintptr_t nextHandle = 0x100;
    uintptr_t focus = 0;
    uintptr_t capture = 0;
    uint32_t modifierState = 0;
    bool swapped = false;
    int32_t pointerX = 0;
    int32_t pointerY = 0;
};
