#pragma once
// The event lists a CLAP host hands to the plug-in's process and flush calls, and the stream its state
// load reads; shared by zof2-host, zof2-stress and the CLAP tests.
#include "formats/clap/abi/ClapExtensions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Events the plug-in reads, each kept in its own byte copy.
struct ClapInputEvents
{
    std::vector<std::vector<uint8_t>> events;
    clap_input_events list{this, size, get};

    template <typename Event> void add(const Event& event)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
        events.emplace_back(bytes, bytes + sizeof event);
    }
    // A global value change (no port, channel, key or note) at `time`.
    void addValue(clap_id id, double value, uint32_t time = 0);

  private:
    static uint32_t size(const clap_input_events* list);
    static const clap_event_header* get(const clap_input_events* list, uint32_t index);
};

// What the plug-in pushed to the host.
struct ClapOutputEvents
{
    std::vector<std::vector<uint8_t>> events;
    clap_output_events list{this, tryPush};

    const clap_event_header& header(size_t i) const
    {
        return *reinterpret_cast<const clap_event_header*>(events[i].data());
    }

  private:
    static bool tryPush(const clap_output_events* list, const clap_event_header* event);
};

// A state the plug-in loads: the text, in as many reads as the plug-in asks for.
struct ClapTextStream
{
    explicit ClapTextStream(const std::string& text) : text(text) {}
    ClapTextStream(const ClapTextStream&) = delete;
    ClapTextStream& operator=(const ClapTextStream&) = delete;

    const std::string& text;
    size_t at = 0;
    clap_istream stream{this, read};

  private:
    static int64_t read(const clap_istream* stream, void* buffer, uint64_t size);
};
