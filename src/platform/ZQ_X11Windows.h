#pragma once
// The X11 window back end on XCB. It keeps a connection of its own, opened with the first window
// class and closed with the last, so the host's Xlib state stays untouched; each request's error comes
// back to the request that caused it. The host's run loop watches getFd() and calls dispatchEvents().
// Pixels go up through MIT-SHM when the server offers it, else as put-image requests in strips; keys
// are read through xkbcommon.
#include "platform/ZQ_WindowBackend.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class ZQ_X11Windows : public ZQ_WindowBackend
{
  public:
    // With allowShm false, pixels always go up as put-image strips.
    explicit ZQ_X11Windows(bool allowShm = true);
    ~ZQ_X11Windows() override;
    ZQ_X11Windows(const ZQ_X11Windows&) = delete;
    ZQ_X11Windows& operator=(const ZQ_X11Windows&) = delete;

    // The display named by DISPLAY can be opened; the reason is logged when not.
    static bool displayAvailable();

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

    bool isConnected() const { return connection != nullptr; }
    int32_t getConnectionsOpened() const { return connectionsOpened; }
    bool usesShm() const { return shmAvailable; }
    // The descriptor for the host's run loop, -1 without a connection.
    int getFd() const;
    // Handles every event that has arrived; call when the descriptor is readable.
    void dispatchEvents();
    // Waits until the server has handled every request sent so far, then dispatches what came back.
    void sync();

    // The editor's scale: the host's when it gave one, else Xft.dpi / 96, else 1.
    void setHostScale(float scale) { hostScale = scale; }
    float getScale();

    // For tests and hosts without a window of their own: a top-level window with WM_STATE set.
    uintptr_t createTopLevel(int32_t width, int32_t height);
    void destroyWindow(uintptr_t window);
    bool isOverrideRedirect(uintptr_t window);
    // The window's pixels as the server holds them (0xAARRGGBB with the alpha byte cleared).
    std::vector<uint32_t> getImage(uintptr_t window, int32_t width, int32_t height);
    // Sends a synthetic key press, button press or release to the window, as another client would.
    void sendKeyPress(uintptr_t window, uint32_t keysym);
    void sendButton(uintptr_t window, int32_t button, int32_t x, int32_t y, bool press);

  private:
    class Window;
    friend class Window;

    bool open();
    std::unique_ptr<ZQ_NativeWindow> makeWindow(const char* className, uint32_t parent, int32_t x, int32_t y,
                                                int32_t width, int32_t height, bool popup);
    void close();
    uint32_t internAtom(const char* name);
    bool hasProperty(uintptr_t window, uint32_t atom);
    bool checked(uint32_t sequence, const char* what);
    void handleEvent(void* event);
    Window* findWindow(uint32_t handle);
    uint32_t virtualKeyOf(uint32_t keysym) const;
    uint8_t keycodeOf(uint32_t keysym) const;

    bool allowShm;
    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    uint32_t rootVisual = 0;
    uint8_t rootDepth = 0;
    uint32_t wmState = 0;
    bool shmAvailable = false;
    bool swapped = false;
    int32_t connectionsOpened = 0;
    uint32_t modifierState = 0;
    float hostScale = 0.0f;
    uint32_t maxRequestBytes = 0;
    xkb_context* keyContext = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    std::map<std::string, ZQ_WindowProc> classes;
    std::map<uint32_t, Window*> windows;
};
