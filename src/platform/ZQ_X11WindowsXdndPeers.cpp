// The X11 back end's XDND peers: proxies between another client's top-level window and our drop
// window, and the watch over peers that stop answering.
#include "platform/ZQ_Timer.h"
#include "platform/ZQ_X11Windows.h"
#include "platform/ZQ_XcbReply.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t peerWatchIntervalMs = 100;
// Five seconds without a word from the peer.
constexpr int32_t peerTimeoutTicks = 50;

std::vector<std::pair<uintptr_t, ZQ_X11Windows*>>& peerWatches()
{
    static std::vector<std::pair<uintptr_t, ZQ_X11Windows*>> watches;
    return watches;
}
} // namespace

uint32_t ZQ_X11Windows::proxyOf(uint32_t window)
{
    const std::vector<uint32_t> named = readAtoms(window, atom.xdndProxy);
    if (named.empty() || named.front() == XCB_WINDOW_NONE) return 0;
    // A proxy names itself; one that does not (or is gone) is left over from an earlier client.
    const std::vector<uint32_t> itself = readAtoms(named.front(), atom.xdndProxy);
    return !itself.empty() && itself.front() == named.front() ? named.front() : 0;
}

void ZQ_X11Windows::offerProxy(uint32_t window)
{
    uint32_t topLevel = window;
    while (uintptr_t parent = getWalkParent(topLevel))
        topLevel = uint32_t(parent);
    // A host window that takes drops itself, or serves another editor's, is left as it is.
    if (topLevel == window || hasProperty(topLevel, atom.xdndAware) || proxyOf(topLevel)) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom.xdndProxy, XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, atom.xdndProxy, XCB_ATOM_WINDOW, 32, 1,
                        &window);
    proxiedTopLevels[topLevel] = window;
}

void ZQ_X11Windows::withdrawProxy(uint32_t window)
{
    if (!connection) return;
    for (auto entry = proxiedTopLevels.begin(); entry != proxiedTopLevels.end();)
    {
        if (entry->second != window)
        {
            ++entry;
            continue;
        }
        const std::vector<uint32_t> named = readAtoms(entry->first, atom.xdndProxy);
        if (!named.empty() && named.front() == window)
            xcb_delete_property(connection, entry->first, atom.xdndProxy);
        entry = proxiedTopLevels.erase(entry);
    }
    xcb_delete_property(connection, window, atom.xdndProxy);
    xcb_flush(connection);
}

uint32_t ZQ_X11Windows::dropWindowAddressed(uint32_t addressed) const
{
    if (dropTargets.count(addressed)) return addressed;
    auto proxied = proxiedTopLevels.find(addressed);
    return proxied != proxiedTopLevels.end() ? proxied->second : addressed;
}

bool ZQ_X11Windows::windowExists(uint32_t window)
{
    xcb_generic_error_t* error = nullptr;
    ZQ_XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error));
    std::free(error);
    return attributes != nullptr;
}

void ZQ_X11Windows::watchPeers()
{
    if (peerWatch) return;
    peerWatch = ZQ_Timer::start(peerWatchIntervalMs, &ZQ_X11Windows::peerWatchTick);
    if (peerWatch) peerWatches().emplace_back(peerWatch, this);
}

void ZQ_X11Windows::unwatchPeers()
{
    if (!peerWatch) return;
    ZQ_Timer::stop(peerWatch);
    std::erase_if(peerWatches(), [this](const auto& watch) { return watch.first == peerWatch; });
    peerWatch = 0;
}

void ZQ_X11Windows::peerWatchTick(uintptr_t id)
{
    auto watch = std::find_if(peerWatches().begin(), peerWatches().end(),
                              [id](const auto& entry) { return entry.first == id; });
    if (watch != peerWatches().end()) watch->second->checkPeers();
}

void ZQ_X11Windows::checkPeers()
{
    if (!connection) return;
    // A target that took our drop and never says how it ended would hold the pointer grab for good.
    if (source.window && source.dropSent && ++source.silentTicks >= peerTimeoutTicks)
        finishSource(ZQ_DropNone);
    std::vector<uint32_t> dropWindows;
    for (const auto& [window, drag] : incoming)
        dropWindows.push_back(window);
    for (uint32_t window : dropWindows)
    {
        auto found = incoming.find(window);
        if (found == incoming.end() || ++found->second.silentTicks < peerTimeoutTicks) continue;
        found->second.silentTicks = 0;
        // A user may hold a drag still for as long as they like; a source that went ends its drag.
        if (!windowExists(found->second.source))
            leaveIncoming(window);
        else if (found->second.converting)
            runIncomingEnter(window, found->second,
                             std::nullopt); // the files never came: a drag without them
    }
    if (!(source.window && source.dropSent) && incoming.empty()) unwatchPeers();
}
