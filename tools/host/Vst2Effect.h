#pragma once
// The host side of one VST 2.4 effect: the answers our audioMaster gives it (version, product
// string, process level, time information from the host's transport, capabilities) and what the
// effect told the host (automation, edits, I/O changes, the display and MIDI requests). Shared by
// zof2-host and the tests; it knows the interface declarations only.
#include "formats/vst2/abi/VstStructs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Vst2HostAnswers
{
    VstIntPtr version = kVstVersion;          // 0: no host is there
    std::optional<std::string> productString; // none: the host fills no product string
    VstInt32 processLevel = kVstProcessLevelRealtime;
    bool giveTime = true; // false: audioMasterGetTime answers null
    double sampleRate = 48000.0;
    VstInt32 blockSize = 512;
    // Abilities the host says yes to beside the four it always has ("sizeWindow",
    // "NIMKPIVendorSpecificCallbacks"...).
    std::vector<std::string> abilities;
    // audioMasterSizeWindow: whether the host resized its frame; none answers yes.
    std::function<bool(VstInt32 width, VstInt32 height)> sizeWindow;
};

struct Vst2HostRecord
{
    struct Automation
    {
        VstInt32 index;
        float value;
    };
    std::vector<Automation> automation;
    std::vector<VstInt32> beginEdits, endEdits;
    int ioChanges = 0;
    VstInt32 latencyAtIoChange = 0;
    int displayUpdates = 0;
    VstIntPtr midiWanted = 0;
    VstInt32 lastTimeFilter = 0;
    std::vector<std::pair<VstInt32, VstInt32>> sizeRequests;
    // audioMasterVendorSpecific: the index and the bytes (value the count, pointer the bytes).
    struct VendorMessage
    {
        VstInt32 index;
        std::vector<uint8_t> bytes;
    };
    std::vector<VendorMessage> vendorMessages;
};

class Vst2Effect
{
  public:
    using EntryProc = AEffect* (*)(audioMasterCallback);

    explicit Vst2Effect(Vst2HostAnswers answers = {}) : answers(std::move(answers)) {}
    // Closes the effect (effClose), which deletes it.
    ~Vst2Effect();
    Vst2Effect(const Vst2Effect&) = delete;
    Vst2Effect& operator=(const Vst2Effect&) = delete;

    // Calls the entry with our callback; null when the entry made no effect or one without the magic.
    AEffect* open(EntryProc entry);
    AEffect* effect() const { return record; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;
    // A text the effect writes into a host buffer of `size` bytes (filled with 0x7F first, so that a
    // write past the terminator shows).
    std::string text(VstInt32 opcode, VstInt32 index = 0, size_t size = 256) const;
    bool canDo(const char* ability) const;

    // The time information the next audioMasterGetTime hands out.
    VstTimeInfo time{};
    Vst2HostAnswers answers;
    Vst2HostRecord recorded;

  private:
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    AEffect* record = nullptr;
};
