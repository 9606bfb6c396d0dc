#pragma once
// One in-process CLAP instance whose editor opens in a host window of the offscreen back end, and the
// calls the editor tests make on it.
#include "ClapTestInstance.h"

#include "effect/ZOF2_AudioMan.h"
#include "formats/clap/ZQ_CLAP_Plugin.h"
#include "formats/clap/ZQ_CLAP_View_Interface.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

// One in-process instance and its editor in a host window of the offscreen back end.
struct EditorInstance : ClapTestInstance
{
    EditorInstance(ZQ_OffscreenWindows& windows, ClapTestHost::Options options = {})
        : ClapTestInstance(options, Made::InProcess)
    {
        gui = host.extension<clap_plugin_gui>(plugin, CLAP_EXT_GUI);
        adapter = static_cast<ZQ_CLAP_Plugin*>(static_cast<ZQ_ClapPluginBase*>(plugin->plugin_data));
        parent = windows.createHostWindow(0, 800, 590);
    }
    ~EditorInstance()
    {
        if (created) gui->destroy(plugin);
    }
    bool open()
    {
        if (!created) created = gui->create(plugin, CLAP_WINDOW_API_X11, false);
        clap_window window{CLAP_WINDOW_API_X11, {}};
        window.x11 = clap_xwnd(parent);
        return gui->set_parent(plugin, &window);
    }
    void close()
    {
        gui->destroy(plugin);
        created = false;
    }
    ZQ_CLAP_View_Interface& bridge() const { return *adapter->getViewInterface(); }
    ZQ_AudioMan& audioMan() const { return *adapter->getAudioMan(); }
    std::pair<uint32_t, uint32_t> size() const
    {
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(gui->get_size(plugin, &width, &height));
        return {width, height};
    }
    // The internal index of a published parameter.
    int32_t internal(clap_id id) const { return audioMan().getInternalIndex(int32_t(id)); }
    // One flush on the thread the host uses for it: the audio thread while active.
    void flush(ClapOutputEvents& out)
    {
        host.onAudioThread = active;
        params->flush(plugin, nullptr, &out.list);
        host.onAudioThread = false;
    }

    const clap_plugin_gui* gui = nullptr;
    ZQ_CLAP_Plugin* adapter = nullptr;
    uintptr_t parent = 0;
    bool created = false;
};
