#pragma once
// The host's objects as the plug-in sees them: abstract classes whose virtual functions are called in
// declaration order through the Itanium C++ ABI (g++ on x86-64), so host and plug-in must be built
// from these same declarations. Description objects live on the main thread during a scan; the
// controller belongs to one effect instance; MIDI nodes and the transport are read on the audio thread
// by the render procedure.
#include "formats/aax/abi/AAX.h"

class AAX_CEffectParameters;
class AAX_IPropertyMap;

// The render procedure: a range of instance contexts, each an array of field pointers laid out by
// the component description's field indexes.
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
using AAX_CInitProc = int32_t (*)(const void* instance, int32_t action);
using AAX_CBackgroundProc = int32_t (*)();
// What the effect descriptor registers under AAX_eProcPtrID_Create_EffectParameters.
using AAX_CCreateEffectParametersProc = AAX_CEffectParameters* (*)();

class AAX_IPropertyMap
{
  public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
};

class AAX_IComponentDescriptor
{
  public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result Clear() = 0;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                                     AAX_EDataInPortType type) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                   uint32_t channelMask) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, int32_t options) = 0;
    // Null when the host has none to give; owned by the host.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                             AAX_CInitProc init, AAX_CBackgroundProc background) = 0;
};

class AAX_IEffectDescriptor
{
  public:
    virtual ~AAX_IEffectDescriptor() = default;
    // Null when the host has none to give; owned by the host.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    // Copies the component as it is now; the descriptor may be cleared and filled again.
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    virtual AAX_Result AddProcPtr(void* proc, AAX_EProcPtrID id) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddMeterDescription(AAX_CTypeID meterID, const char* name,
                                           AAX_IPropertyMap* properties) = 0;
};

class AAX_ICollection
{
  public:
    virtual ~AAX_ICollection() = default;
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};

// The host's automation of one instance. Editor edits of automatable parameters go through it so that
// the host records them; the host answers a set request with UpdateParameterNormalizedValue.
class AAX_IAutomationDelegate
{
  public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID identifier, double normalizedValue) = 0;
    virtual AAX_Result PostTouchRequest(AAX_CParamID identifier) = 0;
    virtual AAX_Result PostReleaseRequest(AAX_CParamID identifier) = 0;
};

// The host's window that holds the editor, handed to AAX_CEffectGUI::SetViewContainer.
class AAX_IViewContainer
{
  public:
    virtual ~AAX_IViewContainer() = default;
    // The native parent window (an X11 window on Linux).
    virtual uintptr_t GetPtr() = 0;
    // The modifier keys held now, as the host's bits.
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
    // A click on a parameter's control that the host handles (automation and control menus).
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID identifier, uint32_t modifiers) = 0;
};

// The host side of one effect instance, handed to AAX_CEffectParameters::Initialize.
class AAX_IController
{
  public:
    virtual ~AAX_IController() = default;
    // Null when the host automates nothing.
    virtual AAX_IAutomationDelegate* GetAutomationDelegate() = 0;
    virtual AAX_Result GetSampleRate(AAX_CSampleRate* rate) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    // Copies `size` bytes for the instance context's field; the render procedure reads them.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) = 0;
};

class AAX_ITransport
{
  public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result GetCurrentTempo(double* beatsPerMinute) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks,
                                              int64_t* endTicks) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
    // One-based bar and beat at `sampleLocation`, and the ticks within that beat.
    virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                          int64_t sampleLocation) const = 0;
    virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;
};

class AAX_IMIDINode
{
  public:
    virtual ~AAX_IMIDINode() = default;
    // This block's packets; an output node's stream holds what was posted to it.
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    // Appends a copy of the packet to an output node's stream.
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
    // The host transport, from a transport node; null from others.
    virtual AAX_ITransport* GetTransport() = 0;
};
