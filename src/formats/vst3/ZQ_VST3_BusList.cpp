#include "formats/vst3/ZQ_VST3_BusList.h"

#include "formats/vst3/ZQ_VST3_Text.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace
{
ZQ_VST3_Bus makeBus(const char* name, vst3::BusType type, vst3::SpeakerArrangement arrangement,
                    int32_t channels)
{
    ZQ_VST3_Bus bus{};
    ZQ_VST3_Text::widen(bus.name, 128, name);
    bus.type = type;
    bus.flags = vst3::BusInfo::kDefaultActive;
    bus.arrangement = arrangement;
    bus.channelCount = channels;
    bus.active = true;
    return bus;
}
} // namespace

void ZQ_VST3_BusList::addAudioBus(vst3::BusDirection direction, const char* name, vst3::BusType type,
                                  vst3::SpeakerArrangement arrangement)
{
    if (auto* buses = list(vst3::kAudio, direction))
        buses->push_back(makeBus(name, type, arrangement, channelsOf(arrangement)));
}

void ZQ_VST3_BusList::addEventBus(vst3::BusDirection direction, const char* name, int32_t channels)
{
    if (auto* buses = list(vst3::kEvent, direction))
        buses->push_back(makeBus(name, vst3::kMain, 0, channels));
}

void ZQ_VST3_BusList::clear()
{
    for (auto& byType : lists)
        for (auto& buses : byType)
            buses.clear();
}

int32_t ZQ_VST3_BusList::count(vst3::MediaType type, vst3::BusDirection direction) const
{
    const auto* buses = list(type, direction);
    return buses ? int32_t(buses->size()) : 0;
}

const ZQ_VST3_Bus* ZQ_VST3_BusList::find(vst3::MediaType type, vst3::BusDirection direction,
                                         int32_t index) const
{
    const auto* buses = list(type, direction);
    if (!buses || index < 0 || index >= int32_t(buses->size())) return nullptr;
    return &(*buses)[size_t(index)];
}

vst3::tresult ZQ_VST3_BusList::describe(vst3::MediaType type, vst3::BusDirection direction, int32_t index,
                                        vst3::BusInfo& info) const
{
    const ZQ_VST3_Bus* bus = find(type, direction, index);
    if (!bus) return vst3::kInvalidArgument;
    info.mediaType = type;
    info.direction = direction;
    info.channelCount = bus->channelCount;
    std::copy(std::begin(bus->name), std::end(bus->name), info.name);
    info.busType = bus->type;
    info.flags = bus->flags;
    return vst3::kResultTrue;
}

vst3::tresult ZQ_VST3_BusList::activate(vst3::MediaType type, vst3::BusDirection direction, int32_t index,
                                        bool state)
{
    auto* buses = list(type, direction);
    if (!buses || index < 0 || index >= int32_t(buses->size())) return vst3::kInvalidArgument;
    (*buses)[size_t(index)].active = state;
    return vst3::kResultTrue;
}

int32_t ZQ_VST3_BusList::channelsOf(vst3::SpeakerArrangement arrangement)
{
    return std::popcount(arrangement);
}

std::vector<ZQ_VST3_Bus>* ZQ_VST3_BusList::list(vst3::MediaType type, vst3::BusDirection direction)
{
    if (type < 0 || type > 1 || direction < 0 || direction > 1) return nullptr;
    return &lists[type][direction];
}

const std::vector<ZQ_VST3_Bus>* ZQ_VST3_BusList::list(vst3::MediaType type,
                                                      vst3::BusDirection direction) const
{
    if (type < 0 || type > 1 || direction < 0 || direction > 1) return nullptr;
    return &lists[type][direction];
}
