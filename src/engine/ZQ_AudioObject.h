#pragma once
// The base of every signal-processing module: a named tree node that lays out its state and parameter
// blocks in the engine's one allocation, maps its local parameters to global indices, provides
// modulation sources and receives MIDI and gate events through its two chain parts.
#include "engine/ZQ_GateEventChain.h"
#include "engine/ZQ_MidiEventChain.h"
#include "engine/ZQ_ModuleRunEntry.h"
#include "engine/ZQ_ValueNames.h"
#include "foundation/ZQ_Tree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZQ_AudioManServices;
class ZQ_AudioObjectMethod;
struct ZQ_InputLink;
struct ZQ_ModSourceInfo;
struct ZQ_ModuleInfo;
struct ZQ_ParameterInfo;
struct ZQ_RenderContext;

// Bits of the object flags word (the message mask of ZQ_Object).
enum ZQ_ModuleFlag : int32_t
{
    ZQ_TYPE_AudioObject = 0x2,
    ZQ_TYPE_Circuit = 0x4,
    ZQ_TYPE_Replicable = 0x10,
    ZQ_TYPE_Modulator = 0x20,
    ZQ_TYPE_AudioProxy = 0x100, // input links belong to the parent
    ZQ_TYPE_MidiReceiver = 0x20000,
    ZQ_TYPE_GateReceiver = 0x40000,
    ZQ_TYPE_Switchable = 0x1000000,
    ZQ_TYPE_AlwaysActive = 0x2000000,
    ZQ_TYPE_CopiesAllModRows = 0x40000000,
};

// A block of memory several modules can hold; freed when the last holder lets go.
struct ZQ_SharedMemoryRecord
{
    void* data;
    int32_t size;
    ZQ_AudioObject* owner;
    int32_t useCount;
};

class ZQ_AudioObject : public ZQ_Tree, public ZQ_MidiEventChain, public ZQ_GateEventChain
{
  public:
    static constexpr int nameSize = 32;
    static constexpr int maxModSources = 46;

    ZQ_AudioObject(ZQ_AudioManServices* audioMan, const char* name);
    ~ZQ_AudioObject() override;
    ZQ_AudioObject(const ZQ_AudioObject&) = delete;
    ZQ_AudioObject& operator=(const ZQ_AudioObject&) = delete;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getName() const override { return name; }
    // Warns when the new module's short ID is taken somewhere in the tree, and adds it all the same.
    void add(ZQ_Tree* node) override;

    virtual void traceProcess(const char* label);
    virtual int32_t getDataSize() = 0;       // bytes of one channel state
    virtual int32_t getParamBlockSize() = 0; // bytes of the parameter block
    // The latency of this module and of those below and after it, walked.
    virtual int32_t getLatency();
    // This module's own latency while it is active, else 0.
    int32_t getOwnLatency();
    // Appends this module and those below and after it whose latency is not 0.
    void collectLatencySources(std::vector<ZQ_AudioObject*>& sources);
    virtual bool acceptsModulation();
    virtual void resetState();
    virtual void setSortOrder(int32_t key);
    virtual int32_t getSortOrder();
    virtual void channelCopiesChanged();
    virtual void* getSharedMemory(int32_t bytes);
    virtual void setSharedMemory(ZQ_SharedMemoryRecord* record);
    virtual bool matchesID(const char* text);
    virtual const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex);
    virtual int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list);
    virtual void* getParameterPointer(int32_t localIndex);
    virtual float getLocalParameterValue(int32_t localIndex);
    virtual void* getParameterData(int32_t localIndex);
    virtual void parameterChanged(int32_t* localIndex, float* value, float* aux);
    virtual void setParameterComplex(int32_t* localIndex, const void* bytes, int32_t count);
    virtual bool resetComplexParameter(int32_t localIndex);
    virtual void setParameter(int32_t localIndex, float value, bool notifyHost);
    virtual float getParameter(int32_t localIndex);
    virtual ZQ_AudioObjectMethod* getObjectMethod(const char* name, int32_t parts);
    virtual bool setComplexParameterField(int32_t localIndex, const char* const* names, int32_t parts,
                                          float value);
    virtual int32_t getParameterOffset();
    virtual ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context);
    virtual void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context);
    virtual bool hasModSources();
    virtual void prepare();
    // Main thread, audio stopped, after prepare when the instance is activated: writes every page of the
    // memory the module renders into, so that the render call takes no page fault. Nothing by default.
    virtual void makeResident();
    virtual void getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info);
    virtual void setCircuitID(int32_t id, bool withChildren, bool withSiblings);
    virtual int32_t getCircuitID();
    virtual int32_t addUser(bool add);
    virtual bool isInUse();
    // Appends a link to the chain of `key`; returns the previous last link for the caller to chain to
    // the new one, or null when the link starts a new chain.
    virtual ZQ_InputLink* addInputLink(ZQ_InputLink* link, int64_t key);
    virtual ZQ_InputLink* getFirstInputLink();
    virtual ZQ_InputLink* getLastInputLink();
    virtual void printDataDiagnostics(void* data);
    virtual void setTestValuePointer(float* value);
    virtual void printTestValue(const char* label);
    virtual void randomizeParameters(float percent);
    virtual int32_t getLinkedModules(ZQ_AudioObject*** list);
    virtual ZQ_MidiEventChain* linkMidiChain(ZQ_MidiEventChain* tail);
    virtual ZQ_GateEventChain* linkGateChain(ZQ_GateEventChain* tail);
    // Hands out this module's, its subtree's and its following siblings' blocks; initializes
    // children before parents.
    virtual void assignMemory(char*& stateCursor, char*& paramCursor, ZQ_RenderContext* context);
    virtual void initialize(ZQ_RenderContext* context);
    virtual void resetStateInTree();
    virtual void setChannelCopies(int32_t copies, int32_t strideBytes);
    virtual int32_t getNumParameters(bool withTree);
    virtual const ZQ_ParameterInfo* findParameterInfo(int32_t treeIndex);
    virtual bool copyParameterInfo(int32_t treeIndex, ZQ_ParameterInfo* out);
    virtual void* findParameterPointer(int32_t treeIndex);
    virtual void setParameterOffset(int32_t globalIndex);
    virtual void* getChannelData(int32_t channel);
    virtual void* getParamBlock();
    virtual void prepareTree();
    // Makes resident the memory the modules render into, children and followers first.
    void makeTreeResident();
    virtual void randomizeTree(float percent);
    virtual int32_t getModuleID();
    virtual bool isUsedBy(const ZQ_RenderContext* context);
    virtual bool isChildActive(int32_t moduleID);
    virtual bool isActive();
    virtual int32_t setAlwaysActive(bool on);
    virtual void receiveCom(const char* subject, const char* text);
    virtual int32_t getNumChannels();
    virtual void setChannelOffsets(int32_t input, int32_t output);
    virtual int32_t getInputChannelOffset();
    virtual int32_t getOutputChannelOffset();
    virtual void setSideChainBuffer(int32_t sideChain, float* buffer);

    // Depth-first over self, subtree and following siblings.
    ZQ_AudioObject* findModuleByID(int32_t id);
    ZQ_AudioObject* findModuleByName(const char* fullName);
    ZQ_AudioObject* findModuleByShortID(const char* id);

    // Engage sizing of this module, its subtree and its following siblings; also sets stateWords
    // and paramWords of each module.
    int32_t computeStateSize();
    int32_t computeParamBlockSize();

    const char* getShortID() const { return shortID; }
    int32_t getFlags() const { return messageMask; }
    bool hasFlag(int32_t flag) const { return (messageMask & flag) != 0; }
    int32_t getFirstModSource() const { return firstModSource; }
    int32_t getNumModSources() const { return numModSources; }
    int32_t getFirstModRow() const { return firstModRow; }
    int32_t getNumModRows() const { return numModRows; }
    const uint32_t* getModUsageBits() const { return ModUsageBits; }
    int32_t getCircuitNumber() const { return circuitNumber; }
    int32_t getStateChannels() const { return stateChannels; }
    // Circuits replicate a module over channel groups by giving it one state per group.
    void setStateChannels(int32_t channels) { stateChannels = channels; }
    int32_t getNumCopies() const { return numCopies; }
    ZQ_AudioManServices* getAudioMan() const { return audioMan; }
    ZQ_AudioObject* childModule() const { return static_cast<ZQ_AudioObject*>(firstChild); }
    ZQ_AudioObject* nextModule() const { return static_cast<ZQ_AudioObject*>(ZQ_Tree::next); }
    ZQ_AudioObject* parentModule() const { return static_cast<ZQ_AudioObject*>(parent); }

    // The process callback of plain modules: calls process of the entry's module.
    static void processCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                ZQ_RenderContext* context);

  protected:
    // The text after the first colon, skipping the colon and the character after it.
    const char* sourceNameBase() const;
    void fillModuleInfo(ZQ_ModuleInfo* info) const;
    void numberModSources(int32_t* counter);
    void releaseSharedMemory();
    // Stores this module's latency (from any thread) and tells the manager when it changed.
    void setOwnLatency(int32_t frames);

    int32_t latency = 0;
    int64_t inputLinkKey = -1;
    ZQ_InputLink* firstInputLink = nullptr;
    ZQ_InputLink* lastInputLink = nullptr;
    float* testValue = nullptr;
    ZQ_AudioManServices* audioMan;
    char name[nameSize];
    char shortID[nameSize];
    uint8_t aliasFlag = 0;
    int32_t stateWords = 0;
    int32_t paramWords = 0;
    int32_t childCopies = 1;
    int32_t copyStride = 0;
    int32_t numCopies = 1;
    int32_t numParameters = 0;
    int32_t numChannels = 1;
    int32_t inputChannelOffset = 0;
    int32_t outputChannelOffset = 0;
    int32_t stateChannels = 1;
    int32_t numModSources = 0;
    int32_t firstModSource = 0;
    int32_t numModRows = 0;
    int32_t firstModRow = 0;
    uint32_t ModUsageBits[2] = {0, 0};
    int32_t parameterOffset = 0;
    int32_t moduleID = 0;
    int32_t circuitID = -1;
    int32_t circuitNumber = -1;
    int32_t useCount = 0;
    int32_t sortOrder = 0;
    char* stateBlock = nullptr;
    char* paramBlock = nullptr;
    ZQ_SharedMemoryRecord* sharedMemoryRec = nullptr;
};
