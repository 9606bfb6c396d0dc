#pragma once
// The buses of one component, as the host lists, describes and activates them.
#include "formats/vst3/abi/Vst3Processor.h"

#include <vector>

struct ZQ_VST3_Bus
{
    vst3::String128 name;
    vst3::BusType type;
    uint32_t flags;
    vst3::SpeakerArrangement arrangement; // audio buses
    int32_t channelCount;
    bool active;
};

class ZQ_VST3_BusList
{
  public:
    void addAudioBus(vst3::BusDirection direction, const char* name, vst3::BusType type,
                     vst3::SpeakerArrangement arrangement);
    void addEventBus(vst3::BusDirection direction, const char* name, int32_t channels);
    void clear();

    int32_t count(vst3::MediaType type, vst3::BusDirection direction) const;
    // Null for a list or index that does not exist.
    const ZQ_VST3_Bus* find(vst3::MediaType type, vst3::BusDirection direction, int32_t index) const;
    vst3::tresult describe(vst3::MediaType type, vst3::BusDirection direction, int32_t index,
                           vst3::BusInfo& info) const;
    vst3::tresult activate(vst3::MediaType type, vst3::BusDirection direction, int32_t index, bool state);

    static int32_t channelsOf(vst3::SpeakerArrangement arrangement);

  private:
    std::vector<ZQ_VST3_Bus>* list(vst3::MediaType type, vst3::BusDirection direction);
    const std::vector<ZQ_VST3_Bus>* list(vst3::MediaType type, vst3::BusDirection direction) const;

    std::vector<ZQ_VST3_Bus> lists[2][2]; // [media type][direction]
};
