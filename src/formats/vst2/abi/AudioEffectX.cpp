#include "formats/vst2/abi/AudioEffectX.h"

#include "formats/vst2/abi/AEffEditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        return hostText(ptr, kVstMaxProgNameLen,
                        [&](char* text) { return getProgramNameIndexed(VstInt32(value), index, text); });
    case effGetInputProperties:
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement:
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effGetSpeakerArrangement:
        if (!value || !ptr) return 0;
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effGetEffectName:
        return hostText(ptr, kVstMaxEffectNameLen, [&](char* text) { return getEffectName(text); });
    case effGetVendorString:
        return hostText(ptr, kVstMaxVendorStrLen, [&](char* text) { return getVendorString(text); });
    case effGetProductString:
        return hostText(ptr, kVstMaxProductStrLen, [&](char* text) { return getProductString(text); });
    case effGetVendorVersion:
        return getVendorVersion();
    case effGetTailSize:
        return getGetTailSize();
    case effConnectInput:
        setInputConnected(index, value != 0);
        return 1;
    case effConnectOutput:
        setOutputConnected(index, value != 0);
        return 1;
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetVstVersion:
        return kVstVersion;
    case effEditKeyDown:
    case effEditKeyUp:
    {
        if (!editor) return 0;
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(VstInt32(value)) ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstInt32 AudioEffectX::getCurrentProcessLevel()
{
    return VstInt32(callHost(audioMasterGetCurrentProcessLevel));
}

bool AudioEffectX::getHostProductString(char* text)
{
    text[0] = 0;
    const bool filled = callHost(audioMasterGetProductString, 0, 0, text) != 0;
    text[kVstMaxProductStrLen - 1] = 0;
    return filled;
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::ioChanged()
{
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index)
{
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index)
{
    return callHost(audioMasterEndEdit, index) != 0;
}

void AudioEffectX::wantEvents(VstInt32 filter)
{
    callHost(audioMasterWantMidi, 0, filter);
}

VstInt32 AudioEffectX::canHostDo(char* text)
{
    return callHost(audioMasterCanDo, 0, 0, text) != 0 ? 1 : 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 channels)
{
    if (channels < 0 || channels > maxArrangementChannels) return false;
    deallocateArrangement(arrangement);
    const size_t records = size_t(std::max(channels, VstInt32(8)));
    const size_t size = offsetof(VstSpeakerArrangement, speakers) + records * sizeof(VstSpeakerProperties);
    auto* block = static_cast<VstSpeakerArrangement*>(std::calloc(1, size));
    if (!block) return false;
    block->numChannels = channels;
    *arrangement = block;
    return true;
}

void AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement)
{
    std::free(*arrangement);
    *arrangement = nullptr;
}

bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, const VstSpeakerArrangement* from)
{
    if (!from || !allocateArrangement(to, from->numChannels)) return false;
    (*to)->type = from->type;
    std::memcpy((*to)->speakers, from->speakers, size_t(from->numChannels) * sizeof(VstSpeakerProperties));
    return true;
}
