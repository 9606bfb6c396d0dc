#pragma once
// The parameter manager "PCore: Core": a module of its own that owns the instance's global parameter
// table, sets and smooths every numeric parameter, applies the meta (XY) targets, tracks which
// modulation sources are in use, polls the meters and carries the instance-wide PCore parameters.
#include "engine/ZQ_ParameterInfo.h"
#include "params/ZQ_MidiControllerNames.h"
#include "params/ZQ_ParameterInterface.h"
#include "params/ZQ_ParameterTable.h"

#include <functional>
#include <memory>
#include <vector>

class ZQ_ScriptKeywords;
class ZQ_StateScriptRunner;
struct ZQ_ModSourceInfo;
struct ZQ_RenderContext;

// One position of a published-parameter table: the internal index and an optional display name.
struct ZQ_PublishedEntry
{
    int32_t internalIndex;
    const char* displayName; // null or empty: keep the record's name
};

class ZQ_ParaMan : public ZQ_ParameterInterface
{
  public:
    static constexpr int32_t revision = 12536;
    static constexpr int32_t numFixed = 49;
    static constexpr int32_t glideCalls = 50;
    static constexpr int32_t numPendingKeys = 32;
    static constexpr int32_t numModSourceCounts = 64;
    static constexpr int32_t forcedUse = 255;
    static constexpr int32_t numStateBuffers = 8;
    static constexpr int32_t numMetaTexts = 7;

    // Fixed PCore parameters, by their position behind the families.
    enum Fixed : int32_t
    {
        SBase,
        Swing,
        SLite,
        STrig,
        SelModK,
        PFormK,
        PCompK,
        PNameK,
        PFoldK,
        PFileK,
        GFileK,
        GScaleK,
        MetaAK,
        MetaDK,
        MetaHK,
        ChLay,
        SurrO,
        Levels,
        MidiLed,
        ChanMet,
        Rev,
        LEDK,
        PAGEK,
        MidiLK,
        MidiTK,
        MidiCK,
        PagesOnK,
        CoreN,
        Slice,
        UIop,
        InVU,
        InPeak,
        OutVU,
        OutPeak,
        MidiAK,
        MidiPK,
        UpdCplx,
        CPUK,
        MetaCatK,
        MetaFK,
        MetaChaK,
        NoInstance,
        OutDtdK,
        DFoldK,
        API,
        Arch,
        CtrlAK,
        CtrlBK,
        MetaBK,
    };

    // Receives the state text piece by piece (manager, piece, user).
    using ReportProc = void (*)(ZQ_ParaMan* manager, const char* piece, void* user);
    using ScriptRunnerFactory = std::function<std::unique_ptr<ZQ_StateScriptRunner>(ZQ_ParaMan&)>;

    ZQ_ParaMan(ZQ_AudioManServices* audioMan, int32_t metaRows, int32_t targetsPerRow, int32_t matrixSlots);
    ~ZQ_ParaMan() override;

    // Module operations
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void receiveCom(const char* command, const char* argument) override;
    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    void* getParameterData(int32_t localIndex) override;
    void parameterChanged(int32_t* localIndex, float* value, float* aux) override;
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;

    // Parameter interface
    void setParameterValue(int32_t globalIndex, float value, float aux, bool immediate) override;
    void setParameterValueComplex(int32_t globalIndex, const void* bytes, uint32_t length) override;
    const char* getStateInfo(int32_t* outLength, const char* header) override;
    void setStateInfo(const char* text, int32_t length, int32_t mode) override;
    const char* getBinaryState(int32_t* outLength) override;
    void setBinaryState(const char* data) override;

    // State text
    void createSetting(ReportProc report, void* user);
    // Appends a chunk for every parameter the last createSetting marked; returns the bytes written.
    int32_t packBinaryChunks(char* buffer);
    void setStateVersion(int32_t version, bool quiet);
    int32_t getStateVersion() const { return stateVersion; }
    // Runs the script sections of state texts; without one they are skipped.
    void setScriptRunnerFactory(ScriptRunnerFactory factory) { scriptRunnerFactory = std::move(factory); }
    const char* getMetaText(int32_t which) const { return metaTexts[which]; }

    // Table
    void buildParameterTable(ZQ_RenderContext* context);
    void setParam(int32_t globalIndex, float value, float aux, bool immediate);
    float getParameterValue(int32_t index, bool published);
    // Value names of a global parameter: the source lists for selectors, else its module's names.
    int32_t getGlobalValueStrings(int32_t globalIndex, const ZQ_ValueName** list);
    void* getGlobalValuePointer(int32_t globalIndex);
    void setGlobalValuePointer(int32_t globalIndex, void* address);
    const int32_t* getPublishedIndexTable() const;
    void getInternalIDFromPublished(const ZQ_PublishedEntry* entries, int32_t count);
    const ZQ_ParameterInfo* getInfo(int32_t globalIndex) const;
    int32_t getNumParams() const { return numParams; }
    int32_t getNumPublished() const { return numPublished; }
    // The modulation-source records by source number, null before the table build.
    const ZQ_ModSourceInfo* getModSourceNames(int32_t* count) const
    {
        *count = numModSourcesTotal;
        return ModulationSourceNames;
    }
    ZQ_ParameterTable* getTable() const { return table; }
    void rememberKey(int32_t key);
    void setDefaultPresetName();

    // Meta targets, source usage, meters
    void clearMetaTargets();
    void updateMetaParameters();
    void setMetaTarget(int32_t row, int32_t column, int32_t target);
    ZQ_MetaTargetSlot* getMetaTarget(int32_t row, int32_t column);
    void forceModSourceUsed(int32_t source);
    void setModSourceUsed(int32_t source, bool used);
    void recomputeModSourceUsage(bool resetInactive);
    void buildMeterList();
    uint32_t updateMeters(uint32_t samples);
    void setMeterInterval(uint32_t samples);
    void setCpuLoad(float percent);

    // Names, scripts and state-reader helpers
    int32_t resolveIndexKeyword(const char* name);
    int32_t findModuleParameter(int32_t moduleID, const char* longName);
    int32_t getScriptContext() const { return scriptReadPosition; }
    void setScriptContext(int32_t position) { scriptReadPosition = position; }
    void allocateMetaBuffers(const int32_t (&sizes)[numMetaTexts]);
    void setAllowDirectives(bool flag) { allowDirectives = flag; }
    ZQ_ScriptKeywords* getKeywords() const { return keywords; }
    static bool parseParameterIndex(const char* name, int32_t* index);
    static void convertLegacyText(char* text, int32_t capacity, int32_t codePage);

    // Loose match: blanks and underscores are skipped; the end of the stored name is a match.
    static bool looseNameMatch(const char* stored, const char* given);

    ZQ_ParameterChangeListener* meterListener = nullptr;
    bool applyingState = false;
    bool suppressPresetNameNotice = false;
    int32_t stateInfoLevel = -1;
    int32_t currentModule = -1;

    // PCore values read by the other subsystems
    int32_t SelMod = 0;
    int32_t PForm = 1;
    int32_t PComp = 0;
    int32_t PName = 1;
    int32_t noInstance = 0; // "0Instnc"
    int32_t loadedRevision = 6001;
    char PFold[256] = {};
    char PFile[64] = {};
    char GFile[64] = {};
    char DFold[256] = {};
    char MidiA[256] = {};
    char MidiP[128] = {};

  private:
    friend class ZQ_StateWriter;
    friend class ZQ_StateReader;
    friend class ZQ_StateKeys;
    friend class ZQ_BinaryState;
    friend class ZQ_ParaManScriptHost;

    // Local index ranges of the PCore families.
    int32_t firstTargetSlot() const { return numMetaRows; }
    int32_t firstUsageMeter() const { return numMetaRows * (1 + 3 * numMetaTargets); }
    int32_t firstMatrixSlot() const { return firstUsageMeter() + 2; }
    int32_t firstFixed() const { return firstMatrixSlot() + 5 * numMatrixSlots; }

    const ZQ_ParameterInfo* familyRecord(int32_t localIndex);
    const ZQ_ParameterInfo* fixedRecord(int32_t k);
    void* fixedPointer(int32_t k);
    void* metaText(int32_t k);
    void* fillLevels();
    void fixedChanged(int32_t k);
    void targetSlotChanged(int32_t localIndex, float* value);
    void matrixTargetChanged(int32_t localIndex, int32_t slot, float* value);

    void layOutTable(ZQ_RenderContext* context);
    void collectModSources(ZQ_RenderContext* context);
    void copyRecords();
    void setUpSelector(ZQ_ParameterInfo& info, ZQ_AudioObject* module);
    void assignSlots();
    void publish();
    void applyDefaults();
    void setUpControllerChoices();
    void clearMetaTargetSlots();
    void freeIfAnyMeters();

    void writeThrough(int32_t index, float value, const ZQ_ParameterInfo& info, ZQ_AudioObject* module);
    void notifyModule(int32_t index, float value, float aux, const ZQ_ParameterInfo& info,
                      ZQ_AudioObject* module);
    bool isInActiveList(int32_t slot) const;
    void smooth();
    void applyMetaModulation();
    void resetParamToCurrent(int32_t index);
    float metaOffset(float e, const ZQ_MetaTargetSlot& slot) const;
    ZQ_AudioObject* ownerOf(const ZQ_ParameterInfo& info) const;
    bool isActiveOrModulator(int32_t moduleID);
    void setUsageBit(int32_t source, bool on);

    // The module object of a module number: this manager for its own, else from the module table.
    ZQ_AudioObject* moduleObject(int32_t id);
    // The bytes of a binary parameter: its value pointer, else its module's parameter data.
    void* complexValue(int32_t globalIndex);
    int32_t numSourceNames() const;

    static void smootherCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                 ZQ_RenderContext* context);

    ZQ_ParameterInfo scratchInfo{};
    int32_t numMatrixSlots;
    int32_t numParams = 0;
    int32_t numPublished = 0;
    int32_t numSmoothed = 0;
    int32_t numMetaRows;
    int32_t numMetaTargets;
    int32_t numControllerTargets = 0;
    int32_t firstMetaSlotIndex = 0;
    ZQ_ParameterInfo* params_Info = nullptr;
    int32_t numModSourcesTotal = 0;
    ZQ_ModSourceInfo* ModulationSourceNames = nullptr;
    int32_t numReducedSources = 0;
    ZQ_ModSourceInfo* reducedSourceNames = nullptr;
    ZQ_AudioObject** moduleTable = nullptr;
    ZQ_ParameterTable* table = nullptr;
    ZQ_RenderContext* context = nullptr;
    int32_t* modSourceFirstRow = nullptr;
    int32_t* modSourceRowCount = nullptr;
    int32_t* reducedSources = nullptr;
    int32_t preferredReduced = 0;
    int32_t firstFlaggedSource = -1;
    int32_t firstOfClass[16] = {};
    std::vector<int32_t> flag2Sources;
    char* stateBuffers[numStateBuffers] = {}; // per reading level; level 0 is also the writer's blob
    char* textBuffer = nullptr;               // the state text or the compact state last built
    int32_t textCapacity = 0;                 // the size estimate of the last text; bounds the compact state
    int64_t textBytes = 0;                    // bytes allocated
    int32_t stateVersion = 0;
    ScriptRunnerFactory scriptRunnerFactory;
    int32_t stateCapacities[numStateBuffers] = {};
    int32_t modSourceUseCount[numModSourceCounts] = {};
    ZQ_ScriptKeywords* keywords = nullptr;
    int32_t lastFoundModule = 0;
    int32_t scriptReadPosition = 0;
    int32_t GScale = 0;
    float LED = 0.0f;
    int32_t PAGE = 0;
    int32_t PagesOn = 0;
    int32_t MidiL = 1;
    int32_t MidiT = 2;
    int32_t MidiC[2] = {};
    char* metaTexts[numMetaTexts] = {};
    int32_t metaCapacities[numMetaTexts] = {128, 512, 512, 512, 512, 512, 128};
    bool allowDirectives = false;
    float XY[16] = {};
    uint8_t levelsBlob[16] = {};
    uint8_t coreList[64] = {};
    int32_t binaryBlobSize = 0;
    int32_t findCursor = 0;
    int32_t* meterList = nullptr;
    float* meterValues = nullptr;
    int32_t numMeters = 0;
    uint32_t meterInterval = 2048;
    uint32_t meterCounter = 0;
    int32_t UI_op = 0;
    int32_t pendingKeys[numPendingKeys] = {};
    int32_t poppedKey = 0;
    float CPU = 0.0f;
    float outDtd = 0.0f;
    int32_t CtrlA = 2;
    int32_t CtrlB = 11;
    ZQ_ValueName apiName = {};
    ZQ_ValueName archName = {};
    std::vector<ZQ_NameSlot> controllerNames;
};
