#include "Vst2Effect.h"

#include <algorithm>
#include <cstring>

namespace
{
// The effect being created: its first calls come before the host has a record to find itself by.
thread_local Vst2Effect* constructing = nullptr;

void copyOut(void* ptr, const std::string& text, size_t size)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(ptr, text.data(), n);
    static_cast<char*>(ptr)[n] = 0;
}
} // namespace

Vst2Effect::~Vst2Effect()
{
    if (record) dispatch(effClose);
}

AEffect* Vst2Effect::open(EntryProc entry)
{
    constructing = this;
    AEffect* made = entry(callback);
    constructing = nullptr;
    if (!made || made->magic != kEffectMagic) return nullptr;
    made->resvd1 = reinterpret_cast<VstIntPtr>(this);
    record = made;
    return record;
}

VstIntPtr Vst2Effect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

std::string Vst2Effect::text(VstInt32 opcode, VstInt32 index, size_t size) const
{
    std::string buffer(size, '\x7F');
    dispatch(opcode, index, 0, buffer.data());
    const size_t end = buffer.find('\0');
    return end == std::string::npos ? buffer : buffer.substr(0, end);
}

bool Vst2Effect::canDo(const char* ability) const
{
    return dispatch(effCanDo, 0, 0, const_cast<char*>(ability)) == 1;
}

VstIntPtr Vst2Effect::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt)
{
    Vst2Effect* self =
        effect && effect->resvd1 ? reinterpret_cast<Vst2Effect*>(effect->resvd1) : constructing;
    return self ? self->answer(opcode, index, value, ptr, opt) : 0;
}

VstIntPtr Vst2Effect::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    static constexpr const char* abilities[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                                "startStopProcess"};
    switch (opcode)
    {
    case audioMasterVersion:
        return answers.version;
    case audioMasterAutomate:
        recorded.automation.push_back({index, opt});
        return 1;
    case audioMasterBeginEdit:
        recorded.beginEdits.push_back(index);
        return 1;
    case audioMasterEndEdit:
        recorded.endEdits.push_back(index);
        return 1;
    case audioMasterWantMidi:
        recorded.midiWanted = value;
        return 1;
    case audioMasterGetTime:
        recorded.lastTimeFilter = VstInt32(value);
        return answers.giveTime ? reinterpret_cast<VstIntPtr>(&time) : 0;
    case audioMasterIOChanged:
        ++recorded.ioChanges;
        if (record) recorded.latencyAtIoChange = record->initialDelay;
        return 1;
    case audioMasterGetSampleRate:
        return VstIntPtr(answers.sampleRate);
    case audioMasterGetBlockSize:
        return answers.blockSize;
    case audioMasterGetCurrentProcessLevel:
        return answers.processLevel;
    case audioMasterGetVendorString:
        if (ptr) copyOut(ptr, "zof2", kVstMaxVendorStrLen);
        return ptr ? 1 : 0;
    case audioMasterGetProductString:
        if (!answers.productString || !ptr) return 0;
        copyOut(ptr, *answers.productString, kVstMaxProductStrLen);
        return 1;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
        if (!ptr) return 0;
        for (const char* ability : abilities)
            if (std::strcmp(static_cast<const char*>(ptr), ability) == 0) return 1;
        for (const std::string& ability : answers.abilities)
            if (ability == static_cast<const char*>(ptr)) return 1;
        return 0;
    case audioMasterSizeWindow:
        recorded.sizeRequests.emplace_back(index, VstInt32(value));
        return !answers.sizeWindow || answers.sizeWindow(index, VstInt32(value)) ? 1 : 0;
    case audioMasterVendorSpecific:
    {
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        const size_t count = bytes && value > 0 ? size_t(value) : 0;
        recorded.vendorMessages.push_back({index, std::vector<uint8_t>(bytes, bytes + count)});
        return 1;
    }
    case audioMasterUpdateDisplay:
        ++recorded.displayUpdates;
        return 1;
    default:
        return 0;
    }
}
