#pragma once
// An XEmbed embedder on a connection of its own, as a host that checks the protocol does: it finds
// the client window its socket window holds, reads the client's _XEMBED_INFO, tells the client it is
// embedded, maps it as the info's mapped flag says and moves the keyboard focus in and out by XEmbed
// messages. It also reads what the client asks of it.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

class XEmbedEmbedder
{
  public:
    // XEmbed message numbers and the info's flag.
    enum Message : uint32_t
    {
        EmbeddedNotify = 0,
        WindowActivate = 1,
        WindowDeactivate = 2,
        RequestFocus = 3,
        FocusIn = 4,
        FocusOut = 5,
    };
    static constexpr uint32_t mappedFlag = 1;
    static constexpr uint32_t focusCurrent = 0;

    struct Info
    {
        uint32_t version;
        uint32_t flags;
    };

    XEmbedEmbedder() : connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection)) return;
        infoAtom = intern("_XEMBED_INFO");
        messageAtom = intern("_XEMBED");
    }
    ~XEmbedEmbedder() { xcb_disconnect(connection); }
    XEmbedEmbedder(const XEmbedEmbedder&) = delete;
    XEmbedEmbedder& operator=(const XEmbedEmbedder&) = delete;

    bool connected() const { return !xcb_connection_has_error(connection); }

    // The first child of the socket window: the client the plug-in put there.
    std::optional<uint32_t> clientOf(uint32_t socket)
    {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, socket), nullptr);
        std::optional<uint32_t> client;
        if (tree && xcb_query_tree_children_length(tree) > 0) client = xcb_query_tree_children(tree)[0];
        std::free(tree);
        return client;
    }

    // The client's _XEMBED_INFO; none when the property is missing or not two 32-bit words of its type.
    std::optional<Info> info(uint32_t client)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, client, infoAtom, XCB_ATOM_ANY, 0, 2), nullptr);
        std::optional<Info> found;
        if (reply && reply->type == infoAtom && reply->format == 32 &&
            xcb_get_property_value_length(reply) == 8)
        {
            const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            found = Info{words[0], words[1]};
        }
        std::free(reply);
        return found;
    }

    // The start of the protocol: notify, map as the flags say, activate, give the focus. The socket
    // hears the client's messages from here on.
    void embed(uint32_t socket, uint32_t client, const Info& clientInfo)
    {
        const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(connection, client, XCB_CW_EVENT_MASK, events);
        send(client, EmbeddedNotify, 0, socket,
             clientInfo.version < protocolVersion ? clientInfo.version : protocolVersion);
        if (clientInfo.flags & mappedFlag) xcb_map_window(connection, client);
        send(client, WindowActivate, 0, 0, 0);
        send(client, FocusIn, focusCurrent, 0, 0);
        sync();
    }
    void focusOut(uint32_t client)
    {
        send(client, FocusOut, 0, 0, 0);
        send(client, WindowDeactivate, 0, 0, 0);
        sync();
    }

    // The XEmbed messages that reached the socket since the last call.
    std::vector<uint32_t> messagesTo(uint32_t socket)
    {
        sync();
        std::vector<uint32_t> messages;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
            {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->window == socket && message->type == messageAtom)
                    messages.push_back(message->data.data32[1]);
            }
            std::free(event);
        }
        return messages;
    }
    // Client messages with no event mask go to the window's creator only: the socket must be ours.
    uint32_t createSocket(int32_t width, int32_t height)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t socket = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, socket, screen->root, 0, 0, uint16_t(width),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, socket);
        sync();
        return socket;
    }

    // The socket's own window, resized as the client asks its host.
    void resize(uintptr_t window, int32_t width, int32_t height)
    {
        const uint32_t size[] = {uint32_t(width), uint32_t(height)};
        xcb_configure_window(connection, uint32_t(window), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             size);
        sync();
    }
    // What the window shows with its children, 0x00RRGGBB; empty when the server refuses the read.
    std::vector<uint32_t> image(uint32_t window, int32_t width, int32_t height)
    {
        sync();
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              uint16_t(width), uint16_t(height), ~0u),
                                nullptr);
        std::vector<uint32_t> pixels;
        if (reply)
        {
            const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
            pixels.assign(data, data + xcb_get_image_data_length(reply) / 4);
            for (uint32_t& pixel : pixels)
                pixel &= 0x00ffffff;
        }
        std::free(reply);
        return pixels;
    }

    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

  private:
    static constexpr uint32_t protocolVersion = 0;

    uint32_t intern(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const uint32_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }
    void send(uint32_t to, uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = to;
        event.type = messageAtom;
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = message;
        event.data.data32[2] = detail;
        event.data.data32[3] = data1;
        event.data.data32[4] = data2;
        char bytes[32] = {};
        std::memcpy(bytes, &event, sizeof event);
        xcb_send_event(connection, 0, to, XCB_EVENT_MASK_NO_EVENT, bytes);
        xcb_flush(connection);
    }

    xcb_connection_t* connection;
    uint32_t infoAtom = 0;
    uint32_t messageAtom = 0;
};
