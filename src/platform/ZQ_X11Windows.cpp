#include "platform/ZQ_X11Windows.h"

#include "platform/ZQ_Debugger.h"
#include "platform/ZQ_XcbReply.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
template <typename T> using Reply = ZQ_XcbReply<T>;

void logLine(const char* format, const char* detail, int code = 0)
{
    std::fprintf(stderr, format, detail, code);
    std::fputc('\n', stderr);
}

// Failed requests are the developer's concern: a host that destroys our parent first would otherwise
// fill its standard error.
void debugLine(const char* format, const char* detail, int code)
{
    if (!ZQ_Platform::debugOutputActive()) return;
    char line[160];
    std::snprintf(line, sizeof line - 1, format, detail, code);
    std::strncat(line, "\n", sizeof line - std::strlen(line) - 1);
    ZQ_Platform::debugOutput(line);
}

// The event's modifier and button bits; with swapped buttons the first and third are reported as the
// hand presses them, as the editor reads them.
uint32_t stateOf(uint16_t x11, bool swapped)
{
    uint32_t state = 0;
    if (x11 & XCB_KEY_BUT_MASK_SHIFT) state |= ZQ_WindowEvent::Shift;
    if (x11 & XCB_KEY_BUT_MASK_CONTROL) state |= ZQ_WindowEvent::Control;
    if (x11 & XCB_KEY_BUT_MASK_MOD_1) state |= ZQ_WindowEvent::Alt;
    if (x11 & XCB_KEY_BUT_MASK_MOD_4) state |= ZQ_WindowEvent::Super;
    bool first = x11 & XCB_KEY_BUT_MASK_BUTTON_1, third = x11 & XCB_KEY_BUT_MASK_BUTTON_3;
    if (swapped) std::swap(first, third);
    if (first) state |= ZQ_WindowEvent::LeftButton;
    if (third) state |= ZQ_WindowEvent::RightButton;
    if (x11 & XCB_KEY_BUT_MASK_BUTTON_2) state |= ZQ_WindowEvent::MiddleButton;
    return state;
}

uint16_t buttonMask(int32_t button)
{
    return button == 1   ? XCB_KEY_BUT_MASK_BUTTON_1
           : button == 2 ? XCB_KEY_BUT_MASK_BUTTON_2
           : button == 3 ? XCB_KEY_BUT_MASK_BUTTON_3
                         : 0;
}
} // namespace

class ZQ_X11Windows::Window : public ZQ_NativeWindow
{
  public:
    Window(ZQ_X11Windows& owner, ZQ_WindowProc proc, uint32_t id, uint32_t parent, uint8_t depth)
        : ZQ_NativeWindow(proc), owner(owner), id(id), parent(parent), depth(depth)
    {
        gc = xcb_generate_id(owner.connection);
        xcb_create_gc(owner.connection, gc, id, 0, nullptr);
        owner.windows[id] = this;
    }
    ~Window() override
    {
        owner.forgetWindow(id);
        owner.windows.erase(id);
        owner.embedders.erase(id);
        detachShm();
        // A connection already closed took its windows with it: nothing is freed through it.
        if (!owner.connection) return;
        xcb_free_gc(owner.connection, gc);
        if (!destroyed) owner.checked(xcb_destroy_window_checked(owner.connection, id).sequence, "destroy window");
    }

    uintptr_t getHandle() const override { return id; }
    uint32_t getParent() const { return parent; }
    void setFocus() override
    {
        // An XEmbed client asks its embedder, which gives the focus by message.
        if (owner.requestEmbeddedFocus(id)) return;
        // Refused while the window is not viewable; the error stays with this request.
        xcb_discard_reply(
            owner.connection,
            xcb_set_input_focus_checked(owner.connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME)
                .sequence);
        xcb_flush(owner.connection);
    }
    // The implicit grab of a pressed button is the capture; only its state is kept.
    void setCapture() override { captured = true; }
    void releaseCapture() override
    {
        captured = false;
        if (!grabbed) return;
        grabbed = false;
        xcb_ungrab_pointer(owner.connection, XCB_CURRENT_TIME);
        xcb_flush(owner.connection);
    }
    bool hasCapture() const override { return captured; }
    // Not owner events: the pointer's events over the editor's own windows come here too.
    bool grabPointer() override
    {
        constexpr uint16_t events =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(
            owner.connection,
            xcb_grab_pointer(owner.connection, 0, id, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
        grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (grabbed) captured = true;
        return grabbed;
    }
    void getScreenOrigin(int32_t& x, int32_t& y) override
    {
        x = y = 0;
        Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            owner.connection, xcb_translate_coordinates(owner.connection, id, owner.root, 0, 0), nullptr));
        if (!reply) return;
        x = reply->dst_x;
        y = reply->dst_y;
    }
    void presentAt(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x, int32_t y,
                   int32_t width, int32_t height, int32_t windowX, int32_t windowY) override;
    void setDropTarget(ZQ_NativeDropTarget* target) override { owner.setDropTarget(id, target); }
    bool startDrag(const std::optional<std::string>& uriList, uint32_t allowedEffects,
                   std::function<void(uint32_t)> finished, const ZQ_DragImage& image) override
    {
        return owner.startDrag(id, uriList, allowedEffects, std::move(finished), image);
    }
    void setClipboard(const ZQ_ClipboardData& data, bool selection) override
    {
        owner.setClipboard(id, data, selection);
    }
    std::optional<ZQ_ClipboardData> getClipboard(bool selection, int32_t timeoutMs) override
    {
        return owner.getClipboard(id, selection, timeoutMs);
    }

    xcb_key_press_event_t lastKey{};
    // The server destroyed the window with its parent (a host that closed its own window first): nothing
    // is drawn into it or asked of it any more.
    bool destroyed = false;

  protected:
    void passKeyToParent(const ZQ_WindowEvent&) override
    {
        xcb_key_press_event_t forwarded = lastKey;
        forwarded.event = parent;
        char event[32] = {};
        std::memcpy(event, &forwarded, sizeof forwarded);
        xcb_send_event(owner.connection, 0, parent, XCB_EVENT_MASK_KEY_PRESS, event);
        xcb_flush(owner.connection);
    }

  private:
    bool presentShm(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x, int32_t y,
                    int32_t width, int32_t height, int32_t windowX, int32_t windowY);
    void presentStrips(const uint32_t* pixels, int32_t mapWidth, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t windowX, int32_t windowY);
    void detachShm()
    {
        if (!shmData) return;
        if (owner.connection) xcb_shm_detach(owner.connection, shmSegment);
        shmdt(shmData);
        shmData = nullptr;
        shmBytes = 0;
    }

    ZQ_X11Windows& owner;
    uint32_t id;
    uint32_t parent;
    uint8_t depth;
    uint32_t gc = 0;
    bool captured = false;
    bool grabbed = false;
    uint32_t shmSegment = 0;
    void* shmData = nullptr;
    size_t shmBytes = 0;
    std::vector<uint32_t> strip;
};

void ZQ_X11Windows::Window::presentAt(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x,
                                      int32_t y, int32_t width, int32_t height, int32_t windowX,
                                      int32_t windowY)
{
    // The server cuts at the window's far edges; the request's coordinates are 16 bits.
    constexpr int32_t farEdge = 0x7FFF;
    if (destroyed || !pixels || mapWidth <= 0 || mapHeight <= 0 ||
        !clipPresent(mapWidth, mapHeight, farEdge, farEdge, x, y, width, height, windowX, windowY))
        return;
    if (!presentShm(pixels, mapWidth, mapHeight, x, y, width, height, windowX, windowY))
        presentStrips(pixels, mapWidth, x, y, width, height, windowX, windowY);
    xcb_flush(owner.connection);
}

bool ZQ_X11Windows::Window::presentShm(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x,
                                       int32_t y, int32_t width, int32_t height, int32_t windowX,
                                       int32_t windowY)
{
    if (!owner.shmAvailable) return false;
    size_t bytes = size_t(mapWidth) * size_t(mapHeight) * 4;
    if (bytes != shmBytes)
    {
        detachShm();
        int shmID = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shmID < 0) return false;
        void* data = shmat(shmID, nullptr, 0);
        shmSegment = xcb_generate_id(owner.connection);
        bool attached =
            data != reinterpret_cast<void*>(-1) &&
            owner.checked(xcb_shm_attach_checked(owner.connection, shmSegment, uint32_t(shmID), 0).sequence,
                          "MIT-SHM attach");
        shmctl(shmID, IPC_RMID, nullptr); // freed once both sides detach
        if (!attached)
        {
            if (data != reinterpret_cast<void*>(-1)) shmdt(data);
            owner.shmAvailable = false;
            return false;
        }
        shmData = data;
        shmBytes = bytes;
    }
    auto* target = static_cast<uint32_t*>(shmData);
    for (int32_t row = y; row < y + height; ++row)
        std::memcpy(target + size_t(row) * size_t(mapWidth) + size_t(x),
                    pixels + size_t(row) * size_t(mapWidth) + size_t(x), size_t(width) * 4);
    // Checked, so the segment is not rewritten before the server has read it.
    return owner.checked(xcb_shm_put_image_checked(
                             owner.connection, id, gc, uint16_t(mapWidth), uint16_t(mapHeight), uint16_t(x),
                             uint16_t(y), uint16_t(width), uint16_t(height), int16_t(windowX),
                             int16_t(windowY), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shmSegment, 0)
                             .sequence,
                         "MIT-SHM put image");
}

void ZQ_X11Windows::Window::presentStrips(const uint32_t* pixels, int32_t mapWidth, int32_t x, int32_t y,
                                          int32_t width, int32_t height, int32_t windowX, int32_t windowY)
{
    constexpr size_t requestHeader = 24;
    size_t rowBytes = size_t(width) * 4;
    int32_t rowsPerStrip = int32_t((owner.maxRequestBytes - requestHeader) / rowBytes);
    if (rowsPerStrip < 1) return;
    for (int32_t top = y; top < y + height; top += rowsPerStrip)
    {
        int32_t rows = std::min(rowsPerStrip, y + height - top);
        strip.resize(size_t(width) * size_t(rows));
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(strip.data() + size_t(row) * size_t(width),
                        pixels + size_t(top + row) * size_t(mapWidth) + size_t(x), rowBytes);
        owner.checked(xcb_put_image_checked(
                          owner.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, uint16_t(width),
                          uint16_t(rows), int16_t(windowX), int16_t(windowY + top - y), 0, depth,
                          uint32_t(rowBytes * size_t(rows)), reinterpret_cast<const uint8_t*>(strip.data()))
                          .sequence,
                      "put image");
    }
}

ZQ_X11Windows::ZQ_X11Windows(bool allowShm) : allowShm(allowShm) {}

ZQ_X11Windows::~ZQ_X11Windows()
{
    close();
}

bool ZQ_X11Windows::displayAvailable()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        logLine("ZQ_X11Windows: %s", "DISPLAY is not set");
        return false;
    }
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    int error = xcb_connection_has_error(probe);
    xcb_disconnect(probe);
    if (error) logLine("ZQ_X11Windows: can't open display %s (error %d)", display, error);
    return error == 0;
}

bool ZQ_X11Windows::checked(uint32_t sequence, const char* what)
{
    xcb_void_cookie_t cookie{sequence};
    Reply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    if (!error) return true;
    debugLine("ZQ_X11Windows: %s failed with X error %d", what, error->error_code);
    return false;
}

uint32_t ZQ_X11Windows::internAtom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

bool ZQ_X11Windows::open()
{
    screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
    {
        const char* display = std::getenv("DISPLAY");
        logLine("ZQ_X11Windows: can't open the display %s", display && *display ? display : "(DISPLAY is not set)");
        xcb_disconnect(connection);
        connection = nullptr;
        return false;
    }
    ++connectionsOpened;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    root = screens.data->root;
    rootVisual = screens.data->root_visual;
    rootDepth = screens.data->root_depth;
    wmState = internAtom("WM_STATE");
    xembedInfoAtom = internAtom("_XEMBED_INFO");
    xembedAtom = internAtom("_XEMBED");
    internTransferAtoms();
    maxRequestBytes = xcb_get_maximum_request_length(connection) * 4;

    shmAvailable = false;
    if (allowShm)
        if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
            shm && shm->present)
        {
            Reply<xcb_shm_query_version_reply_t> version(
                xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
            shmAvailable = version != nullptr;
        }

    Reply<xcb_get_pointer_mapping_reply_t> mapping(
        xcb_get_pointer_mapping_reply(connection, xcb_get_pointer_mapping(connection), nullptr));
    swapped = mapping && xcb_get_pointer_mapping_map_length(mapping.get()) >= 3 &&
              xcb_get_pointer_mapping_map(mapping.get())[0] == 3;

    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase, nullptr))
    {
        keyContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        followKeyboardChanges();
    }
    loadKeyboard();
    if (!keyState) logLine("ZQ_X11Windows: %s", "no keyboard map; keys are not read");
    return true;
}

void ZQ_X11Windows::loadKeyboard()
{
    freeKeyboard();
    const int32_t device = keyContext ? xkb_x11_get_core_keyboard_device_id(connection) : -1;
    if (device < 0) return;
    keymap = xkb_x11_keymap_new_from_device(keyContext, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    keyState = keymap ? xkb_x11_state_new_from_device(keymap, connection, device) : nullptr;
}

void ZQ_X11Windows::followKeyboardChanges()
{
    // An XKB client hears of new layouts (setxkbmap, a desktop's keyboard settings) only by these.
    constexpr uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                               XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                               XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
}

bool ZQ_X11Windows::handleKeyboardChange(const void* raw)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    if (!keyContext || (event->response_type & 0x7f) != xkbEventBase) return false;
    // The XKB event's own type follows the response type.
    const uint8_t kind = event->pad0;
    if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) loadKeyboard();
    return true;
}

void ZQ_X11Windows::freeKeyboard()
{
    if (keyState) xkb_state_unref(keyState);
    if (keymap) xkb_keymap_unref(keymap);
    keyState = nullptr;
    keymap = nullptr;
}

void ZQ_X11Windows::close()
{
    unwatchPeers();
    hideDragImage();
    for (void* event : deferred)
        std::free(event);
    deferred.clear();
    owned.clear();
    freeKeyboard();
    if (keyContext) xkb_context_unref(keyContext);
    keyContext = nullptr;
    if (connection) xcb_disconnect(connection);
    connection = nullptr;
}

bool ZQ_X11Windows::registerClass(const char* className, ZQ_WindowProc proc)
{
    if (classes.count(className)) return false;
    if (!connection && !open()) return false;
    classes.emplace(className, proc);
    return true;
}

bool ZQ_X11Windows::unregisterClass(const char* className)
{
    if (classes.erase(className) != 1) return false;
    if (classes.empty() && windows.empty()) close();
    return true;
}

bool ZQ_X11Windows::isClassRegistered(const char* className) const
{
    return classes.count(className) == 1;
}

std::unique_ptr<ZQ_NativeWindow> ZQ_X11Windows::createWindow(const char* className, uintptr_t parent,
                                                             int32_t width, int32_t height)
{
    if (parent == 0) return nullptr;
    return makeWindow(className, uint32_t(parent), 0, 0, width, height, false);
}

std::unique_ptr<ZQ_NativeWindow> ZQ_X11Windows::createPopup(const char* className, int32_t x, int32_t y,
                                                            int32_t width, int32_t height)
{
    return makeWindow(className, root, x, y, width, height, true);
}

std::unique_ptr<ZQ_NativeWindow> ZQ_X11Windows::makeWindow(const char* className, uint32_t parent, int32_t x,
                                                           int32_t y, int32_t width, int32_t height,
                                                           bool popup)
{
    auto found = classes.find(className);
    if (!connection || found == classes.end() || width <= 0 || height <= 0) return nullptr;
    uint32_t id = xcb_generate_id(connection);
    uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                      XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                      XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                      XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Value order follows the mask bits: override-redirect before the event mask.
    uint32_t values[2] = {1, events};
    uint32_t mask = popup ? XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK : XCB_CW_EVENT_MASK;
    if (!checked(xcb_create_window_checked(connection, XCB_COPY_FROM_PARENT, id, parent, int16_t(x),
                                           int16_t(y), uint16_t(width), uint16_t(height), 0,
                                           XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask,
                                           popup ? values : values + 1)
                     .sequence,
                 "create window"))
        return nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    std::string wmClass = std::string(className) + '\0' + className + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.data());
    if (!popup) announceEmbedding(id);
    auto window =
        std::make_unique<Window>(*this, found->second, id, parent, geometry ? geometry->depth : rootDepth);
    ZQ_WindowEvent create;
    create.type = ZQ_WindowEvent::Create;
    window->dispatch(create);
    checked(xcb_map_window_checked(connection, id).sequence, "map window");
    return window;
}

bool ZQ_X11Windows::isOverrideRedirect(uintptr_t window)
{
    if (!connection) return false;
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, uint32_t(window)), nullptr));
    return attributes && attributes->override_redirect;
}

uintptr_t ZQ_X11Windows::createTopLevel(int32_t width, int32_t height, int32_t x, int32_t y)
{
    if (!connection && !open()) return 0;
    uint32_t id = xcb_generate_id(connection);
    uint32_t values[] = {0x202020, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    if (!checked(xcb_create_window_checked(connection, XCB_COPY_FROM_PARENT, id, root, int16_t(x), int16_t(y),
                                           uint16_t(width), uint16_t(height), 0,
                                           XCB_WINDOW_CLASS_INPUT_OUTPUT, rootVisual,
                                           XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values)
                     .sequence,
                 "create top-level window"))
        return 0;
    uint32_t normal[2] = {1, 0}; // NormalState, no icon window
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, wmState, wmState, 32, 2, normal);
    checked(xcb_map_window_checked(connection, id).sequence, "map window");
    return id;
}

void ZQ_X11Windows::destroyWindow(uintptr_t window)
{
    if (connection)
        checked(xcb_destroy_window_checked(connection, uint32_t(window)).sequence, "destroy window");
    if (classes.empty() && windows.empty()) close();
}

bool ZQ_X11Windows::hasProperty(uintptr_t window, uint32_t atom)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, uint32_t(window), atom, XCB_ATOM_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

uintptr_t ZQ_X11Windows::getWalkParent(uintptr_t window)
{
    if (!connection || hasProperty(window, wmState)) return 0;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, uint32_t(window)), nullptr));
    if (!tree || tree->parent == tree->root) return 0;
    return tree->parent;
}

bool ZQ_X11Windows::getSize(uintptr_t window, int32_t& width, int32_t& height)
{
    if (!connection) return false;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, uint32_t(window)), nullptr));
    if (!geometry) return false;
    width = geometry->width;
    height = geometry->height;
    return true;
}

void ZQ_X11Windows::resize(uintptr_t window, int32_t width, int32_t height)
{
    if (!connection || width <= 0 || height <= 0) return;
    uint32_t size[2] = {uint32_t(width), uint32_t(height)};
    checked(xcb_configure_window_checked(connection, uint32_t(window),
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size)
                .sequence,
            "resize window");
}

int ZQ_X11Windows::getFd() const
{
    return connection ? xcb_get_file_descriptor(connection) : -1;
}

bool ZQ_X11Windows::isAlive() const
{
    return !connection || !xcb_connection_has_error(connection);
}

void ZQ_X11Windows::sync()
{
    if (!connection) return;
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    dispatchEvents();
}

void ZQ_X11Windows::dispatchEvents()
{
    if (!connection) return;
    while (!deferred.empty())
    {
        void* event = deferred.front();
        deferred.pop_front();
        handleEvent(event);
        std::free(event);
        if (!connection) return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
    {
        handleEvent(event);
        std::free(event);
    }
}

bool ZQ_X11Windows::getPointerPosition(int32_t& x, int32_t& y)
{
    if (!connection) return false;
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!pointer) return false;
    x = pointer->root_x;
    y = pointer->root_y;
    return true;
}

float ZQ_X11Windows::getScale()
{
    if (hostScale > 0.0f) return hostScale;
    if (!connection) return 1.0f;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384),
        nullptr));
    if (!reply) return 1.0f;
    std::string resources(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          size_t(xcb_get_property_value_length(reply.get())));
    size_t at = resources.find("Xft.dpi:");
    if (at == std::string::npos) return 1.0f;
    float dpi = std::strtof(resources.c_str() + at + 8, nullptr);
    return dpi > 0.0f ? dpi / 96.0f : 1.0f;
}

ZQ_X11Windows::Window* ZQ_X11Windows::findWindow(uint32_t handle)
{
    auto found = windows.find(handle);
    return found == windows.end() ? nullptr : found->second;
}

void ZQ_X11Windows::dispatchTo(uint32_t handle, const ZQ_WindowEvent& event)
{
    if (Window* window = findWindow(handle)) window->dispatch(event);
}

uint32_t ZQ_X11Windows::virtualKeyOf(uint32_t keysym) const
{
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return keysym;
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return keysym;
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return keysym - XKB_KEY_a + 'A';
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) return 0x70 + (keysym - XKB_KEY_F1);
    switch (keysym)
    {
    case XKB_KEY_Left:
        return 0x25;
    case XKB_KEY_Up:
        return 0x26;
    case XKB_KEY_Right:
        return 0x27;
    case XKB_KEY_Down:
        return 0x28;
    case XKB_KEY_Escape:
        return 0x1B;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return 0x0D;
    case XKB_KEY_Tab:
        return 0x09;
    case XKB_KEY_BackSpace:
        return 0x08;
    case XKB_KEY_Delete:
        return 0x2E;
    case XKB_KEY_Home:
        return 0x24;
    case XKB_KEY_End:
        return 0x23;
    case XKB_KEY_space:
        return 0x20;
    default:
        return 0;
    }
}

uint8_t ZQ_X11Windows::keycodeOf(uint32_t keysym) const
{
    if (!keymap) return 0;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code)
    {
        const xkb_keysym_t* syms = nullptr;
        int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keysym) return uint8_t(code);
    }
    return 0;
}

void ZQ_X11Windows::handleEvent(void* raw)
{
    auto* generic = static_cast<xcb_generic_event_t*>(raw);
    if (handleTransferEvent(generic) || handleKeyboardChange(generic)) return;
    ZQ_WindowEvent event;
    Window* window = nullptr;
    switch (generic->response_type & 0x7f)
    {
    case 0:
    {
        auto* error = reinterpret_cast<xcb_generic_error_t*>(generic);
        debugLine("ZQ_X11Windows: X error %s of request %d", std::to_string(error->error_code).c_str(),
                  error->major_code);
        return;
    }
    case XCB_DESTROY_NOTIFY:
        if (Window* gone = findWindow(reinterpret_cast<xcb_destroy_notify_event_t*>(generic)->window))
            gone->destroyed = true;
        return;
    case XCB_EXPOSE:
    {
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(generic);
        window = findWindow(expose->window);
        if (!window || expose->count != 0) return;
        event.type = ZQ_WindowEvent::Paint;
        event.x = expose->x;
        event.y = expose->y;
        event.width = expose->width;
        event.height = expose->height;
        break;
    }
    case XCB_FOCUS_IN:
        window = findWindow(reinterpret_cast<xcb_focus_in_event_t*>(generic)->event);
        event.type = ZQ_WindowEvent::SetFocus;
        break;
    case XCB_FOCUS_OUT:
    {
        // A keyboard grab's start and end, or the focus going to a child, leave the focus with us.
        auto* focus = reinterpret_cast<xcb_focus_out_event_t*>(generic);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB ||
            focus->detail == XCB_NOTIFY_DETAIL_INFERIOR)
            return;
        window = findWindow(focus->event);
        event.type = ZQ_WindowEvent::KillFocus;
        break;
    }
    case XCB_KEY_PRESS:
    {
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(generic);
        lastTime = key->time;
        window = findWindow(key->event);
        if (!window) return;
        window->lastKey = *key;
        event.type = ZQ_WindowEvent::KeyDown;
        event.state = stateOf(key->state, swapped);
        if (keymap)
        {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap, key->detail, 0, 0, &syms) > 0)
                event.key = virtualKeyOf(syms[0]);
            // The layout group travels in bits 13 and 14 of the state.
            xkb_state_update_mask(keyState, key->state & 0xff, 0, 0, 0, 0, (key->state >> 13) & 3);
            xkb_state_key_get_utf8(keyState, key->detail, event.text, sizeof event.text);
        }
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    {
        auto* button = reinterpret_cast<xcb_button_press_event_t*>(generic);
        lastTime = button->time;
        window = findWindow(button->event);
        if (!window) return;
        bool press = (generic->response_type & 0x7f) == XCB_BUTTON_PRESS;
        if (button->detail == 4 || button->detail == 5)
        {
            if (!press) return;
            event.type = ZQ_WindowEvent::MouseWheel;
            event.x = button->root_x;
            event.y = button->root_y;
            event.wheelDelta = button->detail == 4 ? 120 : -120;
            event.state = stateOf(button->state, swapped);
            break;
        }
        if (button->detail < 1 || button->detail > 3) return;
        event.type = press ? ZQ_WindowEvent::ButtonDown : ZQ_WindowEvent::ButtonUp;
        event.x = button->event_x;
        event.y = button->event_y;
        event.button = button->detail;
        // X reports the state before the event; a press holds its own button.
        uint16_t state = button->state;
        state = press ? uint16_t(state | buttonMask(button->detail))
                      : uint16_t(state & ~buttonMask(button->detail));
        event.state = stateOf(state, swapped);
        break;
    }
    case XCB_MOTION_NOTIFY:
    {
        auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(generic);
        window = findWindow(motion->event);
        event.type = ZQ_WindowEvent::MouseMove;
        event.x = motion->event_x;
        event.y = motion->event_y;
        event.state = stateOf(motion->state, swapped);
        break;
    }
    default:
        return;
    }
    if (!window) return;
    modifierState = event.state;
    window->dispatch(event);
}

std::vector<uint32_t> ZQ_X11Windows::getImage(uintptr_t window, int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels;
    if (!connection) return pixels;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, uint32_t(window), 0, 0,
                                          uint16_t(width), uint16_t(height), ~0u),
                            nullptr));
    if (!image) return pixels;
    size_t count = size_t(xcb_get_image_data_length(image.get())) / 4;
    pixels.resize(count);
    std::memcpy(pixels.data(), xcb_get_image_data(image.get()), count * 4);
    for (uint32_t& pixel : pixels)
        pixel &= 0x00ffffff;
    return pixels;
}

void ZQ_X11Windows::sendKeyPress(uintptr_t window, uint32_t keysym)
{
    if (!connection) return;
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    key.detail = keycodeOf(keysym);
    key.root = root;
    key.event = uint32_t(window);
    key.same_screen = 1;
    char event[32] = {};
    std::memcpy(event, &key, sizeof key);
    xcb_send_event(connection, 0, uint32_t(window), XCB_EVENT_MASK_KEY_PRESS, event);
    xcb_flush(connection);
}

void ZQ_X11Windows::sendButton(uintptr_t window, int32_t button, int32_t x, int32_t y, bool pressed)
{
    if (!connection) return;
    xcb_button_press_event_t press{};
    press.response_type = pressed ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
    press.state = pressed ? 0 : buttonMask(button);
    press.detail = uint8_t(button);
    press.root = root;
    press.event = uint32_t(window);
    press.event_x = int16_t(x);
    press.event_y = int16_t(y);
    press.same_screen = 1;
    char event[32] = {};
    std::memcpy(event, &press, sizeof press);
    xcb_send_event(connection, 0, uint32_t(window),
                   pressed ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE, event);
    xcb_flush(connection);
}

void ZQ_X11Windows::sendMotion(uintptr_t window, int32_t x, int32_t y, uint16_t state)
{
    if (!connection) return;
    xcb_motion_notify_event_t motion{};
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.root = root;
    motion.event = uint32_t(window);
    motion.event_x = int16_t(x);
    motion.event_y = int16_t(y);
    motion.state = state;
    motion.same_screen = 1;
    Reply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, uint32_t(window), root, int16_t(x), int16_t(y)),
        nullptr));
    if (onRoot)
    {
        motion.root_x = onRoot->dst_x;
        motion.root_y = onRoot->dst_y;
    }
    char event[32] = {};
    std::memcpy(event, &motion, sizeof motion);
    xcb_send_event(connection, 0, uint32_t(window), XCB_EVENT_MASK_POINTER_MOTION, event);
    xcb_flush(connection);
}

void ZQ_X11Windows::warpPointer(int32_t x, int32_t y)
{
    if (!connection) return;
    checked(xcb_warp_pointer_checked(connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(x), int16_t(y)).sequence,
            "warp pointer");
}
