// The X11 back end's clipboard (ICCCM selections: TARGETS, UTF8_STRING, text/uri-list, INCR on paste)
// and drag and drop (XDND version 5, as target and as source).
#include "platform/ZQ_X11Windows.h"
#include "platform/ZQ_XcbReply.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
constexpr uint32_t xdndVersion = 5;
// Every property read in one request at most (in 32-bit units); larger values come in several.
constexpr uint32_t readChunk = 0x40000;

std::string latin1ToUtf8(const std::string& text)
{
    std::string utf8;
    for (unsigned char c : text)
    {
        if (c < 0x80)
            utf8 += char(c);
        else
        {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}
} // namespace

void ZQ_X11Windows::internTransferAtoms()
{
    const char* names[] = {"CLIPBOARD",      "TARGETS",        "UTF8_STRING",    "text/uri-list",
                           "INCR",           "ZQ_TRANSFER",    "XdndAware",      "XdndEnter",
                           "XdndPosition",   "XdndStatus",     "XdndLeave",      "XdndDrop",
                           "XdndFinished",   "XdndSelection",  "XdndTypeList",   "XdndActionList",
                           "XdndActionCopy", "XdndActionMove", "XdndActionLink", "XdndActionAsk",
                           "XdndProxy"};
    uint32_t* slots[] = {&atom.clipboard,    &atom.targets,       &atom.utf8String,   &atom.uriList,
                         &atom.incr,         &atom.transfer,      &atom.xdndAware,    &atom.xdndEnter,
                         &atom.xdndPosition, &atom.xdndStatus,    &atom.xdndLeave,    &atom.xdndDrop,
                         &atom.xdndFinished, &atom.xdndSelection, &atom.xdndTypeList, &atom.xdndActionList,
                         &atom.xdndCopy,     &atom.xdndMove,      &atom.xdndLink,     &atom.xdndAsk,
                         &atom.xdndProxy};
    static_assert(std::size(names) == std::size(slots));
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(names[i])), names[i]);
    for (size_t i = 0; i < std::size(names); ++i)
    {
        ZQ_XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        *slots[i] = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
    }
}

void ZQ_X11Windows::forgetWindow(uint32_t window)
{
    if (dropTargets.erase(window)) withdrawProxy(window);
    incoming.erase(window);
    for (auto entry = owned.begin(); entry != owned.end();)
        entry = entry->second.window == window ? owned.erase(entry) : std::next(entry);
    if (source.window == window)
    {
        // The window's owner goes with it; nobody is left to hear the end.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        hideDragImage();
        source = SourceDrag();
    }
}

// Clipboard

void ZQ_X11Windows::setClipboard(uint32_t window, const ZQ_ClipboardData& data, bool selection)
{
    if (!connection) return;
    const uint32_t name = selection ? uint32_t(XCB_ATOM_PRIMARY) : atom.clipboard;
    owned[name] = {window, data};
    xcb_set_selection_owner(connection, window, name, lastTime ? lastTime : XCB_CURRENT_TIME);
    xcb_flush(connection);
}

std::optional<ZQ_ClipboardData> ZQ_X11Windows::getClipboard(uint32_t window, bool selection,
                                                            int32_t timeoutMs)
{
    if (!connection) return std::nullopt;
    const uint32_t name = selection ? uint32_t(XCB_ATOM_PRIMARY) : atom.clipboard;
    ZQ_XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    // Our own: no round trip, which would wait for ourselves.
    if (auto ours = owned.find(name); ours != owned.end() && windows.count(owner->owner))
        return ours->second.data;

    std::vector<uint32_t> offered;
    if (std::optional<std::string> targets = convertSelection(window, name, atom.targets, timeoutMs))
        for (size_t at = 0; at + 4 <= targets->size(); at += 4)
        {
            uint32_t target;
            std::memcpy(&target, targets->data() + at, 4);
            offered.push_back(target);
        }
    else
        offered = {atom.utf8String}; // no TARGETS: ask for the text anyway
    auto offers = [&](uint32_t target)
    { return std::find(offered.begin(), offered.end(), target) != offered.end(); };
    ZQ_ClipboardData data;
    if (offers(atom.uriList)) data.uriList = convertSelection(window, name, atom.uriList, timeoutMs);
    if (offers(atom.utf8String))
        data.text = convertSelection(window, name, atom.utf8String, timeoutMs);
    else if (offers(XCB_ATOM_STRING))
        if (std::optional<std::string> latin1 = convertSelection(window, name, XCB_ATOM_STRING, timeoutMs))
            data.text = latin1ToUtf8(*latin1);
    if (!data.text && !data.uriList) return std::nullopt;
    return data;
}

std::optional<std::string> ZQ_X11Windows::convertSelection(uint32_t window, uint32_t selection,
                                                           uint32_t target, int32_t timeoutMs)
{
    xcb_delete_property(connection, window, atom.transfer);
    // Owners compare the time with their own taking over; our last event may be older than that.
    xcb_convert_selection(connection, window, selection, target, atom.transfer, XCB_CURRENT_TIME);
    xcb_flush(connection);
    ZQ_XcbReply<xcb_generic_event_t> answer(static_cast<xcb_generic_event_t*>(waitFor(
        timeoutMs,
        [&](void* raw)
        {
            auto* event = static_cast<xcb_generic_event_t*>(raw);
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            return notify->requestor == window && notify->selection == selection && notify->target == target;
        })));
    if (!answer || reinterpret_cast<xcb_selection_notify_event_t*>(answer.get())->property == XCB_ATOM_NONE)
        return std::nullopt;
    uint32_t type = 0;
    std::optional<std::string> value = takeProperty(window, atom.transfer, &type);
    if (!value || type != atom.incr) return value;
    // INCR: deleting the property asked for the first piece; an empty piece ends the transfer.
    std::string whole;
    for (;;)
    {
        ZQ_XcbReply<xcb_generic_event_t> piece(static_cast<xcb_generic_event_t*>(
            waitFor(timeoutMs,
                    [&](void* raw)
                    {
                        auto* event = static_cast<xcb_generic_event_t*>(raw);
                        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                        auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                        return notify->window == window && notify->atom == atom.transfer &&
                               notify->state == XCB_PROPERTY_NEW_VALUE;
                    })));
        if (!piece) return std::nullopt;
        std::optional<std::string> part = takeProperty(window, atom.transfer, &type);
        if (!part) return std::nullopt;
        if (part->empty()) return whole;
        whole += *part;
    }
}

std::optional<std::string> ZQ_X11Windows::readProperty(uint32_t window, uint32_t property, uint32_t* type)
{
    std::string value;
    uint32_t offset = 0;
    for (;;)
    {
        ZQ_XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, readChunk),
            nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
        if (type) *type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        value.append(static_cast<const char*>(xcb_get_property_value(reply.get())), size_t(length));
        if (reply->bytes_after == 0) break;
        offset += uint32_t(length) / 4;
    }
    return value;
}

std::optional<std::string> ZQ_X11Windows::takeProperty(uint32_t window, uint32_t property, uint32_t* type)
{
    std::optional<std::string> value = readProperty(window, property, type);
    if (!value) return value;
    xcb_delete_property(connection, window, property);
    xcb_flush(connection);
    return value;
}

std::vector<uint32_t> ZQ_X11Windows::readAtoms(uint32_t window, uint32_t property)
{
    std::vector<uint32_t> atoms;
    ZQ_XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 64), nullptr));
    if (!reply || reply->format != 32) return atoms;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    return atoms;
}

void* ZQ_X11Windows::waitFor(int32_t timeoutMs, const std::function<bool(void*)>& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        {
            if (wanted(event)) return event;
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
            {
                answerSelectionRequest(event);
                std::free(event);
            }
            else
                deferred.push_back(event);
        }
        if (xcb_connection_has_error(connection)) return nullptr;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&descriptor, 1, int(left));
    }
}

void ZQ_X11Windows::answerSelectionRequest(void* raw)
{
    auto* event = static_cast<xcb_generic_event_t*>(raw);
    auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
    const ZQ_ClipboardData* data = nullptr;
    ZQ_ClipboardData dragged;
    if (request->selection == atom.xdndSelection && source.window == request->owner)
    {
        dragged.uriList = source.uriList;
        data = &dragged;
    }
    else if (auto found = owned.find(request->selection);
             found != owned.end() && found->second.window == request->owner)
        data = &found->second.data;

    // Old clients name no property: the target stands for it.
    uint32_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
    auto put = [&](uint32_t type, const std::string& value)
    {
        // Larger values would need INCR, which we do not send.
        if (value.size() + 64 > maxRequestBytes) return false;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
                            uint32_t(value.size()), value.data());
        return true;
    };
    bool answered = false;
    if (data && request->target == atom.targets)
    {
        std::vector<uint32_t> targets{atom.targets};
        if (data->text) targets.push_back(atom.utf8String);
        if (data->uriList) targets.push_back(atom.uriList);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                            32, uint32_t(targets.size()), targets.data());
        answered = true;
    }
    else if (data && data->text && request->target == atom.utf8String)
        answered = put(atom.utf8String, *data->text);
    else if (data && data->uriList && request->target == atom.uriList)
        answered = put(atom.uriList, *data->uriList);

    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = answered ? property : uint32_t(XCB_ATOM_NONE);
    char bytes[32] = {};
    std::memcpy(bytes, &notify, sizeof notify);
    xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, bytes);
    xcb_flush(connection);
}

bool ZQ_X11Windows::handleTransferEvent(void* raw)
{
    auto* event = static_cast<xcb_generic_event_t*>(raw);
    switch (event->response_type & 0x7f)
    {
    case XCB_SELECTION_REQUEST:
        answerSelectionRequest(event);
        return true;
    case XCB_SELECTION_CLEAR:
    {
        auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
        if (auto found = owned.find(clear->selection);
            found != owned.end() && found->second.window == clear->owner)
            owned.erase(found);
        return true;
    }
    case XCB_SELECTION_NOTIFY:
        handleDropConversion(event);
        return true;
    case XCB_CLIENT_MESSAGE:
        handleClientMessage(event);
        return true;
    case XCB_PROPERTY_NOTIFY:
        lastTime = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        return true;
    case XCB_MOTION_NOTIFY:
    {
        auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (motion->time) lastTime = motion->time;
        if (!source.window || motion->event != source.window) return false;
        sourceMotion(motion->root_x, motion->root_y, motion->state);
        return true;
    }
    case XCB_BUTTON_RELEASE:
    {
        auto* release = reinterpret_cast<xcb_button_release_event_t*>(event);
        if (!source.window || release->event != source.window || release->detail > 3) return false;
        sourceRelease();
        return true;
    }
    case XCB_KEY_PRESS:
    {
        // The keyboard is ours during a drag of ours: Escape cancels it, other keys go on as usual.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (!source.window || source.dropSent || !isEscapeKey(key->detail)) return false;
        lastTime = key->time;
        abandonSource();
        return true;
    }
    default:
        return false;
    }
}

// Drop target

void ZQ_X11Windows::setDropTarget(uint32_t window, ZQ_NativeDropTarget* target)
{
    if (!connection) return;
    if (target)
    {
        const bool first = dropTargets.count(window) == 0;
        dropTargets[window] = target;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom.xdndAware, XCB_ATOM_ATOM, 32, 1,
                            &xdndVersion);
        if (first) offerProxy(window);
    }
    else
    {
        if (dropTargets.erase(window)) withdrawProxy(window);
        incoming.erase(window);
        xcb_delete_property(connection, window, atom.xdndAware);
    }
    xcb_flush(connection);
}

uint32_t ZQ_X11Windows::effectOfAction(uint32_t action) const
{
    return action == atom.xdndMove   ? ZQ_DropMove
           : action == atom.xdndCopy ? ZQ_DropCopy
           : action == atom.xdndLink ? ZQ_DropLink
                                     : ZQ_DropNone;
}

uint32_t ZQ_X11Windows::actionOfEffect(uint32_t effect) const
{
    return (effect & ZQ_DropMove)   ? atom.xdndMove
           : (effect & ZQ_DropCopy) ? atom.xdndCopy
           : (effect & ZQ_DropLink) ? atom.xdndLink
                                    : uint32_t(XCB_ATOM_NONE);
}

void ZQ_X11Windows::sendClientMessage(uint32_t to, uint32_t type, uint32_t d0, uint32_t d1, uint32_t d2,
                                      uint32_t d3, uint32_t d4, uint32_t windowField)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = windowField ? windowField : to;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    char bytes[32] = {};
    std::memcpy(bytes, &message, sizeof message);
    xcb_send_event(connection, 0, to, XCB_EVENT_MASK_NO_EVENT, bytes);
    xcb_flush(connection);
}

void ZQ_X11Windows::sendToTarget(uint32_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
{
    // A proxy gets the messages with the target's window in them.
    sendClientMessage(source.receiver, type, source.window, d1, d2, d3, d4, source.target);
}

namespace
{
// XDND carries no keys: the pointer's state gives them (ZQ_WindowEvent bits).
uint32_t keyStateNow(xcb_connection_t* connection, uint32_t root)
{
    ZQ_XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!pointer) return 0;
    uint32_t state = 0;
    if (pointer->mask & XCB_KEY_BUT_MASK_SHIFT) state |= ZQ_WindowEvent::Shift;
    if (pointer->mask & XCB_KEY_BUT_MASK_CONTROL) state |= ZQ_WindowEvent::Control;
    if (pointer->mask & XCB_KEY_BUT_MASK_MOD_1) state |= ZQ_WindowEvent::Alt;
    return state;
}
} // namespace

void ZQ_X11Windows::handleClientMessage(void* raw)
{
    auto* event = static_cast<xcb_generic_event_t*>(raw);
    auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
    if (message->format != 32) return;
    const uint32_t window = message->window;
    const uint32_t* d = message->data.data32;
    const uint32_t type = message->type;
    if (type == xembedAtom)
    {
        handleEmbedMessage(window, d);
        return;
    }

    if (type == atom.xdndStatus || type == atom.xdndFinished)
    {
        if (window != source.window || d[0] != source.target) return;
        if (type == atom.xdndStatus)
        {
            source.accepted = (d[1] & 1) != 0;
            source.acceptedAction = source.targetVersion >= 2 ? d[4] : atom.xdndCopy;
            source.waitingForStatus = false;
            if (source.positionPending && !source.dropSent) sendPosition();
        }
        else if (source.dropSent)
        {
            const bool accepted = source.targetVersion < 5 || (d[1] & 1) != 0;
            finishSource(!accepted                   ? uint32_t(ZQ_DropNone)
                         : source.targetVersion >= 5 ? effectOfAction(d[2])
                                                     : effectOfAction(source.acceptedAction));
        }
        return;
    }

    // A source that found our proxy names the top-level window it found.
    const uint32_t dropWindow = dropWindowAddressed(window);
    if (!dropTargets.count(dropWindow)) return;
    if (type == atom.xdndEnter)
    {
        // A source that went without a leave: its drag ends before the next begins.
        leaveIncoming(dropWindow);
        if (!dropTargets.count(dropWindow)) return;
        Incoming drag;
        drag.source = d[0];
        drag.addressed = window;
        drag.version = std::min(d[1] >> 24, xdndVersion);
        std::vector<uint32_t> types =
            (d[1] & 1) ? readAtoms(drag.source, atom.xdndTypeList) : std::vector<uint32_t>{d[2], d[3], d[4]};
        drag.offersUriList = std::find(types.begin(), types.end(), atom.uriList) != types.end();
        incoming[dropWindow] = drag;
        watchPeers();
        return;
    }
    auto found = incoming.find(dropWindow);
    if (found == incoming.end() || d[0] != found->second.source) return;
    Incoming& drag = found->second;
    drag.silentTicks = 0;
    ZQ_NativeDropTarget* target = dropTargets[dropWindow];
    if (type == atom.xdndPosition)
    {
        ZQ_XcbReply<xcb_translate_coordinates_reply_t> local(xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, root, dropWindow, int16_t(d[2] >> 16),
                                      int16_t(d[2] & 0xffff)),
            nullptr));
        if (local)
        {
            drag.x = local->dst_x;
            drag.y = local->dst_y;
        }
        drag.time = d[3];
        if (drag.entered)
        {
            sendStatus(drag, target->dragOver(keyStateNow(connection, root), drag.x, drag.y));
            return;
        }
        if (drag.converting) return; // the status follows the files
        const uint32_t requested = drag.version >= 2 ? d[4] : atom.xdndCopy;
        drag.allowedEffects = effectOfAction(requested);
        for (uint32_t action : readAtoms(drag.source, atom.xdndActionList))
            drag.allowedEffects |= effectOfAction(action);
        if (!drag.offersUriList)
        {
            runIncomingEnter(dropWindow, drag, std::nullopt);
            return;
        }
        // The files are fetched before the target hears of the drag.
        drag.converting = true;
        xcb_delete_property(connection, dropWindow, atom.transfer);
        xcb_convert_selection(connection, dropWindow, atom.xdndSelection, atom.uriList, atom.transfer,
                              drag.time ? drag.time : XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    else if (type == atom.xdndLeave)
        leaveIncoming(dropWindow);
    else if (type == atom.xdndDrop)
    {
        const Incoming dropped = drag;
        incoming.erase(found);
        // A drop before the files came is refused.
        const uint32_t effect =
            dropped.entered ? target->drop(keyStateNow(connection, root), dropped.x, dropped.y) : 0;
        sendClientMessage(dropped.source, atom.xdndFinished, dropped.addressed,
                          dropped.version >= 5 && effect ? 1 : 0,
                          dropped.version >= 5 ? actionOfEffect(effect) : 0, 0, 0);
    }
}

void ZQ_X11Windows::leaveIncoming(uint32_t window)
{
    auto found = incoming.find(window);
    if (found == incoming.end()) return;
    const bool entered = found->second.entered;
    incoming.erase(found);
    auto target = dropTargets.find(window);
    if (entered && target != dropTargets.end()) target->second->dragLeave();
}

void ZQ_X11Windows::handleDropConversion(void* raw)
{
    auto* event = static_cast<xcb_generic_event_t*>(raw);
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
    if (notify->selection != atom.xdndSelection) return;
    auto found = incoming.find(notify->requestor);
    if (found == incoming.end() || !found->second.converting) return;
    std::optional<std::string> uriList;
    if (notify->property != XCB_ATOM_NONE) uriList = takeProperty(notify->requestor, atom.transfer, nullptr);
    runIncomingEnter(notify->requestor, found->second, uriList);
}

void ZQ_X11Windows::runIncomingEnter(uint32_t window, Incoming& drag,
                                     const std::optional<std::string>& uriList)
{
    drag.entered = true;
    drag.converting = false;
    ZQ_NativeDropTarget* target = dropTargets[window];
    const uint32_t keys = keyStateNow(connection, root);
    target->dragEnter(uriList, drag.allowedEffects, keys, drag.x, drag.y);
    // The target may have gone while it was told.
    auto still = incoming.find(window);
    if (still == incoming.end() || !dropTargets.count(window)) return;
    sendStatus(still->second, target->dragOver(keys, still->second.x, still->second.y));
}

void ZQ_X11Windows::sendStatus(const Incoming& drag, uint32_t effect)
{
    // Bit 1: positions are wanted everywhere in the window, not only outside a rectangle.
    sendClientMessage(drag.source, atom.xdndStatus, drag.addressed, (effect ? 1u : 0u) | 2u, 0, 0,
                      drag.version >= 2 ? actionOfEffect(effect) : 0);
}

// Drag source

bool ZQ_X11Windows::startDrag(uint32_t window, const std::optional<std::string>& uriList,
                              uint32_t allowedEffects, std::function<void(uint32_t)> finished,
                              const ZQ_DragImage& image)
{
    if (!connection || source.window) return false;
    source = SourceDrag();
    source.window = window;
    source.uriList = uriList;
    source.allowedEffects = allowedEffects;
    source.finished = std::move(finished);
    const uint32_t time = lastTime ? lastTime : XCB_CURRENT_TIME;
    xcb_set_selection_owner(connection, window, atom.xdndSelection, time);
    std::vector<uint32_t> actions;
    for (uint32_t effect : {ZQ_DropMove, ZQ_DropCopy, ZQ_DropLink})
        if (allowedEffects & effect) actions.push_back(actionOfEffect(effect));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom.xdndActionList, XCB_ATOM_ATOM, 32,
                        uint32_t(actions.size()), actions.data());
    // The pointer stays ours while the button is held, wherever it goes; the keyboard too, for Escape.
    xcb_discard_reply(
        connection,
        xcb_grab_pointer(connection, 0, window, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, time)
            .sequence);
    xcb_discard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, window, time, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC).sequence);
    showDragImage(image);
    xcb_flush(connection);
    return true;
}

uint32_t ZQ_X11Windows::findDropWindow(int16_t rootX, int16_t rootY)
{
    uint32_t found = 0, current = root;
    for (int depth = 0; depth < 64; ++depth)
    {
        ZQ_XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, root, current, rootX, rootY), nullptr));
        if (!at || at->child == XCB_WINDOW_NONE) break;
        current = at->child;
        if (hasProperty(current, atom.xdndAware) || proxyOf(current)) found = current;
    }
    return found;
}

void ZQ_X11Windows::sourceMotion(int16_t rootX, int16_t rootY, uint16_t state)
{
    source.rootX = rootX;
    source.rootY = rootY;
    source.state = state;
    moveDragImage(rootX, rootY);
    if (source.dropSent) return;
    const uint32_t target = findDropWindow(rootX, rootY);
    if (target != source.target)
    {
        if (source.target) sendToTarget(atom.xdndLeave, 0, 0, 0, 0);
        source.target = target;
        source.accepted = false;
        source.waitingForStatus = false;
        source.positionPending = false;
        if (!target) return;
        // A proxy says which version it speaks.
        const uint32_t proxy = proxyOf(target);
        source.receiver = proxy ? proxy : target;
        std::vector<uint32_t> aware = readAtoms(source.receiver, atom.xdndAware);
        source.targetVersion = std::min(aware.empty() ? 0 : aware.front(), xdndVersion);
        sendToTarget(atom.xdndEnter, source.targetVersion << 24, source.uriList ? atom.uriList : 0, 0, 0);
    }
    if (!source.target) return;
    if (source.waitingForStatus)
        source.positionPending = true;
    else
        sendPosition();
}

void ZQ_X11Windows::sendPosition()
{
    const uint32_t allowed = source.allowedEffects;
    const bool control = (source.state & XCB_KEY_BUT_MASK_CONTROL) != 0;
    const uint32_t wanted = control && (allowed & ZQ_DropCopy) ? uint32_t(ZQ_DropCopy)
                            : (allowed & ZQ_DropMove)          ? uint32_t(ZQ_DropMove)
                            : (allowed & ZQ_DropCopy)          ? uint32_t(ZQ_DropCopy)
                                                               : uint32_t(ZQ_DropLink);
    sendToTarget(atom.xdndPosition, 0, (uint32_t(uint16_t(source.rootX)) << 16) | uint16_t(source.rootY),
                 lastTime, actionOfEffect(wanted));
    source.waitingForStatus = true;
    source.positionPending = false;
}

void ZQ_X11Windows::sourceRelease()
{
    if (source.dropSent) return;
    if (source.target && source.accepted)
    {
        sendToTarget(atom.xdndDrop, 0, lastTime, 0, 0);
        source.dropSent = true;
        source.silentTicks = 0;
        watchPeers();
        return;
    }
    abandonSource();
}

void ZQ_X11Windows::abandonSource()
{
    if (source.target) sendToTarget(atom.xdndLeave, 0, 0, 0, 0);
    finishSource(ZQ_DropNone);
}

bool ZQ_X11Windows::isEscapeKey(uint8_t keycode) const
{
    return keycode != 0 && keycode == keycodeOf(XKB_KEY_Escape);
}

void ZQ_X11Windows::finishSource(uint32_t performed)
{
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    hideDragImage();
    xcb_delete_property(connection, source.window, atom.xdndActionList);
    xcb_flush(connection);
    std::function<void(uint32_t)> finished = std::move(source.finished);
    source = SourceDrag();
    if (finished) finished(performed);
}
