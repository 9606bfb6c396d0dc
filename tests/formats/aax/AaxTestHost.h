#pragma once
// The harness's host: every AAX host object the adapter uses, recording what the plug-in tells it,
// the library opened with the dynamic loader, and one effect instance with its instance context.
#include "formats/aax/abi/AAX_ACF.h"
#include "formats/aax/abi/AAX_CEffectParameters.h"
#include "formats/aax/abi/AAX_Interfaces.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZOF2_AudioMan;

class TestPropertyMap : public AAX_IPropertyMap
{
  public:
    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;
    std::map<int32_t, AAX_CPropertyValue> properties;
};

struct MidiNodeRecord
{
    AAX_CFieldIndex field;
    AAX_EMIDINodeType type;
    std::string name;
    uint32_t channelMask;
};

// One component as the effect descriptor copied it.
struct ComponentRecord
{
    // "audioIn", "audioOut", "bufferLength", "sideChain", "meters", "bypass", "private" -> field
    std::map<std::string, AAX_CFieldIndex> fields;
    std::vector<AAX_CTypeID> meters;
    uint32_t bypassSize = 0;
    AAX_EDataInPortType bypassType = AAX_eDataInPortType_Buffered;
    int32_t privateSize = 0;
    std::vector<MidiNodeRecord> midiNodes;
    std::map<int32_t, AAX_CPropertyValue> properties; // of the render procedure
    AAX_CProcessProc process = nullptr;
};

class TestComponentDescriptor : public AAX_IComponentDescriptor
{
  public:
    AAX_Result Clear() override;
    AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
    AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
    AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) override;
    AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, AAX_EDataInPortType type) override;
    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                           uint32_t channelMask) override;
    AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, int32_t options) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                     AAX_CInitProc init, AAX_CBackgroundProc background) override;

    ComponentRecord current;
    bool givesPropertyMaps = true;
    std::deque<TestPropertyMap> maps;
};

struct MeterRecord
{
    AAX_CTypeID identifier;
    std::string name;
    std::map<int32_t, AAX_CPropertyValue> properties;
};

class TestEffectDescriptor : public AAX_IEffectDescriptor
{
  public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(uint32_t category) override;
    AAX_Result AddProcPtr(void* proc, AAX_EProcPtrID id) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddMeterDescription(AAX_CTypeID meterID, const char* name,
                                   AAX_IPropertyMap* properties) override;

    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<ComponentRecord> components;
    std::map<int32_t, void*> procs;
    std::vector<MeterRecord> meters;
    bool givesComponentDescriptors = true;
    bool givesPropertyMaps = true;
    bool componentsGivePropertyMaps = true;
    std::deque<TestComponentDescriptor> componentDescriptors;
    std::deque<TestPropertyMap> maps;
};

class TestCollection : public AAX_ICollection
{
  public:
    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(uint32_t version) override;

    // Set before the scan: how every descriptor the collection hands out behaves.
    TestEffectDescriptor prototype;
    std::deque<TestEffectDescriptor> descriptors;
    std::vector<std::pair<std::string, TestEffectDescriptor*>> effects;
    std::string manufacturer;
    std::vector<std::string> packages;
    uint32_t packageVersion = 0;
};

class TestTransport : public AAX_ITransport
{
  public:
    AAX_Result GetCurrentTempo(double* beatsPerMinute) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* playing) const override;
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const override;
    AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                  int64_t sampleLocation) const override;
    AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override;

    double tempo = 120.0;
    int32_t numerator = 4, denominator = 4;
    bool playing = false, looping = false;
    int64_t ticks = 0, loopStart = 0, loopEnd = 0, sampleLocation = 0;
    int32_t bar = 1, beat = 1;
    int64_t beatTicks = 0;
    uint32_t ticksPerQuarter = 960;
    mutable int64_t askedSampleLocation = -1;
};

class TestMidiNode : public AAX_IMIDINode
{
  public:
    AAX_CMidiStream* GetNodeBuffer() override;
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;
    AAX_ITransport* GetTransport() override { return transport; }
    // The block's packets and the stream that shows them.
    void setPackets(const std::vector<AAX_CMidiPacket>& list);

    std::vector<AAX_CMidiPacket> packets;
    AAX_CMidiStream stream{};
    AAX_ITransport* transport = nullptr;
};

// The host's automation: what the editor asked for, in order ("set 3 0.5", "touch 3", "release 3");
// set requests reach the data model as the host's own changes.
class TestAutomation : public AAX_IAutomationDelegate
{
  public:
    AAX_Result PostSetValueRequest(AAX_CParamID identifier, double normalizedValue) override;
    AAX_Result PostTouchRequest(AAX_CParamID identifier) override;
    AAX_Result PostReleaseRequest(AAX_CParamID identifier) override;

    AAX_CEffectParameters* model = nullptr;
    std::vector<std::string> requests;
};

// The host's window for the editor: the parent it hands out, the sizes and clicks the editor sends.
class TestViewContainer : public AAX_IViewContainer
{
  public:
    explicit TestViewContainer(uintptr_t parent) : parent(parent) {}
    uintptr_t GetPtr() override { return parent; }
    AAX_Result GetModifiers(uint32_t* held) override;
    AAX_Result SetViewSize(const AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown(AAX_CParamID identifier, uint32_t held) override;

    uintptr_t parent;
    uint32_t modifiers = 0;
    std::vector<AAX_Point> sizes;
    std::vector<std::pair<std::string, uint32_t>> mouseDowns;
};

class TestController : public AAX_IController
{
  public:
    AAX_IAutomationDelegate* GetAutomationDelegate() override { return &automation; }
    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override;

    AAX_CSampleRate sampleRate = 48000.0;
    int32_t latency = -1;
    bool failPosts = false;
    // The bypass field's word; the render procedure reads it.
    int32_t* bypassField = nullptr;
    std::vector<std::pair<AAX_CFieldIndex, int32_t>> posted;
    TestAutomation automation;
};

// The library as a host opens it; throws std::runtime_error without it or an entry.
class AaxLibrary
{
  public:
    explicit AaxLibrary(const char* path);
    ~AaxLibrary();
    AaxLibrary(const AaxLibrary&) = delete;
    AaxLibrary& operator=(const AaxLibrary&) = delete;
    void* symbol(const char* name) const;
    template <typename Proc> Proc entry(const char* name) const
    {
        return reinterpret_cast<Proc>(symbol(name));
    }
    // One host scan into `collection`; the result of ACFRegisterPlugin.
    AAX_Result scan(TestCollection& collection) const;

  private:
    void* library = nullptr;
};

// One effect instance of the scanned effect: its data model initialised with the controller, its
// private-data field filled by ResetFieldData, and blocks rendered through the component's procedure.
class AaxInstance
{
  public:
    AaxInstance(const TestEffectDescriptor& effect, bool stereo, AAX_CSampleRate rate = 48000.0);
    ~AaxInstance();
    AaxInstance(const AaxInstance&) = delete;
    AaxInstance& operator=(const AaxInstance&) = delete;

    AAX_CEffectParameters& model() { return *parameters; }
    // The audio manager, through k_AudioMan as the editor reaches it.
    ZOF2_AudioMan* audioMan();
    // Renders one block of `frames` from `inputs` into `outputs` (one pointer per channel).
    void render(float* const* inputs, float* const* outputs, int32_t frames);
    // Host change of the master bypass, then the coefficient pass that posts it.
    void setBypass(bool on);
    // The whole chunk as GetChunkSize and GetChunk give it, header included.
    std::string chunk();
    AAX_Result setChunk(const std::string& data);

    TestController controller;
    TestTransport transport;
    TestMidiNode midiIn, midiOut, transportNode;

  private:
    AAX_CEffectParameters* parameters = nullptr;
    AAX_CProcessProc process = nullptr;
    int channels = 2;
    int32_t bypassWord = 0;
    uint64_t privateData = 0;
    float* inputPointers[2] = {};
    float* outputPointers[2] = {};
    float* meterPointers[6] = {};
    int32_t bufferLength = 0;
    int32_t sideChainIndex = 0;
    void* fields[10] = {};
};

// The effect the one-definition product describes; fails the test without it.
const TestEffectDescriptor& onlyEffect(const TestCollection& collection);
