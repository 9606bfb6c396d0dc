#pragma once
// A module that runs its children in order: one run entry per run (several for a module replicated over
// channel groups), on/off switches with a crossfade, a private parameter copy per run so modulation
// never touches the stored values, and the modulation-matrix entries applied and removed around the run.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_InputSource.h"
#include "engine/ZQ_ParameterInfo.h"

#include <vector>

struct ZQ_CircuitParameter
{
    int32_t numValues;
    const ZQ_ValueName* valueNames;
    ZQ_ParameterInfo info;
};

class ZQ_CircuitObject : public ZQ_AudioObject
{
  public:
    static constexpr int maxCircuitParameters = 8;
    static constexpr int runListSize = 64; // 63 entries and the end mark
    static constexpr uint8_t runListEnd = 255;
    static constexpr int tmpParamsBytes = 8192;

    // The circuit's per-call state; subclasses keep theirs in the extension area behind it.
    struct State
    {
        int32_t blockCount;
        int32_t startBlock;
        int64_t unused;
        void* extension;
    };

    struct SwitchPair
    {
        int32_t value; // 0 or 1, the parameter's storage
        int32_t entryIndex;
    };

    // The start of the parameter block; the tables follow it.
    struct Header
    {
        int32_t runCount;
        int32_t activeCount;
        ZQ_ModuleRunEntry* runEntries;
        int32_t* indexList;
        int32_t circuitNumber;
        int32_t circuitParamValues[maxCircuitParameters];
        int32_t switchCount;
        uint8_t runList[runListSize];
        uint8_t runFlags[runListSize];
        SwitchPair* switchPairs;
        void* subclassArea;
    };

    ZQ_CircuitObject(ZQ_AudioManServices* audioMan, const char* name, int32_t channels);
    ~ZQ_CircuitObject() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // Refuses (and leaves with the caller) a module that needs more channels than the circuit has.
    void add(ZQ_Tree* node) override;
    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    void resetState() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    void parameterChanged(int32_t* localIndex, float* value, float* aux) override;
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    void initialize(ZQ_RenderContext* context) override;
    bool isChildActive(int32_t moduleID) override;

    virtual void setReplicateModules(bool on);
    virtual void setSyncTriggerParameter(bool on);
    virtual int32_t addCircuitParameter(int32_t numValues, const char* name, int32_t defaultValue);
    virtual void setCircuitParameterTarget(int32_t index, const ZQ_ValueName* valueNames);
    virtual int32_t getCircuitParameterValue(int32_t index);
    virtual void setActiveCount(int32_t count);
    virtual void setModule(const char* name, int32_t input, int32_t output);
    virtual int32_t getChannelBase();
    virtual void setChannelBase(int32_t base);
    // Builds this chunk's run list, recursively for child circuits; called before rendering.
    virtual void runModules(ZQ_ModuleRunEntry* entry, int32_t key);
    // Pulls the module's input links for this call; the source of the last link when any had new input.
    virtual ZQ_InputSource* renderInputs(ZQ_AudioObject* module, void* parameters, uint8_t inputByte,
                                         ZQ_RenderContext* context);
    // Tells the receiver, and those chained behind it, that the module has run.
    virtual void notifyInputs(ZQ_AudioObject* module, ZQ_InputSource* receiver, ZQ_RenderContext* context);

    // Runs one entry: parameter copy, crossfade or call, then the module's modulation outputs.
    static void runModule(ZQ_CircuitObject* circuit, int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                          ZQ_RenderContext* context);
    static void circuitCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                ZQ_RenderContext* context);

    Header* getHeader() const { return reinterpret_cast<Header*>(paramBlock); }
    ZQ_ModuleRunEntry* getRunEntry(int32_t index) const;
    int32_t getRunCount() const { return runCount; }
    int32_t getSwitchCount() const { return switchCount; }

  protected:
    State* getState() const { return reinterpret_cast<State*>(stateBlock); }
    int32_t ownTablesSize() const;
    // The modulation-matrix entries of this circuit's number, around its run.
    void applyModulation(ZQ_RenderContext* context, int32_t start, int32_t count);
    void removeModulation(ZQ_RenderContext* context);
    // Copies the module's source rows' last values of the call into the context's current values.
    static void copyModulationOutputs(ZQ_AudioObject* module, const ZQ_AudioObject* reporter, int32_t start,
                                      int32_t count, ZQ_RenderContext* context);
    // Whether copyModulationOutputs has rows to copy for the module: most audio modules have none.
    static bool hasModulationOutputs(const ZQ_AudioObject* module)
    {
        return module->hasFlag(ZQ_TYPE_CopiesAllModRows) ||
               (module->getNumModSources() > 0 && module->getNumModRows() > 0);
    }
    void crossfade(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context);
    // The crossfade while one is pending, else the callback of an active entry.
    static void callEntry(ZQ_CircuitObject* circuit, int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                          ZQ_RenderContext* context)
    {
        if (entry->fadePending)
            circuit->crossfade(start, count, entry, context);
        else if ((entry->flags & ZQ_ModuleRunEntry::flagActive) && entry->callback)
            entry->callback(start, count, entry, context);
    }

    int32_t runCount = 0;
    int32_t availableChannels;
    int32_t switchCount = 0;
    int32_t circuitParamCount = 0;
    std::vector<ZQ_CircuitParameter> circuitParams;
    int32_t channelBase = 0;
    ZQ_ParameterInfo* paramInfos = nullptr;
    int32_t replicate = 0;
    ZQ_RenderContext* context = nullptr;
    uint8_t syncTrigger = 0;

  private:
    static void runOnParameterCopy(ZQ_CircuitObject* circuit, int32_t start, int32_t count,
                                   ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context);
    // An active module in use: its inputs pulled before the call and told after it.
    static void runWithInputs(ZQ_CircuitObject* circuit, int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                              ZQ_RenderContext* context, bool parametersCopied);
    int32_t numOwnParameterRecords() const;
    void buildParameterRecords();
    void setUpEntry(ZQ_ModuleRunEntry* entry, ZQ_AudioObject* module, int32_t channelState, int32_t input,
                    int32_t output);
    int32_t setUpEntries();
    int32_t setUpReplicatedEntries();
    void switchModule(const SwitchPair& pair);
    int32_t findEntryOf(const ZQ_AudioObject* module, int32_t from) const;
};
