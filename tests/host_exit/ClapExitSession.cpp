#include "ClapExitSession.h"

#include <dlfcn.h>

#include <vector>

ClapExitSession::ClapExitSession()
{
    host.clap_version = {1, 2, 0};
    host.name = "exit host";
    host.vendor = host.url = host.version = "";
    host.get_extension = [](const clap_host*, const char*) -> const void* { return nullptr; };
    host.request_restart = host.request_process = host.request_callback = [](const clap_host*) {};
}

// What a host's own teardown does, whenever it runs.
ClapExitSession::~ClapExitSession()
{
    if (gui) gui->destroy(plugin);
    if (plugin)
    {
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    if (entry) entry->deinit();
    if (library) dlclose(library);
}

bool ClapExitSession::open(const std::string& path, bool editor)
{
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* found = library ? static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry")) : nullptr;
    if (!found || !found->init(path.c_str())) return fail("no CLAP entry");
    entry = found;
    const auto* factory = static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory || factory->get_plugin_count(factory) == 0) return fail("no CLAP factory");
    plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
    if (!plugin || !plugin->init(plugin)) return fail("no CLAP instance");
    active = plugin->activate(plugin, 48000.0, 1, 512);
    if (!active || !plugin->start_processing(plugin)) return fail("the CLAP instance did not start");
    process();
    if (!editor) return true;
    gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    if (!gui || !gui->create(plugin, CLAP_WINDOW_API_X11, false)) return fail("no CLAP editor");
    if (!window.id()) noDisplay();
    clap_window parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = window.id();
    if (!gui->set_parent(plugin, &parent) || !gui->show(plugin)) return fail("the CLAP editor did not open");
    window.sync();
    return true;
}

void ClapExitSession::process()
{
    constexpr uint32_t frames = 512;
    std::vector<float> left(frames, 0.25f), right(frames, 0.25f), outLeft(frames), outRight(frames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    const clap_audio_buffer in{inputs, nullptr, 2, 0, 0};
    clap_audio_buffer out{outputs, nullptr, 2, 0, 0};
    const clap_process block{-1, frames, nullptr, &in, &out, 1, 1, nullptr, nullptr};
    plugin->process(plugin, &block);
    plugin->stop_processing(plugin);
}
