// XEmbed for the editor's embedded child window: hosts that embed through XEmbed (VST 3's
// X11EmbedWindowID, CLAP's "x11") read the client's _XEMBED_INFO, map it as its flag says, tell it
// it is embedded and move the keyboard focus in and out by messages. Hosts that do not speak XEmbed
// see a window that maps itself and takes the focus as before.
#include "platform/ZQ_X11Windows.h"

#include <xcb/xcb.h>

namespace
{
// The protocol version this client speaks and the one flag of the info.
constexpr uint32_t protocolVersion = 0;
constexpr uint32_t mappedFlag = 1 << 0;

// Messages of the protocol that the client acts on or sends.
enum XEmbedMessage : uint32_t
{
    EmbeddedNotify = 0,
    RequestFocus = 3,
    FocusIn = 4,
    FocusOut = 5,
};
} // namespace

void ZQ_X11Windows::announceEmbedding(uint32_t window)
{
    // Set before the window is mapped, so that an embedder finds it from the start.
    const uint32_t info[2] = {protocolVersion, mappedFlag};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, xembedInfoAtom, xembedInfoAtom, 32, 2,
                        info);
}

void ZQ_X11Windows::handleEmbedMessage(uint32_t window, const uint32_t* data)
{
    ZQ_WindowEvent event;
    switch (data[1])
    {
    case EmbeddedNotify:
        if (findWindow(window)) embedders[window] = data[3];
        return;
    case FocusIn:
        event.type = ZQ_WindowEvent::SetFocus;
        break;
    case FocusOut:
        event.type = ZQ_WindowEvent::KillFocus;
        break;
    default:
        return; // activation, modality and accelerators change nothing here
    }
    dispatchTo(window, event);
}

bool ZQ_X11Windows::requestEmbeddedFocus(uint32_t window)
{
    auto embedder = embedders.find(window);
    if (embedder == embedders.end()) return false;
    sendClientMessage(embedder->second, xembedAtom, lastTime, RequestFocus, 0, 0, 0);
    return true;
}
