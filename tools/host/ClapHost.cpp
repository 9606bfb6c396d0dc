#include "ClapHost.h"

#include "BuiltPlugins.h"
#include "ClapEditorLoop.h"
#include "ClapEventLists.h"
#include "HostError.h"

#include "formats/clap/abi/ClapExtensions.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The section identifier of a module name "SECTION: Display name".
std::string sectionOf(const char* module)
{
    const char* colon = std::strstr(module, ": ");
    return colon ? std::string(module, colon) : std::string(module);
}

} // namespace

// Everything the host side of one loaded plug-in needs, including the host record the plug-in calls.
struct ClapHost::Session
{
    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
    bool entryInitialised = false;
    const clap_plugin* plugin = nullptr;
    bool active = false;
    // The host is single-threaded; the plug-in's audio calls count as the audio thread.
    bool inAudioCall = false;
    int rate = 48000;
    ClapInputEvents pendingChanges;

    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_latency* latencyExtension = nullptr;
    // Only for the editor: its window, timers and descriptors.
    std::unique_ptr<ClapEditorLoop> editor;

    clap_host host{};
    clap_host_log log{logMessage};
    clap_host_thread_check threadCheck{isMainThread, isAudioThread};
    clap_host_params hostParams{rescan, clear, requestFlush};
    clap_host_state hostState{markDirty};
    clap_host_latency hostLatency{latencyChanged};

    static Session& of(const clap_host* host) { return *static_cast<Session*>(host->host_data); }
    static const void* extension(const clap_host* host, const char* id)
    {
        Session& s = of(host);
        if (s.editor)
            if (const void* found = s.editor->extension(id)) return found;
        if (std::strcmp(id, CLAP_EXT_LOG) == 0) return &s.log;
        if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &s.threadCheck;
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &s.hostParams;
        if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &s.hostState;
        if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &s.hostLatency;
        return nullptr;
    }
    static void logMessage(const clap_host*, clap_log_severity severity, const char* message)
    {
        std::fprintf(stderr, "clap log %d: %s\n", int(severity), message);
    }
    static bool isMainThread(const clap_host* host) { return !of(host).inAudioCall; }
    static bool isAudioThread(const clap_host* host) { return of(host).inAudioCall; }
    static void rescan(const clap_host*, clap_param_rescan_flags) {}
    static void clear(const clap_host*, clap_id, clap_param_clear_flags) {}
    static void requestFlush(const clap_host*) {}
    static void markDirty(const clap_host*) {}
    static void latencyChanged(const clap_host*) {}
    static void requestNothing(const clap_host*) {}

    void load(const std::string& path)
    {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) throw HostError("cannot load '" + path + "': " + dlerror());
        entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
        if (!entry) throw HostError("'" + path + "' has no clap_entry");
        if (!clap_version_is_compatible(entry->clap_version))
            throw HostError("'" + path + "' is not CLAP 1.x");
        if (!entry->init(path.c_str()))
            throw HostError("the CLAP entry of '" + path + "' failed to initialise");
        entryInitialised = true;
        const auto* factory =
            static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        if (!factory || factory->get_plugin_count(factory) == 0)
            throw HostError("'" + path + "' holds no CLAP plug-in");
        const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
        host = {clapVersionOfThisLayer, this,           "zof2-host",   "zof2", "", "1.0", extension,
                requestNothing,         requestNothing, requestNothing};
        plugin = factory->create_plugin(factory, &host, descriptor->id);
        if (!plugin || !plugin->init(plugin))
            throw HostError("the CLAP plug-in '" + std::string(descriptor->id) + "' did not start");
        params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
        latencyExtension =
            static_cast<const clap_plugin_latency*>(plugin->get_extension(plugin, CLAP_EXT_LATENCY));
        if (!params || !state || !latencyExtension)
            throw HostError("the CLAP plug-in lacks params, state or latency");
    }

    void activate(int sampleRate, int block)
    {
        rate = sampleRate;
        active = plugin->activate(plugin, double(sampleRate), 1, uint32_t(block));
        if (!active) throw HostError("the CLAP plug-in refused to activate");
    }

    ~Session()
    {
        if (editor) editor->close();
        if (plugin)
        {
            if (active) plugin->deactivate(plugin);
            plugin->destroy(plugin);
        }
        if (entryInitialised) entry->deinit();
        if (library) dlclose(library);
    }

    clap_param_info info(uint32_t index) const
    {
        clap_param_info result{};
        if (!params->get_info(plugin, index, &result))
            throw HostError("no parameter info for index " + std::to_string(index));
        return result;
    }

    std::string text(clap_id id, double value) const
    {
        char buffer[128] = {};
        return params->value_to_text(plugin, id, value, buffer, sizeof buffer) ? buffer : "";
    }

    // Hands pending parameter changes to the plug-in between blocks.
    void flushPending()
    {
        if (pendingChanges.events.empty()) return;
        ClapOutputEvents out;
        inAudioCall = active;
        params->flush(plugin, &pendingChanges.list, &out.list);
        inAudioCall = false;
        pendingChanges.events.clear();
    }
};

ClapHost::ClapHost(const HostOptions& options) : session(std::make_unique<Session>())
{
    // Before the plug-in starts: it asks for the host's extensions as it does.
    if (!options.pngPath.empty()) session->editor = std::make_unique<ClapEditorLoop>();
    session->load(options.pluginPath.empty() ? builtClapBundle() : options.pluginPath);
    session->activate(options.rate, options.block);
}

ClapHost::~ClapHost() = default;

void ClapHost::loadStateFile(const std::string& path, int32_t mode)
{
    const std::string text = readStateBytes(path, mode);
    ClapTextStream stream(text);
    if (!session->state->load(session->plugin, &stream.stream))
        throw HostError("the plug-in refused the state in '" + path + "'");
}

void ClapHost::saveStateFile(const std::string& path)
{
    std::string text;
    const auto write = [](const clap_ostream* stream, const void* buffer, uint64_t size) -> int64_t
    {
        static_cast<std::string*>(stream->ctx)->append(static_cast<const char*>(buffer), size_t(size));
        return int64_t(size);
    };
    const clap_ostream stream{&text, write};
    if (!session->state->save(session->plugin, &stream))
        throw HostError("the plug-in could not save its state");
    writeStateBytes(path, text);
}

void ClapHost::apply(const ParameterSetting& setting)
{
    const std::string name = setting.module + ":" + setting.key;
    const uint32_t count = session->params->count(session->plugin);
    for (uint32_t index = 0; index < count; ++index)
    {
        const clap_param_info info = session->info(index);
        if (sectionOf(info.module) != setting.module || setting.key != info.name) continue;
        if (info.flags & CLAP_PARAM_IS_READONLY) throw HostError("parameter " + name + " is read-only");

        double value = 0.0;
        const char* end = setting.value.data() + setting.value.size();
        auto [at, error] = std::from_chars(setting.value.data(), end, value);
        if (error != std::errc() || at != end || !std::isfinite(value))
        {
            // A value name: the stepped value whose text it is.
            bool found = false;
            if (info.flags & CLAP_PARAM_IS_STEPPED)
                for (double v = info.min_value; v <= info.max_value && !found; v += 1.0)
                    if (session->text(info.id, v) == setting.value) value = v, found = true;
            if (!found) throw HostError("bad value '" + setting.value + "' for " + name);
        }
        if (value < info.min_value || value > info.max_value)
        {
            char range[96];
            std::snprintf(range, sizeof range, " (%g to %g)", info.min_value, info.max_value);
            throw HostError("value '" + setting.value + "' out of range for " + name + range);
        }
        if (info.flags & CLAP_PARAM_IS_STEPPED)
            requireWholeStep(setting, value, info.min_value, info.max_value,
                             int32_t(std::lround(info.max_value - info.min_value)));
        session->pendingChanges.addValue(info.id, value);
        session->flushPending();
        return;
    }
    throw HostError("unknown parameter " + name +
                    " (the CLAP interface names parameters as info lists them)");
}

HostAudio ClapHost::render(const HostAudio& input, const HostOptions& options)
{
    Session& s = *session;
    HostAudio output;
    output.rate = s.rate;
    output.resize(input.frames());
    HostAudio source = input;

    struct TimedNote
    {
        int64_t frame;
        const MidiNote* note;
    };
    std::vector<TimedNote> notes;
    for (const MidiNote& note : options.notes)
        notes.push_back({int64_t(std::llround(note.seconds * s.rate)), &note});
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TimedNote& a, const TimedNote& b) { return a.frame < b.frame; });

    s.inAudioCall = true;
    s.plugin->start_processing(s.plugin);
    auto nextNote = notes.begin();
    const double quartersPerSample = options.tempo / 60.0 / s.rate;
    for (size_t start = 0; start < input.frames(); start += size_t(options.block))
    {
        const size_t count = std::min(size_t(options.block), input.frames() - start);
        ClapInputEvents in;
        for (; nextNote != notes.end() && nextNote->frame < int64_t(start + count); ++nextNote)
        {
            const MidiNote& note = *nextNote->note;
            clap_event_note event{};
            const uint32_t offset = uint32_t(std::max<int64_t>(nextNote->frame - int64_t(start), 0));
            event.header = {sizeof event, offset, CLAP_CORE_EVENT_SPACE_ID,
                            note.on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF, 0};
            event.note_id = -1;
            event.port_index = 0;
            event.channel = int16_t(note.channel - 1);
            event.key = int16_t(note.note);
            event.velocity = note.velocity / 127.0;
            in.add(event);
        }

        clap_event_transport transport{};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                          CLAP_TRANSPORT_HAS_TIME_SIGNATURE | (options.play ? CLAP_TRANSPORT_IS_PLAYING : 0u);
        const double quarter = options.play ? double(start) * quartersPerSample : 0.0;
        transport.song_pos_beats = std::llround(quarter * double(CLAP_BEATTIME_FACTOR));
        transport.bar_start = std::llround(std::floor(quarter / 4.0) * 4.0 * double(CLAP_BEATTIME_FACTOR));
        transport.tempo = options.tempo;
        transport.tsig_num = 4;
        transport.tsig_denom = 4;

        float* inputs[2] = {source.left.data() + start, source.right.data() + start};
        float* outputs[2] = {output.left.data() + start, output.right.data() + start};
        const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
        ClapOutputEvents out;
        const clap_process block{int64_t(start), uint32_t(count), &transport, &inPort, &outPort, 1, 1,
                                 &in.list,       &out.list};
        if (s.plugin->process(s.plugin, &block) == CLAP_PROCESS_ERROR)
        {
            s.inAudioCall = false;
            throw HostError("the CLAP plug-in failed to process");
        }
    }
    s.plugin->stop_processing(s.plugin);
    s.inAudioCall = false;
    return output;
}

void ClapHost::showEditor(const HostOptions& options)
{
    ClapEditorLoop& editor = *session->editor;
    editor.open(session->plugin, options.scale);
    editor.run(editorRunMs(options));
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = editor.capture(width, height);
    editor.close();
    writeEditorPicture(options.pngPath, pixels, width, height);
}

int32_t ClapHost::latency() const
{
    return int32_t(session->latencyExtension->get(session->plugin));
}

void ClapHost::printInfo() const
{
    const Session& s = *session;
    const clap_plugin_descriptor* d = s.plugin->desc;
    std::printf("plug-in: %s (%s, version %s, vendor %s)\n", d->name, d->id, d->version, d->vendor);
    const auto* ports =
        static_cast<const clap_plugin_audio_ports*>(s.plugin->get_extension(s.plugin, CLAP_EXT_AUDIO_PORTS));
    if (ports)
        std::printf("audio ports: %u in, %u out\n", ports->count(s.plugin, true),
                    ports->count(s.plugin, false));
    std::printf("sample rate: %d Hz\nlatency: %d samples\n", s.rate, latency());
    const uint32_t count = s.params->count(s.plugin);
    std::printf("parameters: %u\n", count);
    for (uint32_t index = 0; index < count; ++index)
    {
        const clap_param_info info = s.info(index);
        double value = 0.0;
        s.params->get_value(s.plugin, info.id, &value);
        std::printf("%u\t%s:%s\t%g\t%s\n", info.id, sectionOf(info.module).c_str(), info.name, value,
                    s.text(info.id, value).c_str());
    }
}
