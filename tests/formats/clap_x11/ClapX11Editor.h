#pragma once
// The CLAP adapter linked in, its instance made by the test host and its editor embedded in a window of
// the test's own (X11EditorPicture.h describes what an Editor offers).
#include "ClapTestInstance.h"

#include "formats/clap/ZQ_CLAP_Plugin.h"
#include "formats/clap/ZQ_CLAP_View_Interface.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "support/X11EditorPicture.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

struct ClapX11Editor
{
    static constexpr std::pair<int32_t, int32_t> firstTopLevelSize{800, 590};

    // In X11 windows the editor's timer drains its events, since this host watches no descriptor.
    explicit ClapX11Editor(EditorWindows windows) : instance(options(windows), ClapTestInstance::Made::InProcess)
    {
        gui = instance.host.extension<clap_plugin_gui>(instance.plugin, CLAP_EXT_GUI);
    }
    static ClapTestHost::Options options(EditorWindows windows)
    {
        ClapTestHost::Options options;
        if (windows == EditorWindows::X11) options.fdSupport = false;
        return options;
    }
    bool open(uintptr_t parent)
    {
        if (!gui->create(instance.plugin, CLAP_WINDOW_API_X11, false)) return false;
        clap_window window{CLAP_WINDOW_API_X11, {}};
        window.x11 = clap_xwnd(parent);
        return gui->set_parent(instance.plugin, &window);
    }
    // The host's window takes the size the editor has; `Host` is whoever owns that window.
    template <class Host>
    bool embed(Host& host, uintptr_t top)
    {
        const bool opened = open(top);
        const auto [width, height] = size();
        host.resize(top, width, height);
        return opened;
    }
    std::pair<int32_t, int32_t> size() const
    {
        uint32_t width = 0, height = 0;
        gui->get_size(instance.plugin, &width, &height);
        return {int32_t(width), int32_t(height)};
    }
    uintptr_t windowHandle() const { return adapter().getWindow()->getHandle(); }
    ZQ_CLAP_Plugin& adapter() const
    {
        return *static_cast<ZQ_CLAP_Plugin*>(static_cast<ZQ_ClapPluginBase*>(instance.plugin->plugin_data));
    }
    ZQ_View_Interface& bridge() const { return *adapter().getViewInterface(); }
    // The host's timers; with an X11 host, its events between them.
    void run(uint32_t milliseconds, ZQ_X11Windows* host)
    {
        if (!host)
        {
            instance.host.runTimers(instance.plugin, milliseconds);
            return;
        }
        for (uint32_t ms = 0; ms < milliseconds; ms += 25)
        {
            instance.host.runTimers(instance.plugin, 25);
            host->dispatchEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void close() { gui->destroy(instance.plugin); }
    std::string save() const { return instance.save(); }
    bool load(const std::string& bytes) const { return instance.load(bytes); }

    ClapTestInstance instance;
    const clap_plugin_gui* gui = nullptr;
};
