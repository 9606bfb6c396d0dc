// What the X11 back end reads of the desktop: the double-click time of the XSETTINGS manager and the
// work area of the monitor that shows a window.
#include "platform/ZQ_X11Windows.h"
#include "platform/ZQ_XSettings.h"
#include "platform/ZQ_XcbReply.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The overlap of two areas; empty (width or height 0) when they do not meet.
ZQ_ScreenArea intersect(const ZQ_ScreenArea& a, const ZQ_ScreenArea& b)
{
    const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

int64_t size(const ZQ_ScreenArea& area)
{
    return int64_t(area.width) * int64_t(area.height);
}

// The 32-bit values of a property that holds them.
std::vector<uint32_t> cardinals(const std::optional<std::string>& value)
{
    std::vector<uint32_t> numbers;
    if (!value) return numbers;
    numbers.resize(value->size() / 4);
    std::memcpy(numbers.data(), value->data(), numbers.size() * 4);
    return numbers;
}
} // namespace

uint32_t ZQ_X11Windows::getDoubleClickTime()
{
    if (!connection) return defaultDoubleClickTime;
    char selectionName[32];
    std::snprintf(selectionName, sizeof selectionName, "_XSETTINGS_S%d", screenNumber);
    ZQ_XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, internAtom(selectionName)), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return defaultDoubleClickTime;
    const std::optional<std::string> settings =
        readProperty(owner->owner, internAtom("_XSETTINGS_SETTINGS"), nullptr);
    const std::optional<int32_t> time =
        settings ? ZQ_XSettings::findInteger(*settings, "Net/DoubleClickTime") : std::nullopt;
    return time && *time > 0 ? uint32_t(*time) : defaultDoubleClickTime;
}

bool ZQ_X11Windows::getWorkArea(uintptr_t window, ZQ_ScreenArea& area)
{
    if (!connection || !window) return false;
    ZQ_XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, uint32_t(window)), nullptr));
    ZQ_XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, uint32_t(window), root, 0, 0), nullptr));
    if (!geometry || !origin) return false;
    const ZQ_ScreenArea placed{origin->dst_x, origin->dst_y, geometry->width, geometry->height};

    std::vector<ZQ_ScreenArea> monitors;
    if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
        randr && randr->present)
    {
        ZQ_XcbReply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5))
        {
            ZQ_XcbReply<xcb_randr_get_monitors_reply_t> listed(xcb_randr_get_monitors_reply(
                connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
            if (listed)
                for (auto it = xcb_randr_get_monitors_monitors_iterator(listed.get()); it.rem;
                     xcb_randr_monitor_info_next(&it))
                    monitors.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
        }
    }
    if (monitors.empty())
    {
        ZQ_XcbReply<xcb_get_geometry_reply_t> screen(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
        if (!screen) return false;
        monitors.push_back({0, 0, screen->width, screen->height});
    }

    // The monitor that shows most of the window, as the system picks it.
    const ZQ_ScreenArea* monitor = nullptr;
    int64_t shown = 0;
    for (const ZQ_ScreenArea& candidate : monitors)
        if (const int64_t overlap = size(intersect(candidate, placed)); overlap > shown)
        {
            shown = overlap;
            monitor = &candidate;
        }
    if (!monitor) return false;

    const std::vector<uint32_t> workAreas = cardinals(readProperty(root, internAtom("_NET_WORKAREA"), nullptr));
    const std::vector<uint32_t> desktop = cardinals(readProperty(root, internAtom("_NET_CURRENT_DESKTOP"), nullptr));
    const size_t index = desktop.empty() ? 0 : size_t(desktop[0]);
    if (index < workAreas.size() / 4)
    {
        const uint32_t* w = workAreas.data() + index * 4;
        const ZQ_ScreenArea work{int32_t(w[0]), int32_t(w[1]), int32_t(std::min<uint32_t>(w[2], 0x7FFF)),
                                 int32_t(std::min<uint32_t>(w[3], 0x7FFF))};
        area = intersect(*monitor, work);
        return size(area) > 0;
    }
    area = *monitor;
    return true;
}
