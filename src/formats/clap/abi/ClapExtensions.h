#pragma once
// Our declarations of the CLAP 1.x extensions this plug-in offers or asks its host for: ids, records
// and function tables in the order of the public 1.x interface.
#include "formats/clap/abi/ClapCore.h"

extern "C"
{

    // ---- plug-in extensions

    inline constexpr const char CLAP_EXT_LATENCY[] = "clap.latency";
    struct clap_plugin_latency
    {
        uint32_t (*get)(const clap_plugin* plugin);
    };

    // Any tail of INT32_MAX samples or more is infinite.
    inline constexpr const char CLAP_EXT_TAIL[] = "clap.tail";
    struct clap_plugin_tail
    {
        uint32_t (*get)(const clap_plugin* plugin);
    };

    inline constexpr const char CLAP_EXT_RENDER[] = "clap.render";
    using clap_plugin_render_mode = int32_t;
    enum : clap_plugin_render_mode
    {
        CLAP_RENDER_REALTIME = 0,
        CLAP_RENDER_OFFLINE = 1,
    };
    struct clap_plugin_render
    {
        bool (*has_hard_realtime_requirement)(const clap_plugin* plugin);
        bool (*set)(const clap_plugin* plugin, clap_plugin_render_mode mode);
    };

    inline constexpr const char CLAP_EXT_THREAD_POOL[] = "clap.thread-pool";
    struct clap_plugin_thread_pool
    {
        void (*exec)(const clap_plugin* plugin, uint32_t task_index);
    };

    inline constexpr const char CLAP_EXT_STATE[] = "clap.state";
    struct clap_plugin_state
    {
        bool (*save)(const clap_plugin* plugin, const clap_ostream* stream);
        bool (*load)(const clap_plugin* plugin, const clap_istream* stream);
    };

    inline constexpr const char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
    inline constexpr const char CLAP_PORT_MONO[] = "mono";
    inline constexpr const char CLAP_PORT_STEREO[] = "stereo";
    enum : uint32_t
    {
        CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
        CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
        CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
        CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
    };
    struct clap_audio_port_info
    {
        clap_id id;
        char name[CLAP_NAME_SIZE];
        uint32_t flags;
        uint32_t channel_count;
        const char* port_type; // null when unspecified
        clap_id in_place_pair;
    };
    struct clap_plugin_audio_ports
    {
        uint32_t (*count)(const clap_plugin* plugin, bool is_input);
        bool (*get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);
    };

    inline constexpr const char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
    enum : uint32_t
    {
        CLAP_NOTE_DIALECT_CLAP = 1u << 0,
        CLAP_NOTE_DIALECT_MIDI = 1u << 1,
        CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
        CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
    };
    struct clap_note_port_info
    {
        clap_id id;
        uint32_t supported_dialects;
        uint32_t preferred_dialect;
        char name[CLAP_NAME_SIZE];
    };
    struct clap_plugin_note_ports
    {
        uint32_t (*count)(const clap_plugin* plugin, bool is_input);
        bool (*get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_note_port_info* info);
    };

    inline constexpr const char CLAP_EXT_PARAMS[] = "clap.params";
    enum : uint32_t
    {
        CLAP_PARAM_IS_STEPPED = 1u << 0,
        CLAP_PARAM_IS_PERIODIC = 1u << 1,
        CLAP_PARAM_IS_HIDDEN = 1u << 2,
        CLAP_PARAM_IS_READONLY = 1u << 3,
        CLAP_PARAM_IS_BYPASS = 1u << 4,
        CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
        CLAP_PARAM_IS_MODULATABLE = 1u << 10,
        CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
        CLAP_PARAM_IS_ENUM = 1u << 16,
    };
    struct clap_param_info
    {
        clap_id id;
        uint32_t flags;
        void* cookie;
        char name[CLAP_NAME_SIZE];
        char module[CLAP_PATH_SIZE];
        double min_value;
        double max_value;
        double default_value;
    };
    struct clap_plugin_params
    {
        uint32_t (*count)(const clap_plugin* plugin);
        bool (*get_info)(const clap_plugin* plugin, uint32_t param_index, clap_param_info* info);
        bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
        bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                              uint32_t out_buffer_capacity);
        bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* text,
                              double* out_value);
        void (*flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
    };

    inline constexpr const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls";
    inline constexpr int CLAP_REMOTE_CONTROLS_COUNT = 8;
    struct clap_remote_controls_page
    {
        char section_name[CLAP_NAME_SIZE];
        clap_id page_id;
        char page_name[CLAP_NAME_SIZE];
        clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
        bool is_for_preset;
    };
    struct clap_plugin_remote_controls
    {
        uint32_t (*count)(const clap_plugin* plugin);
        bool (*get)(const clap_plugin* plugin, uint32_t page_index, clap_remote_controls_page* page);
    };

    inline constexpr const char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
    struct clap_plugin_timer_support
    {
        void (*on_timer)(const clap_plugin* plugin, clap_id timer_id);
    };

    inline constexpr const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
    using clap_posix_fd_flags = uint32_t;
    enum : clap_posix_fd_flags
    {
        CLAP_POSIX_FD_READ = 1u << 0,
        CLAP_POSIX_FD_WRITE = 1u << 1,
        CLAP_POSIX_FD_ERROR = 1u << 2,
    };
    struct clap_plugin_posix_fd_support
    {
        void (*on_fd)(const clap_plugin* plugin, int fd, clap_posix_fd_flags flags);
    };

    // The editor. A window is named by its API; an X11 window by its id.
    inline constexpr const char CLAP_EXT_GUI[] = "clap.gui";
    inline constexpr const char CLAP_WINDOW_API_WIN32[] = "win32";
    inline constexpr const char CLAP_WINDOW_API_COCOA[] = "cocoa";
    inline constexpr const char CLAP_WINDOW_API_X11[] = "x11";
    inline constexpr const char CLAP_WINDOW_API_WAYLAND[] = "wayland";
    using clap_xwnd = unsigned long;
    struct clap_window
    {
        const char* api;
        union
        {
            void* cocoa;
            clap_xwnd x11;
            void* win32;
            void* ptr;
        };
    };
    struct clap_gui_resize_hints
    {
        bool can_resize_horizontally;
        bool can_resize_vertically;
        bool preserve_aspect_ratio;
        uint32_t aspect_ratio_width;
        uint32_t aspect_ratio_height;
    };
    struct clap_plugin_gui
    {
        bool (*is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
        bool (*get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
        bool (*create)(const clap_plugin* plugin, const char* api, bool is_floating);
        void (*destroy)(const clap_plugin* plugin);
        bool (*set_scale)(const clap_plugin* plugin, double scale);
        bool (*get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
        bool (*can_resize)(const clap_plugin* plugin);
        bool (*get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
        bool (*adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
        bool (*set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
        bool (*set_parent)(const clap_plugin* plugin, const clap_window* window);
        bool (*set_transient)(const clap_plugin* plugin, const clap_window* window);
        void (*suggest_title)(const clap_plugin* plugin, const char* title);
        bool (*show)(const clap_plugin* plugin);
        bool (*hide)(const clap_plugin* plugin);
    };

    // ---- host extensions

    inline constexpr const char CLAP_EXT_LOG[] = "clap.log";
    using clap_log_severity = int32_t;
    enum : clap_log_severity
    {
        CLAP_LOG_DEBUG = 0,
        CLAP_LOG_INFO = 1,
        CLAP_LOG_WARNING = 2,
        CLAP_LOG_ERROR = 3,
        CLAP_LOG_FATAL = 4,
        CLAP_LOG_HOST_MISBEHAVING = 5,
        CLAP_LOG_PLUGIN_MISBEHAVING = 6,
    };
    struct clap_host_log
    {
        void (*log)(const clap_host* host, clap_log_severity severity, const char* message);
    };

    inline constexpr const char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
    struct clap_host_thread_check
    {
        bool (*is_main_thread)(const clap_host* host);
        bool (*is_audio_thread)(const clap_host* host);
    };

    struct clap_host_thread_pool
    {
        // False when the host cannot run the tasks now; the plug-in then runs them itself.
        bool (*request_exec)(const clap_host* host, uint32_t num_tasks);
    };

    struct clap_host_latency
    {
        void (*changed)(const clap_host* host);
    };

    struct clap_host_tail
    {
        void (*changed)(const clap_host* host); // audio thread
    };

    struct clap_host_timer_support
    {
        bool (*register_timer)(const clap_host* host, uint32_t period_ms, clap_id* timer_id);
        bool (*unregister_timer)(const clap_host* host, clap_id timer_id);
    };

    using clap_param_rescan_flags = uint32_t;
    enum : clap_param_rescan_flags
    {
        CLAP_PARAM_RESCAN_VALUES = 1u << 0,
        CLAP_PARAM_RESCAN_TEXT = 1u << 1,
        CLAP_PARAM_RESCAN_INFO = 1u << 2,
        CLAP_PARAM_RESCAN_ALL = 1u << 3,
    };
    using clap_param_clear_flags = uint32_t;
    struct clap_host_params
    {
        void (*rescan)(const clap_host* host, clap_param_rescan_flags flags);
        void (*clear)(const clap_host* host, clap_id param_id, clap_param_clear_flags flags);
        void (*request_flush)(const clap_host* host);
    };

    struct clap_host_state
    {
        void (*mark_dirty)(const clap_host* host);
    };

    struct clap_host_gui
    {
        void (*resize_hints_changed)(const clap_host* host);
        // False when the host refuses the size; it need not call set_size after accepting it.
        bool (*request_resize)(const clap_host* host, uint32_t width, uint32_t height);
        bool (*request_show)(const clap_host* host);
        bool (*request_hide)(const clap_host* host);
        void (*closed)(const clap_host* host, bool was_destroyed);
    };

    struct clap_host_posix_fd_support
    {
        bool (*register_fd)(const clap_host* host, int fd, clap_posix_fd_flags flags);
        bool (*modify_fd)(const clap_host* host, int fd, clap_posix_fd_flags flags);
        bool (*unregister_fd)(const clap_host* host, int fd);
    };
}

static_assert(sizeof(clap_param_info) == 1320);
static_assert(sizeof(clap_audio_port_info) == 288);
static_assert(sizeof(clap_window) == 16);
static_assert(sizeof(clap_gui_resize_hints) == 12);
