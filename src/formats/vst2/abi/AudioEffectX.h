#pragma once
// The 2.x extensions of the effect: events, pins, speaker arrangements, names and capabilities
// routed from the host's opcodes, and the host calls of the 2.x interface.
#include "formats/vst2/abi/AudioEffect.h"
#include "formats/vst2/abi/VstStructs.h"

class AudioEffectX : public AudioEffect
{
  public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement**, VstSpeakerArrangement**) { return false; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // Samples the effect still sounds after its input stops: 0 lets the host decide, 1 is none.
    virtual VstInt32 getGetTailSize() { return 0; }
    // The host connected or disconnected pin `pin`.
    virtual void setInputConnected(VstInt32, bool) {}
    virtual void setOutputConnected(VstInt32, bool) {}
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    // 1 yes, -1 no, 0 unknown.
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }

    // Host calls
    VstInt32 getCurrentProcessLevel();
    // `text` holds kVstMaxProductStrLen bytes; true when the host filled it.
    bool getHostProductString(char* text);
    // The host's time information for the *Valid bits of `filter`, or null.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    bool ioChanged();
    bool updateDisplay();
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);
    void wantEvents(VstInt32 filter);
    VstInt32 canHostDo(char* text);
    bool sizeWindow(VstInt32 width, VstInt32 height);

    // Speaker arrangement blocks: a header and max(channels, 8) zeroed speaker records, so that a
    // host reading the declared record never reads past the block. Freed with deallocateArrangement.
    static constexpr VstInt32 maxArrangementChannels = 64;
    bool allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 channels);
    void deallocateArrangement(VstSpeakerArrangement** arrangement);
    // Remakes `*to` as a copy of `from`; false for a channel count outside 0 to maxArrangementChannels.
    bool matchArrangement(VstSpeakerArrangement** to, const VstSpeakerArrangement* from);
};
