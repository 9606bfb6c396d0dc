#pragma once
// A user at the X server, on a connection of its own: presses, releases and keys sent to a window as
// the server delivers them, the pointer moved, and the pop-up menus (mapped override-redirect windows
// of the root) found and clicked away. Safe to use from another thread than the host's.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

class X11User
{
  public:
    static constexpr uint32_t keysymEscape = 0xff1b;

    X11User() : connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~X11User() { xcb_disconnect(connection); }
    X11User(const X11User&) = delete;
    X11User& operator=(const X11User&) = delete;

    bool connected() const { return !xcb_connection_has_error(connection); }

    std::vector<uint32_t> children(uint32_t window)
    {
        std::lock_guard guard(lock);
        std::vector<uint32_t> found;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree) return found;
        const xcb_window_t* list = xcb_query_tree_children(tree);
        found.assign(list, list + xcb_query_tree_children_length(tree));
        std::free(tree);
        return found;
    }

    // The pop-ups on the screen: mapped children of the root that the window manager may not touch.
    std::vector<uint32_t> menus()
    {
        std::vector<uint32_t> found;
        for (uint32_t window : children(root))
        {
            std::lock_guard guard(lock);
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            if (attributes && attributes->override_redirect &&
                attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                found.push_back(window);
            std::free(attributes);
        }
        return found;
    }

    // A press and release far outside every menu, as a click beside it; false when none was shown.
    bool dismissMenus()
    {
        const std::vector<uint32_t> shown = menus();
        for (uint32_t window : shown)
        {
            button(window, 1, -5000, -5000, true);
            button(window, 1, -5000, -5000, false);
        }
        return !shown.empty();
    }

    void warpPointer(int32_t x, int32_t y)
    {
        std::lock_guard guard(lock);
        xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(x), int16_t(y));
        xcb_flush(connection);
    }

    // At x, y of the window; the pointer is moved there first (rootX, rootY) so that a menu opened by the
    // press opens at it.
    void click(uint32_t window, int32_t button, int32_t x, int32_t y, int32_t rootX, int32_t rootY)
    {
        warpPointer(rootX, rootY);
        this->button(window, button, x, y, true);
        this->button(window, button, x, y, false);
    }

    void button(uint32_t window, int32_t number, int32_t x, int32_t y, bool press)
    {
        std::lock_guard guard(lock);
        xcb_button_press_event_t event{};
        event.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        event.detail = uint8_t(number);
        event.root = root;
        event.event = window;
        event.event_x = int16_t(x);
        event.event_y = int16_t(y);
        event.state = press ? 0 : uint16_t(XCB_BUTTON_MASK_1 << (number - 1));
        event.same_screen = 1;
        send(window, press ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE, &event,
             sizeof event);
    }

    void key(uint32_t window, uint32_t keysym)
    {
        std::lock_guard guard(lock);
        xcb_key_press_event_t event{};
        event.response_type = XCB_KEY_PRESS;
        event.detail = keycodeOf(keysym);
        event.root = root;
        event.event = window;
        event.same_screen = 1;
        send(window, XCB_EVENT_MASK_KEY_PRESS, &event, sizeof event);
    }

  private:
    void send(uint32_t window, uint32_t mask, const void* event, size_t size)
    {
        char bytes[32] = {};
        std::memcpy(bytes, event, size);
        xcb_send_event(connection, 0, window, mask, bytes);
        xcb_flush(connection);
    }

    uint8_t keycodeOf(uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const uint8_t first = setup->min_keycode, count = uint8_t(setup->max_keycode - first + 1);
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
        uint8_t found = 0;
        if (map)
        {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int32_t code = 0; code < count && !found; ++code)
                for (int32_t level = 0; level < map->keysyms_per_keycode && !found; ++level)
                    if (syms[code * map->keysyms_per_keycode + level] == keysym)
                        found = uint8_t(first + code);
        }
        std::free(map);
        return found;
    }

    std::mutex lock;
    xcb_connection_t* connection;
    xcb_window_t root = 0;
};
