#pragma once
// The X11 window back end on XCB. It keeps a connection of its own, opened with the first window
// class and closed with the last, so the host's Xlib state stays untouched; each request's error comes
// back to the request that caused it. The host's run loop watches getFd() and calls dispatchEvents().
// Pixels go up through MIT-SHM when the server offers it, else as put-image requests in strips; keys
// are read through xkbcommon. Windows own CLIPBOARD and PRIMARY (ICCCM selections) and take part in
// XDND (version 5) as drop targets and as drag sources. Embedded windows are XEmbed clients.
// A drop target inside another client's top-level window becomes that window's XdndProxy, as many
// sources look no deeper than the top-level; a drag of ours honours the proxies of others. Escape cancels a
// drag of ours, and a peer that stops answering ends its part of the exchange after a time-out.
#include "platform/ZQ_WindowBackend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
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

    // The display named by DISPLAY can be opened; the reason is logged when not. The probe's own
    // connection closes again, and a server that resets when its last client leaves may refuse the
    // next one for a moment: code that goes on to open windows checks the connection it uses instead.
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
    bool getPointerPosition(int32_t& x, int32_t& y) override;
    // XSETTINGS "Net/DoubleClickTime" when a settings manager runs, else the default.
    uint32_t getDoubleClickTime() override;
    // _NET_WORKAREA of the current desktop within the RandR monitor that shows most of the window (the
    // whole monitor when the desktop gives no work area; the screen without RandR monitors).
    bool getWorkArea(uintptr_t window, ZQ_ScreenArea& area) override;

    bool isConnected() const { return connection != nullptr; }
    int32_t getConnectionsOpened() const { return connectionsOpened; }
    bool usesShm() const { return shmAvailable; }
    // The descriptor for the host's run loop, -1 without a connection.
    int getFd() const override;
    bool isAlive() const override;
    // Handles every event that has arrived; call when the descriptor is readable.
    void dispatchEvents() override;
    // Waits until the server has handled every request sent so far, then dispatches what came back.
    void sync();

    // The editor's scale: the host's when it gave one, else Xft.dpi / 96, else 1.
    void setHostScale(float scale) { hostScale = scale; }
    float getScale();

    // For tests and hosts without a window of their own: a top-level window with WM_STATE set.
    uintptr_t createTopLevel(int32_t width, int32_t height, int32_t x = 0, int32_t y = 0);
    void destroyWindow(uintptr_t window);
    bool isOverrideRedirect(uintptr_t window);
    // The window's pixels as the server holds them (0xAARRGGBB with the alpha byte cleared).
    std::vector<uint32_t> getImage(uintptr_t window, int32_t width, int32_t height);
    // Sends a synthetic key press, button press or release to the window, as another client would.
    void sendKeyPress(uintptr_t window, uint32_t keysym);
    void sendButton(uintptr_t window, int32_t button, int32_t x, int32_t y, bool press);
    // A synthetic pointer move to x, y of the window with these button and modifier bits (X11 state).
    void sendMotion(uintptr_t window, int32_t x, int32_t y, uint16_t state);
    // Moves the pointer to x, y of the screen, as the user would.
    void warpPointer(int32_t x, int32_t y);
    // A drag of ours runs from some window of this connection.
    bool isDragging() const { return source.window != 0; }
    // The window that shows the image of a drag of ours; 0 when none.
    uintptr_t getDragImageWindow() const { return dragImageWindow; }

  private:
    class Window;
    friend class Window;

    // Clipboard and drag and drop (ZQ_X11WindowsTransfer.cpp).
    struct Atoms
    {
        uint32_t clipboard, targets, utf8String, uriList, incr, transfer;
        uint32_t xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished;
        uint32_t xdndSelection, xdndTypeList, xdndActionList, xdndCopy, xdndMove, xdndLink, xdndAsk;
        uint32_t xdndProxy;
    };
    // A drag from another client (or another window) over one of ours.
    struct Incoming
    {
        uint32_t source = 0;
        uint32_t addressed = 0; // the window the source names: ours, or the top-level we are the proxy of
        uint32_t version = 0;
        bool offersUriList = false;
        bool entered = false;    // the target's enter ran
        bool converting = false; // the uri-list is on its way
        uint32_t allowedEffects = 0;
        int32_t x = 0;
        int32_t y = 0;
        uint32_t time = 0;
        int32_t silentTicks = 0; // peer-watch ticks since the source's last message
    };
    // Our own drag, one at a time.
    struct SourceDrag
    {
        uint32_t window = 0;
        std::optional<std::string> uriList;
        uint32_t allowedEffects = 0;
        std::function<void(uint32_t)> finished;
        uint32_t target = 0;
        uint32_t receiver = 0; // where the target's messages go: the target, or its proxy
        uint32_t targetVersion = 0;
        bool waitingForStatus = false;
        bool positionPending = false;
        bool accepted = false;
        uint32_t acceptedAction = 0;
        bool dropSent = false;
        int16_t rootX = 0;
        int16_t rootY = 0;
        uint16_t state = 0;
        int32_t silentTicks = 0; // peer-watch ticks since the drop
    };
    struct Owned
    {
        uint32_t window = 0;
        ZQ_ClipboardData data;
    };
    // XEmbed (ZQ_X11WindowsEmbed.cpp).
    void announceEmbedding(uint32_t window);
    void handleEmbedMessage(uint32_t window, const uint32_t* data);
    // False when the window was never told it is embedded.
    bool requestEmbeddedFocus(uint32_t window);

    void internTransferAtoms();
    void setDropTarget(uint32_t window, ZQ_NativeDropTarget* target);
    bool startDrag(uint32_t window, const std::optional<std::string>& uriList, uint32_t allowedEffects,
                   std::function<void(uint32_t)> finished, const ZQ_DragImage& image);
    // The drag image beside the pointer (ZQ_X11WindowsDragImage.cpp): an override-redirect window
    // whose background is the picture, so the server repaints it by itself.
    void showDragImage(const ZQ_DragImage& image);
    void moveDragImage(int16_t rootX, int16_t rootY);
    void hideDragImage();
    void setClipboard(uint32_t window, const ZQ_ClipboardData& data, bool selection);
    std::optional<ZQ_ClipboardData> getClipboard(uint32_t window, bool selection, int32_t timeoutMs);
    void forgetWindow(uint32_t window);
    // True when the event was one of the transfer's and is handled.
    bool handleTransferEvent(void* event);
    void answerSelectionRequest(void* event);
    void handleClientMessage(void* event);
    void handleDropConversion(void* event);
    void runIncomingEnter(uint32_t window, Incoming& drag, const std::optional<std::string>& uriList);
    // Ends the drag over our window; its target hears the leave when it heard the enter.
    void leaveIncoming(uint32_t window);
    void sendStatus(const Incoming& drag, uint32_t effect);
    void sourceMotion(int16_t rootX, int16_t rootY, uint16_t state);
    void sourceRelease();
    // The drag of ours ends without a drop: the target hears the leave.
    void abandonSource();
    bool isEscapeKey(uint8_t keycode) const;
    void sendPosition();
    void finishSource(uint32_t performed);
    void sendClientMessage(uint32_t to, uint32_t type, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3,
                           uint32_t d4, uint32_t windowField = 0);
    // From our drag to its target (through the target's proxy when it has one).
    void sendToTarget(uint32_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4);
    // XDND peers (ZQ_X11WindowsXdndPeers.cpp). The valid proxy a window names, or 0.
    uint32_t proxyOf(uint32_t window);
    void offerProxy(uint32_t window);
    void withdrawProxy(uint32_t window);
    // Our drop window for the window a source addressed.
    uint32_t dropWindowAddressed(uint32_t addressed) const;
    bool windowExists(uint32_t window);
    void watchPeers();
    void unwatchPeers();
    static void peerWatchTick(uintptr_t id);
    void checkPeers();
    uint32_t findDropWindow(int16_t rootX, int16_t rootY);
    uint32_t actionOfEffect(uint32_t effect) const;
    uint32_t effectOfAction(uint32_t action) const;
    std::vector<uint32_t> readAtoms(uint32_t window, uint32_t property);
    // The whole property's value and type; take deletes it after reading.
    std::optional<std::string> readProperty(uint32_t window, uint32_t property, uint32_t* type);
    std::optional<std::string> takeProperty(uint32_t window, uint32_t property, uint32_t* type);
    // Waits up to timeoutMs for an event that `wanted` takes; others wait for dispatchEvents, except
    // requests for our selections, which are answered at once.
    void* waitFor(int32_t timeoutMs, const std::function<bool(void*)>& wanted);
    std::optional<std::string> convertSelection(uint32_t window, uint32_t selection, uint32_t target,
                                                int32_t timeoutMs);

    bool open();
    std::unique_ptr<ZQ_NativeWindow> makeWindow(const char* className, uint32_t parent, int32_t x, int32_t y,
                                                int32_t width, int32_t height, bool popup);
    void close();
    uint32_t internAtom(const char* name);
    bool hasProperty(uintptr_t window, uint32_t atom);
    bool checked(uint32_t sequence, const char* what);
    void handleEvent(void* event);
    Window* findWindow(uint32_t handle);
    // Runs the window's procedure with the event; nothing when no window of ours has the handle.
    void dispatchTo(uint32_t handle, const ZQ_WindowEvent& event);
    uint32_t virtualKeyOf(uint32_t keysym) const;
    uint8_t keycodeOf(uint32_t keysym) const;
    // The core keyboard's map and state from the server, read again whenever its mapping changes.
    void loadKeyboard();
    void freeKeyboard();
    void followKeyboardChanges();
    // True for the XKB events, which reload the map on a change of layout.
    bool handleKeyboardChange(const void* event);

    bool allowShm;
    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    int screenNumber = 0;
    uint32_t rootVisual = 0;
    uint8_t rootDepth = 0;
    uint32_t wmState = 0;
    uint32_t xembedInfoAtom = 0;
    uint32_t xembedAtom = 0;
    bool shmAvailable = false;
    bool swapped = false;
    int32_t connectionsOpened = 0;
    uint32_t modifierState = 0;
    float hostScale = 0.0f;
    uint32_t maxRequestBytes = 0;
    xkb_context* keyContext = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    uint8_t xkbEventBase = 0;
    std::map<std::string, ZQ_WindowProc> classes;
    std::map<uint32_t, Window*> windows;
    Atoms atom{};
    uint32_t lastTime = 0;
    std::deque<void*> deferred;
    std::map<uint32_t, Owned> owned; // by selection
    std::map<uint32_t, ZQ_NativeDropTarget*> dropTargets;
    std::map<uint32_t, Incoming> incoming;
    std::map<uint32_t, uint32_t> proxiedTopLevels; // another client's top-level -> our drop window
    uintptr_t peerWatch = 0;                       // the timer while a peer's answer is awaited
    uint32_t dragImageWindow = 0;
    std::map<uint32_t, uint32_t> embedders; // embedded window -> its XEmbed embedder
    SourceDrag source;
};
