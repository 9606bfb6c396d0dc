// zof2-stress: loads one of the built plug-ins (or --plugin) through its CLAP, VST 3 or VST 2
// interface, as a host does, and races state loads on the main thread against an audio thread that
// processes 64-frame blocks with parameter changes at every frame, for --seconds. Exits 0 when every
// load was taken and every output sample was a number, 1 when not, 2 for a bad command line; a crash
// shows as the signal that ended it.
#include "BuiltPlugins.h"
#include "HostError.h"
#include "StateLoadRace.h"
#include "Vst2Effect.h"
#include "Vst2Library.h"
#include "Vst3HostObjects.h"
#include "Vst3Module.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Options
{
    std::string format = "clap";
    std::string plugin;  // empty: the built one of the format
    std::string presets; // empty: the factory presets beside the built plug-ins
    double seconds = 60.0;
    uint32_t perSample = 8;
};

const char* usage()
{
    return "usage: zof2-stress [--format clap|vst3|vst2] [--seconds S] [--changes-per-sample K]\n"
           "                   [--plugin PATH] [--presets FOLDER]\n";
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc) throw HostError("'" + option + "' needs a value");
        const std::string value = argv[++i];
        if (option == "--format" && (value == "clap" || value == "vst3" || value == "vst2"))
            options.format = value;
        else if (option == "--seconds" && std::stod(value) > 0.0)
            options.seconds = std::stod(value);
        else if (option == "--changes-per-sample" && std::stoi(value) > 0)
            options.perSample = uint32_t(std::stoi(value));
        else if (option == "--plugin")
            options.plugin = value;
        else if (option == "--presets")
            options.presets = value;
        else
            throw HostError("bad option '" + option + " " + value + "'");
    }
    return options;
}

StateLoadRace::Limits limitsOf(const Options& options)
{
    StateLoadRace::Limits limits;
    limits.loads = INT32_MAX;
    limits.duration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.seconds));
    return limits;
}

// A CLAP host with the thread check, timers and main-thread callbacks a plug-in leans on; its timers
// run between the loads.
class ClapRace
{
  public:
    explicit ClapRace(const std::string& path)
    {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) throw HostError("cannot load '" + path + "': " + dlerror());
        entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
        if (!entry || !entry->init(path.c_str())) throw HostError("'" + path + "' has no usable clap_entry");
        const auto* factory =
            static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        if (!factory || factory->get_plugin_count(factory) == 0)
            throw HostError("'" + path + "' holds no plug-in");
        host = {clapVersionOfThisLayer, this,           "zof2-stress",  "zof2", "", "1.0", extension,
                requestNothing,         requestNothing, requestCallback};
        plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
        if (!plugin || !plugin->init(plugin)) throw HostError("the CLAP plug-in did not start");
        params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
        timers = static_cast<const clap_plugin_timer_support*>(
            plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
        if (!params || !state || !plugin->activate(plugin, 48000.0, 1, 64))
            throw HostError("the CLAP plug-in lacks params or state, or did not activate");
    }
    ~ClapRace()
    {
        if (plugin)
        {
            plugin->deactivate(plugin);
            plugin->destroy(plugin);
        }
        entry->deinit();
        dlclose(library);
    }
    ClapRace(const ClapRace&) = delete;
    ClapRace& operator=(const ClapRace&) = delete;

    StateLoadRace::Outcome run(const std::vector<std::string>& states, const Options& options)
    {
        const StateLoadRace::Automation automation{StateLoadRace::Clap::automatable(plugin, params), 64,
                                                   options.perSample};
        StateLoadRace::Parts parts;
        parts.started = [this](std::thread::id id) { audio = id; };
        parts.begin = [this] { plugin->start_processing(plugin); };
        parts.block = [&](uint32_t b) { return StateLoadRace::Clap::processBlock(plugin, automation, b); };
        parts.end = [this] { plugin->stop_processing(plugin); };
        parts.load = [this](const std::string& text)
        {
            const bool taken = StateLoadRace::Clap::load(plugin, state, text);
            runMainThreadWork();
            return taken;
        };
        return StateLoadRace::run(states, limitsOf(options), parts);
    }

  private:
    struct Timer
    {
        clap_id id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
    };

    static ClapRace& of(const clap_host* host) { return *static_cast<ClapRace*>(host->host_data); }
    static const void* extension(const clap_host* host, const char* id)
    {
        ClapRace& self = of(host);
        if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &self.threadCheck;
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self.timerSupport;
        return nullptr;
    }
    static void requestNothing(const clap_host*) {}
    static void requestCallback(const clap_host* host) { of(host).callbackRequested = true; }
    static bool isMainThread(const clap_host* host) { return std::this_thread::get_id() == of(host).main; }
    static bool isAudioThread(const clap_host* host) { return std::this_thread::get_id() == of(host).audio; }
    static bool registerTimer(const clap_host* host, uint32_t period, clap_id* id)
    {
        ClapRace& self = of(host);
        *id = clap_id(self.liveTimers.size() + 1);
        const std::chrono::milliseconds ms(period);
        self.liveTimers.push_back({*id, ms, std::chrono::steady_clock::now() + ms});
        return true;
    }
    static bool unregisterTimer(const clap_host* host, clap_id id)
    {
        for (Timer& timer : of(host).liveTimers)
            if (timer.id == id) timer.period = std::chrono::milliseconds(0);
        return true;
    }

    void runMainThreadWork()
    {
        if (callbackRequested.exchange(false)) plugin->on_main_thread(plugin);
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < liveTimers.size(); ++i)
        {
            Timer& timer = liveTimers[i];
            if (timer.period.count() == 0 || now < timer.due || !timers) continue;
            timer.due = now + timer.period;
            timers->on_timer(plugin, timer.id);
        }
    }

    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
    clap_host host{};
    clap_host_thread_check threadCheck{isMainThread, isAudioThread};
    clap_host_timer_support timerSupport{registerTimer, unregisterTimer};
    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_timer_support* timers = nullptr;
    std::vector<Timer> liveTimers;
    std::atomic<bool> callbackRequested{false};
    std::thread::id main = std::this_thread::get_id();
    std::thread::id audio; // set before the audio thread makes its first call
};

StateLoadRace::Outcome runVst3(const std::string& path, const std::vector<std::string>& states,
                               const Options& options)
{
    Vst3Module module(path);
    vst3host::Application application("zof2-stress");
    void* object = nullptr;
    if (module.factory()->createInstance(module.audioClass().cid, vst3::IComponent::iid.data(), &object) !=
            vst3::kResultOk ||
        !object)
        throw HostError("the VST 3 factory made no component");
    auto* component = static_cast<vst3::IComponent*>(object);
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    component->initialize(&application);
    component->queryInterface(vst3::IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
    component->queryInterface(vst3::IEditController::iid.data(), reinterpret_cast<void**>(&controller));
    if (!processor || !controller) throw HostError("the VST 3 component is no processor and controller");
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 64, 48000.0};
    processor->setupProcessing(setup);
    component->setActive(true);
    const StateLoadRace::Automation automation{StateLoadRace::Vst3::automatable(controller), 64,
                                               options.perSample};
    StateLoadRace::Parts parts;
    parts.block = [&](uint32_t b) { return StateLoadRace::Vst3::processBlock(processor, automation, b); };
    parts.load = [&](const std::string& text) { return StateLoadRace::Vst3::load(component, text); };
    const StateLoadRace::Outcome outcome = StateLoadRace::run(states, limitsOf(options), parts);
    component->setActive(false);
    controller->release();
    processor->release();
    component->terminate();
    component->release();
    return outcome;
}

StateLoadRace::Outcome runVst2(const std::string& path, const std::vector<std::string>& states,
                               const Options& options)
{
    Vst2Library library(path);
    Vst2Effect host;
    AEffect* effect = host.open(library.entry());
    if (!effect) throw HostError("'" + path + "' made no effect");
    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch(effSetBlockSize, 0, 64);
    host.dispatch(effMainsChanged, 0, 1);
    const StateLoadRace::Automation automation{StateLoadRace::Vst2::automatable(effect), 64,
                                               options.perSample};
    StateLoadRace::Parts parts;
    parts.block = [&](uint32_t b) { return StateLoadRace::Vst2::processBlock(effect, automation, b); };
    parts.load = [&](const std::string& text) { return StateLoadRace::Vst2::load(effect, text); };
    const StateLoadRace::Outcome outcome = StateLoadRace::run(states, limitsOf(options), parts);
    host.dispatch(effMainsChanged, 0, 0);
    return outcome;
}

std::string builtPlugin(const std::string& format)
{
    return format == "clap" ? builtClapBundle() : format == "vst3" ? builtVst3Bundle() : builtVst2Plugin();
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    try
    {
        options = parse(argc, argv);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "zof2-stress: %s\n%s", error.what(), usage());
        return 2;
    }
    try
    {
        const std::string path = options.plugin.empty() ? builtPlugin(options.format) : options.plugin;
        const std::string presets =
            options.presets.empty()
                ? (std::filesystem::path(builtClapBundle()).parent_path() / "ZOF2.data" / "Presets" / "ZOF2")
                      .string()
                : options.presets;
        const std::vector<std::string> states = StateLoadRace::presetsIn(presets);
        if (states.empty()) throw HostError("no .qmp preset under '" + presets + "'");
        StateLoadRace::Outcome outcome;
        if (options.format == "clap")
            outcome = ClapRace(path).run(states, options);
        else if (options.format == "vst3")
            outcome = runVst3(path, states, options);
        else
            outcome = runVst2(path, states, options);
        std::printf(
            "%s: %d loads (%d refused) beside %u blocks of 64 frames at %u changes a frame; output %s\n",
            options.format.c_str(), outcome.loads, outcome.refused, outcome.blocks, options.perSample,
            outcome.finite ? "finite" : "NOT FINITE");
        return outcome.refused == 0 && outcome.finite && outcome.blocks > 0 ? 0 : 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "zof2-stress: %s\n", error.what());
        return 1;
    }
}
