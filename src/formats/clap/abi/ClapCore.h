#pragma once
// Our declarations of the stable CLAP 1.x ABI: the entry, the plug-in factory, the host and plug-in
// records, the process record, events and streams. Layouts, function-table order and constants follow
// the public 1.x interface; every record is a plain C struct with natural alignment.
#include <cstddef>
#include <cstdint>

extern "C"
{

    struct clap_version
    {
        uint32_t major;
        uint32_t minor;
        uint32_t revision;
    };
    using clap_version_t = clap_version;

    inline constexpr clap_version_t clapVersionOfThisLayer = {1, 2, 0};

    // Every 1.x version is binary compatible with every other.
    constexpr bool clap_version_is_compatible(clap_version_t version)
    {
        return version.major >= 1;
    }

    using clap_id = uint32_t;
    inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;
    inline constexpr size_t CLAP_NAME_SIZE = 256;
    inline constexpr size_t CLAP_PATH_SIZE = 1024;

    struct clap_host
    {
        clap_version_t clap_version;
        void* host_data;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        const void* (*get_extension)(const clap_host* host, const char* extension_id);
        void (*request_restart)(const clap_host* host);
        void (*request_process)(const clap_host* host);
        void (*request_callback)(const clap_host* host);
    };

    struct clap_plugin_descriptor
    {
        clap_version_t clap_version;
        const char* id;
        const char* name;
        const char* vendor;
        const char* url;
        const char* manual_url;
        const char* support_url;
        const char* version;
        const char* description;
        const char* const* features; // ended by a null entry
    };

    // ---- events

    struct clap_event_header
    {
        uint32_t size; // of the whole event, header included
        uint32_t time; // sample offset within the block
        uint16_t space_id;
        uint16_t type;
        uint32_t flags;
    };

    inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

    enum : uint32_t
    {
        CLAP_EVENT_IS_LIVE = 1u << 0,
        CLAP_EVENT_DONT_RECORD = 1u << 1,
    };

    enum : uint16_t
    {
        CLAP_EVENT_NOTE_ON = 0,
        CLAP_EVENT_NOTE_OFF = 1,
        CLAP_EVENT_NOTE_CHOKE = 2,
        CLAP_EVENT_NOTE_END = 3,
        CLAP_EVENT_NOTE_EXPRESSION = 4,
        CLAP_EVENT_PARAM_VALUE = 5,
        CLAP_EVENT_PARAM_MOD = 6,
        CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
        CLAP_EVENT_PARAM_GESTURE_END = 8,
        CLAP_EVENT_TRANSPORT = 9,
        CLAP_EVENT_MIDI = 10,
        CLAP_EVENT_MIDI_SYSEX = 11,
        CLAP_EVENT_MIDI2 = 12,
    };

    struct clap_event_note
    {
        clap_event_header header;
        int32_t note_id; // -1: none
        int16_t port_index;
        int16_t channel; // 0..15, -1 for all
        int16_t key;     // 0..127, -1 for all
        double velocity; // 0..1
    };

    struct clap_event_param_value
    {
        clap_event_header header;
        clap_id param_id;
        void* cookie;
        int32_t note_id;
        int16_t port_index;
        int16_t channel;
        int16_t key;
        double value;
    };

    struct clap_event_param_gesture
    {
        clap_event_header header;
        clap_id param_id;
    };

    using clap_beattime = int64_t;
    using clap_sectime = int64_t;
    inline constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t(1) << 31;
    inline constexpr int64_t CLAP_SECTIME_FACTOR = int64_t(1) << 31;

    enum : uint32_t
    {
        CLAP_TRANSPORT_HAS_TEMPO = 1u << 0,
        CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1,
        CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2,
        CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3,
        CLAP_TRANSPORT_IS_PLAYING = 1u << 4,
        CLAP_TRANSPORT_IS_RECORDING = 1u << 5,
        CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6,
        CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7,
    };

    struct clap_event_transport
    {
        clap_event_header header;
        uint32_t flags;
        clap_beattime song_pos_beats;
        clap_sectime song_pos_seconds;
        double tempo;
        double tempo_inc;
        clap_beattime loop_start_beats;
        clap_beattime loop_end_beats;
        clap_sectime loop_start_seconds;
        clap_sectime loop_end_seconds;
        clap_beattime bar_start;
        int32_t bar_number;
        uint16_t tsig_num;
        uint16_t tsig_denom;
    };

    struct clap_event_midi
    {
        clap_event_header header;
        uint16_t port_index;
        uint8_t data[3];
    };

    struct clap_input_events
    {
        void* ctx;
        uint32_t (*size)(const clap_input_events* list);
        const clap_event_header* (*get)(const clap_input_events* list, uint32_t index);
    };

    struct clap_output_events
    {
        void* ctx;
        // False when the host could not take the event.
        bool (*try_push)(const clap_output_events* list, const clap_event_header* event);
    };

    // ---- processing

    struct clap_audio_buffer
    {
        float** data32;
        double** data64;
        uint32_t channel_count;
        uint32_t latency;
        uint64_t constant_mask;
    };

    struct clap_process
    {
        int64_t steady_time; // -1 when unknown
        uint32_t frames_count;
        const clap_event_transport* transport; // null for free-running hosts
        const clap_audio_buffer* audio_inputs;
        clap_audio_buffer* audio_outputs;
        uint32_t audio_inputs_count;
        uint32_t audio_outputs_count;
        const clap_input_events* in_events;
        const clap_output_events* out_events;
    };

    using clap_process_status = int32_t;
    enum : clap_process_status
    {
        CLAP_PROCESS_ERROR = 0,
        CLAP_PROCESS_CONTINUE = 1,
        CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
        CLAP_PROCESS_TAIL = 3,
        CLAP_PROCESS_SLEEP = 4,
    };

    // ---- the plug-in record

    struct clap_plugin
    {
        const clap_plugin_descriptor* desc;
        void* plugin_data;
        bool (*init)(const clap_plugin* plugin);
        void (*destroy)(const clap_plugin* plugin);
        bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                         uint32_t max_frames_count);
        void (*deactivate)(const clap_plugin* plugin);
        bool (*start_processing)(const clap_plugin* plugin);
        void (*stop_processing)(const clap_plugin* plugin);
        void (*reset)(const clap_plugin* plugin);
        clap_process_status (*process)(const clap_plugin* plugin, const clap_process* process);
        const void* (*get_extension)(const clap_plugin* plugin, const char* id);
        void (*on_main_thread)(const clap_plugin* plugin);
    };

    // ---- streams

    struct clap_istream
    {
        void* ctx;
        // Bytes read; 0 at the end, below 0 on error.
        int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
    };

    struct clap_ostream
    {
        void* ctx;
        // Bytes written; below 0 on error.
        int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
    };

    // ---- entry and factory

    struct clap_plugin_entry
    {
        clap_version_t clap_version;
        bool (*init)(const char* plugin_path);
        void (*deinit)();
        const void* (*get_factory)(const char* factory_id);
    };

    inline constexpr const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

    struct clap_plugin_factory
    {
        uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
        const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                               uint32_t index);
        const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                            const char* plugin_id);
    };

    inline constexpr const char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
    inline constexpr const char CLAP_PLUGIN_FEATURE_INSTRUMENT[] = "instrument";
    inline constexpr const char CLAP_PLUGIN_FEATURE_DELAY[] = "delay";
    inline constexpr const char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";
}

// Layout checks against the 1.x ABI on LP64.
static_assert(sizeof(clap_event_header) == 16);
static_assert(offsetof(clap_event_note, velocity) == 32 && sizeof(clap_event_note) == 40);
static_assert(offsetof(clap_event_param_value, value) == 48 && sizeof(clap_event_param_value) == 56);
static_assert(offsetof(clap_event_transport, bar_start) == 88 && sizeof(clap_event_transport) == 104);
static_assert(sizeof(clap_event_midi) == 24);
static_assert(sizeof(clap_audio_buffer) == 32 && sizeof(clap_process) == 64);
