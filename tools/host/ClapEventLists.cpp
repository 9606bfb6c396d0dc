#include "ClapEventLists.h"

#include <algorithm>
#include <cstring>

void ClapInputEvents::addValue(clap_id id, double value, uint32_t time)
{
    clap_event_param_value event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    add(event);
}

uint32_t ClapInputEvents::size(const clap_input_events* list)
{
    return uint32_t(static_cast<ClapInputEvents*>(list->ctx)->events.size());
}

const clap_event_header* ClapInputEvents::get(const clap_input_events* list, uint32_t index)
{
    const auto& events = static_cast<ClapInputEvents*>(list->ctx)->events;
    return index < events.size() ? reinterpret_cast<const clap_event_header*>(events[index].data()) : nullptr;
}

bool ClapOutputEvents::tryPush(const clap_output_events* list, const clap_event_header* event)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(event);
    static_cast<ClapOutputEvents*>(list->ctx)->events.emplace_back(bytes, bytes + event->size);
    return true;
}

int64_t ClapTextStream::read(const clap_istream* stream, void* buffer, uint64_t size)
{
    auto* self = static_cast<ClapTextStream*>(stream->ctx);
    const size_t count = std::min<size_t>(size, self->text.size() - self->at);
    std::memcpy(buffer, self->text.data() + self->at, count);
    self->at += count;
    return int64_t(count);
}
