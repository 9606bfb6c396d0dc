// Real-time factor of the product through its CLAP bundle, called as a host calls it: the bundle loaded
// with the dynamic loader, one plug-in created and initialised, its sound loaded as a state through the
// state extension (most of the settings are not published parameters), activated at 48 kHz with the
// host block as its largest, then 10 s of stereo rendered block by block through clap_plugin::process,
// each block with a stopped transport. The sounds and the input are bench_product's.
// The bundle is the one built with this program, or the one $ZOF2_BENCH_CLAP_BUNDLE names (an earlier
// build's, to compare): the program reaches it through the CLAP interface only. Each case also counts the
// page faults the audio thread takes inside process after the first block, over all its runs.
#include "ClapEventLists.h"
#include "formats/clap/abi/ClapExtensions.h"
#include "support/BuildPaths.h"
#include "support/ProductSounds.h"

#include "ProductRender.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ProductRender::Channels;
using ProductRender::frames;
using ProductRender::Input;
using ProductSounds::Setting;

// The loaded bundle and its plug-in factory, for the whole program; deinitialised and closed at exit.
class ClapBundle
{
  public:
    static const ClapBundle& loaded()
    {
        static const ClapBundle bundle;
        return bundle;
    }
    // Null, with the reason in `error`, when the bundle did not load.
    const clap_plugin_factory* factory = nullptr;
    std::string error;

    ClapBundle(const ClapBundle&) = delete;
    ClapBundle& operator=(const ClapBundle&) = delete;
    ~ClapBundle()
    {
        if (entry) entry->deinit();
        if (library) dlclose(library);
    }

  private:
    ClapBundle()
    {
        const char* chosen = std::getenv("ZOF2_BENCH_CLAP_BUNDLE");
        const std::string path = chosen && *chosen ? chosen : zqBuiltClapBundle();
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
        {
            error = dlerror();
            return;
        }
        const auto* foundEntry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
        if (!foundEntry || !clap_version_is_compatible(foundEntry->clap_version) ||
            !foundEntry->init(path.c_str()))
        {
            error = path + " has no usable CLAP entry";
            return;
        }
        entry = foundEntry;
        const auto* foundFactory =
            static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        if (foundFactory && foundFactory->get_plugin_count(foundFactory) > 0)
            factory = foundFactory;
        else
            error = path + " holds no CLAP plug-in";
    }

    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
};

// The host record and the extensions a host offers. The host is single-threaded: its calls between
// start and stop processing count as the audio thread.
struct BenchHost
{
    bool audioThread = false;

    clap_host_log log{[](const clap_host*, clap_log_severity severity, const char* message)
                      { std::fprintf(stderr, "clap log %d: %s\n", int(severity), message); }};
    clap_host_thread_check threadCheck{[](const clap_host* h) { return !of(h).audioThread; },
                                       [](const clap_host* h) { return of(h).audioThread; }};
    clap_host_params params{[](const clap_host*, clap_param_rescan_flags) {},
                            [](const clap_host*, clap_id, clap_param_clear_flags) {}, nothing};
    clap_host_state state{nothing};
    clap_host_latency latency{nothing};
    clap_host_tail tail{nothing};
    clap_host record{
        clapVersionOfThisLayer, this, "bench", "zof2", "", "1.0", extension, nothing, nothing, nothing};

  private:
    static BenchHost& of(const clap_host* host) { return *static_cast<BenchHost*>(host->host_data); }
    static void nothing(const clap_host*) {}
    static const void* extension(const clap_host* host, const char* id)
    {
        BenchHost& h = of(host);
        const std::pair<const char*, const void*> offered[] = {
            {CLAP_EXT_LOG, &h.log},     {CLAP_EXT_THREAD_CHECK, &h.threadCheck}, {CLAP_EXT_PARAMS, &h.params},
            {CLAP_EXT_STATE, &h.state}, {CLAP_EXT_LATENCY, &h.latency},          {CLAP_EXT_TAIL, &h.tail}};
        for (const auto& [name, table] : offered)
            if (std::strcmp(id, name) == 0) return table;
        return nullptr;
    }
};

// Where the value of `setting` stands in a state text: the rest of the "KEY=" line in the module's
// "#cm=MODULE" section, as [first, last); {npos, npos} when the section has no such line.
std::pair<size_t, size_t> valueSpan(const std::string& text, const Setting& setting)
{
    constexpr size_t none = std::string::npos;
    const size_t section = text.find("\n#cm=" + setting.module + "\n");
    if (section == none) return {none, none};
    // The section ends at the next one or at the binary blob.
    const size_t end = std::min(text.find("\n#cm=", section + 1), text.find("$$$$", section));
    const std::string line = "\n" + setting.key + "=";
    const size_t at = text.find(line, section + 1);
    if (at == none || at >= end) return {none, none};
    const size_t first = at + line.size();
    return {first, text.find('\n', first)};
}

// A state text as the streams a host hands to the state extension: read from, or appended to.
struct StateSource
{
    const std::string& text;
    size_t at = 0;
    const clap_istream stream{this, read};

    static int64_t read(const clap_istream* in, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<StateSource*>(in->ctx);
        const size_t n = std::min(size_t(size), self.text.size() - self.at);
        std::memcpy(buffer, self.text.data() + self.at, n);
        self.at += n;
        return int64_t(n);
    }
};

struct StateSink
{
    std::string& text;
    const clap_ostream stream{this, write};

    static int64_t write(const clap_ostream* out, const void* buffer, uint64_t size)
    {
        static_cast<StateSink*>(out->ctx)->text.append(static_cast<const char*>(buffer), size_t(size));
        return int64_t(size);
    }
};

// One plug-in of the bundle as a host holds it: created, initialised, its sound loaded, activated and
// processing; stopped, deactivated and destroyed at the end.
class ClapInstance
{
  public:
    explicit ClapInstance(const clap_plugin_factory& factory)
    {
        const clap_plugin_descriptor* descriptor = factory.get_plugin_descriptor(&factory, 0);
        plugin = descriptor ? factory.create_plugin(&factory, &host.record, descriptor->id) : nullptr;
        if (plugin && !plugin->init(plugin))
        {
            plugin->destroy(plugin);
            plugin = nullptr;
        }
        if (plugin)
            state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
    }
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;
    ~ClapInstance()
    {
        if (processing)
        {
            plugin->stop_processing(plugin);
            host.audioThread = false;
        }
        if (active) plugin->deactivate(plugin);
        if (plugin) plugin->destroy(plugin);
    }

    // Loads the sound, activates with `block` as the largest block and starts processing; empty when
    // all went well, else what failed.
    std::string start(const std::vector<Setting>& settings, uint32_t block)
    {
        if (!state) return "the plug-in did not start or has no state extension";
        if (const std::string failed = load(settings); !failed.empty()) return failed;
        active = plugin->activate(plugin, double(ProductRender::sampleRate), 1, block);
        if (!active) return "the plug-in refused to activate";
        host.audioThread = true;
        processing = plugin->start_processing(plugin);
        host.audioThread = processing;
        if (!processing) return "the plug-in refused to start processing";
        return {};
    }

    // One host block: `count` frames of the buffers from `start`; false when the plug-in failed.
    bool process(Channels& in, Channels& out, size_t start, size_t count)
    {
        float* inputs[2] = {in[0].data() + start, in[1].data() + start};
        float* outputs[2] = {out[0].data() + start, out[1].data() + start};
        const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
        outEvents.events.clear();
        const clap_process block{steadyTime, uint32_t(count), &transport,     &inPort, &outPort, 1,
                                 1,          &inEvents.list,  &outEvents.list};
        steadyTime += int64_t(count);
        const long faultsBefore = threadPageFaults();
        const bool processed = plugin->process(plugin, &block) != CLAP_PROCESS_ERROR;
        if (blocks++ > 0) faultsAfterFirstBlock += threadPageFaults() - faultsBefore;
        return processed;
    }

    // Page faults of the audio thread inside process, from the second block on: the memory a sound
    // needs is to be touched when it is activated, not while it renders.
    long faultsAfterFirstBlock = 0;

  private:
    // The plug-in's own state with the settings written into it, loaded as a host restores a project,
    // then saved again to see that every setting took.
    std::string load(const std::vector<Setting>& settings)
    {
        std::string text;
        if (!save(text)) return "the plug-in could not save its state";
        for (const Setting& s : settings)
        {
            const auto [first, last] = valueSpan(text, s);
            if (first == std::string::npos) return "the state has no " + s.module + ":" + s.key;
            char value[32];
            std::snprintf(value, sizeof value, "%g", double(s.value));
            text.replace(first, last - first, value);
        }
        StateSource source{text};
        if (!state->load(plugin, &source.stream)) return "the plug-in refused the state";

        std::string saved;
        if (!save(saved)) return "the plug-in could not save its state";
        for (const Setting& s : settings)
        {
            const auto [first, last] = valueSpan(saved, s);
            if (first == std::string::npos || float(std::strtod(saved.c_str() + first, nullptr)) != s.value)
                return "the setting " + s.module + ":" + s.key + " did not take";
        }
        return {};
    }

    static long threadPageFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    bool save(std::string& text) const
    {
        StateSink sink{text};
        return state->save(plugin, &sink.stream);
    }

    // A host that is not playing still sends its tempo and time signature with every block.
    static clap_event_transport stoppedTransport()
    {
        clap_event_transport t{};
        t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        t.flags =
            CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
        t.tempo = 120.0;
        t.tsig_num = 4;
        t.tsig_denom = 4;
        return t;
    }

    BenchHost host;
    const clap_plugin* plugin = nullptr;
    const clap_plugin_state* state = nullptr;
    bool active = false;
    bool processing = false;
    const clap_event_transport transport = stoppedTransport();
    ClapInputEvents inEvents;
    ClapOutputEvents outEvents;
    int64_t steadyTime = 0;
    int64_t blocks = 0;
};

void renderTenSeconds(benchmark::State& state, const std::vector<Setting>& settings, Input input,
                      size_t block)
{
    const ClapBundle& bundle = ClapBundle::loaded();
    if (!bundle.factory)
    {
        state.SkipWithError(bundle.error.c_str());
        return;
    }
    ClapInstance instance(*bundle.factory);
    if (const std::string failed = instance.start(settings, uint32_t(block)); !failed.empty())
    {
        state.SkipWithError(failed.c_str());
        return;
    }

    ProductRender::timeTenSeconds(state, input, block,
                                  [&](Channels& in, Channels& out, size_t start, size_t count)
                                  { return instance.process(in, out, start, count); });
    state.counters["page_faults_after_first_block"] = double(instance.faultsAfterFirstBlock);
}
} // namespace

[[maybe_unused]] static const bool soundsRegistered =
    ProductRender::registerSounds("BM_Clap", renderTenSeconds);
