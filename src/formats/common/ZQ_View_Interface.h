#pragma once
// The editor's bridge to one plug-in instance. The view manager and every control reach the engine
// only through it: parameter records, values and texts, control connections, edits, modules, meta
// targets, modulator usage, InterCom messages and the preset side. Each format derives its own and
// supplies the audio manager, the host's edit notification and the state operations.
#include "engine/ModMatrixAccess.h"
#include "engine/ZQ_IParameterProvider.h"
#include "engine/ZQ_ModMatrixView.h"
#include "engine/ZQ_ModuleInfo.h"
#include "formats/common/FxpProgramImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ZQ_AudioMan;
class ZQ_IControlPort;
class ZQ_IPresetList;
class ZQ_IViewMan;
struct ProcessDescription;
struct ZQ_ParameterInfo;

class ZQ_View_Interface : public ZQ_IParameterProvider
{
  public:
    static constexpr int32_t CONNECTIONS_PER_PARAMETER = 8;
    static constexpr int32_t maxMetaTargets = 16;
    static constexpr size_t nameSize = 32;
    static constexpr size_t maxInterComField = 32;
    static constexpr size_t interComBufferSize = 1024;
    static constexpr uint32_t moduleInUse = 0x100;

    // The bridge's copy of a module record with its flags word; bit 0x100 marks a module in use.
    struct ModuleRecord
    {
        ZQ_ModuleInfo info;
        uint32_t flags;
    };

    ZQ_View_Interface();
    ~ZQ_View_Interface() override;
    ZQ_View_Interface(const ZQ_View_Interface&) = delete;
    ZQ_View_Interface& operator=(const ZQ_View_Interface&) = delete;

    // ZQ_IParameterProvider, forwarded to the audio manager
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) override;
    int32_t getNumParameters(bool published) override;
    int32_t getNumAllParameters() override;
    int32_t getNumModules() override;
    const ZQ_ModuleInfo* findModuleInfo(const char* sectionID) override;
    const ZQ_ModuleInfo* getModuleInfo(int32_t moduleIndex) override;
    bool hasBypassParameter() override { return false; }
    float getParameterValue(int32_t index, bool published) override;
    void setParameterValue(int32_t, float, bool) override {}

    // InterCom
    virtual void sendInterComMessage(const char* addressee, const char* subject, const char* text);
    virtual void pollInterComMessages();
    virtual const char* getInterComMessageText() { return currentMessageText; }
    virtual const char* getInterComMessageSubject() { return currentMessageSubject; }

    // Format hooks
    virtual void requestWindowSize(int32_t, int32_t) {}
    virtual void beforeViewManDelete() {}
    virtual void unusedHook();
    virtual void disconnect();
    virtual bool isConnected() { return true; }
    virtual void attachViewMan(ZQ_IViewMan* viewMan);
    virtual ZQ_IViewMan* getViewMan() { return viewMan; }
    virtual ZQ_AudioMan* getAudioMan() { return nullptr; }

    // Modules
    virtual const ZQ_ModuleInfo* findModuleByDisplayName(const char* name);
    virtual ModuleRecord* setModuleUsed(const char* sectionID, bool used);
    virtual ModuleRecord* setModuleUsedByDisplayName(const char* name, bool used);
    virtual bool isModuleUsed(const char* sectionID);

    // Parameters and controls
    virtual void refreshAllParameters();
    virtual void refreshParameters(int32_t moduleIndex);
    virtual void view_setParameter(int32_t index, const void* value);
    virtual void extern_setParameter(int32_t index, const void* value, bool published);
    virtual bool passParameterClickToHost(int32_t, int32_t) { return false; }
    virtual void getParameterText(int32_t index, const void* value, char* buffer, size_t size);
    virtual void* getParameterValuePtr(int32_t) { return nullptr; }
    virtual void setParameterGesture(int32_t, bool) {}
    virtual bool connect(ZQ_IControlPort* port, int32_t index, bool connectIt);
    virtual const ZQ_ParameterInfo* findParameter(const char* sectionID, const char* key);
    virtual void warnUnconnectedParameters();
    virtual bool isParameterConnected(int32_t index);

    // Meta parameters and targets
    virtual int32_t getNumMetaParameters();
    virtual int32_t getNumMetaTargets() { return metaTargetCount; }
    virtual const char* getNextMetaParameterName();
    virtual void setMetaTarget(int32_t meta, int32_t target, int32_t slot);
    virtual int32_t getMetaTarget(int32_t meta, int32_t slot);
    virtual void setParameterLocked(const ZQ_ParameterInfo* record, bool lock);

    // Modulators: name lists of 32-byte texts, ended by an empty one, tracked-allocated.
    using NameText = char[nameSize];
    virtual NameText* createValueNameList(const ZQ_ParameterInfo* record);
    virtual NameText* createModulatorList(const ZQ_ParameterInfo* record);
    virtual NameText* getModulatorList() { return ModSourceString; }
    virtual void updateModulatorUsage(bool force);
    virtual bool isModulatorParameter(const ZQ_ParameterInfo* record);

    virtual void getProcessDescription(ProcessDescription*) {}
    virtual uintptr_t getWindowHandle() = 0;
    virtual void setPage(int32_t page);

    // Presets and state
    virtual void nativePresetChanged() = 0;
    virtual void presentPresetChanged();
    virtual std::vector<uint8_t> getStateInfo(const char* moduleDisplayName);
    virtual bool setStateInfo(const uint8_t* bytes, size_t size, const char* domainName, int32_t flag) = 0;
    virtual void clearMidiLearn(int32_t flag);
    virtual ZQ_IPresetList* createPresetList(const char* domainName, const char* shortName, int32_t kind,
                                             uint32_t extra);
    virtual const char* getTuningList(const ZQ_ParameterInfo* tuningSelector);
    virtual ZQ_IPresetList* findPresetList(const char* name);
    virtual const char* getPresetSuffix() { return presetSuffix; }
    virtual void setSelectedModule(const char* displayName, int32_t value);
    virtual FxpProgramImage exportFxpPreset() = 0;
    virtual std::string exportJukeboxPatch();
    virtual void setPatchFormat(int32_t format) { patchFormat = format; }
    virtual int32_t getPatchFormat() { return patchFormat; }
    virtual bool allowsNKSPatchFormat() { return false; }
    virtual void deletePresetLists();

    void touchPageParameter(int32_t index, const void* value);
    void setStringParameter(const ZQ_ParameterInfo* record, const char* text);
    // The source record's own index when it is in range, else the position of the name in the list.
    int32_t findModulatorIndex(const char* name, int32_t recordIndex);
    const std::vector<ModMatrixAccess>& getModuleAccessors();

    const char* getSelectedModuleName() const { return selectedModuleName; }
    int32_t getSelectedModuleIndex() const { return selectedModuleIndex; }
    int32_t getSelectedModuleValue() const { return selectedModuleValue; }
    int32_t getModulatorCount() const { return modulatorCount; }
    const std::vector<ZQ_IPresetList*>& getPresetLists() const { return presetLists; }

  protected:
    // Fills moduleCount and moduleInfos from the audio manager's records; formats call it before
    // the base attachViewMan.
    void copyModuleInfos();
    // The parameter of module "PCore" with that key, and its index (-1 when absent).
    const ZQ_ParameterInfo* findCoreParameter(const char* key);
    int32_t findCoreParameterIndex(const char* key);
    // Selects the module of a module-preset list for a state read or write ("SelMod"); returns the
    // selector that clearStateModule sets back afterwards, or null. Prints what it misses when verbose.
    const ZQ_ParameterInfo* selectStateModule(const char* moduleDisplayName, bool verbose);
    void clearStateModule(const ZQ_ParameterInfo* selectModule);
    // The FXP image of the current state that every format's exportFxpPreset returns.
    FxpProgramImage buildFxpImage();
    // The text a format's editor shows: for an integer parameter the name of its value (whole-numbered
    // half up first when `rounded`), else its number; any other kind as getParameterText of this base
    // gives it.
    void valueNameText(int32_t index, const void* value, char* buffer, size_t size, bool rounded = false);

    ZQ_IViewMan* viewMan = nullptr;
    ZQ_IControlPort** connections = nullptr; // CONNECTIONS_PER_PARAMETER per parameter
    int32_t connectionRows = 0;
    std::vector<ZQ_IPresetList*> presetLists;
    int32_t moduleCount = 0;
    ModuleRecord* moduleInfos = nullptr;
    int32_t* moduleFirstParameter = nullptr;
    int32_t automatableCount = 0;
    int32_t* automatableToInternal = nullptr;
    int32_t metaParameterCount = 0;
    int32_t metaTargetCount = 0;
    int32_t metaNameCursor = 0;
    int32_t modulatorCount = 0;
    NameText* ModSourceString = nullptr;
    int32_t modUsageParameter[2] = {-1, -1};
    uint32_t lastModUsage[2] = {0x8fffffff, 0x8fffffff};
    int32_t ledParameter = -1;
    int32_t pageParameter = -1;
    int32_t pagesOnParameter = -1;
    const char* currentMessageSubject = nullptr;
    const char* currentMessageText = nullptr;
    // The InterCom queue's parameters, looked up by name on the first poll of each view manager.
    const ZQ_ParameterInfo* interComQueued = nullptr;
    const ZQ_ParameterInfo* interComNext = nullptr;
    char selectedModuleName[nameSize] = {};
    int32_t selectedModuleIndex = -1;
    int32_t selectedModuleValue = 0;
    int32_t patchFormat = 1;
    const char* presetSuffix = "qmp";

  private:
    // The accessor cache's view of this bridge.
    class MatrixView : public ZQ_ModMatrixView
    {
      public:
        explicit MatrixView(ZQ_View_Interface& bridge) : bridge(bridge) {}
        const ZQ_ParameterInfo* findParameter(const char* moduleShortID, const char* key) override;
        const ZQ_ParameterInfo* getParamInfo(int32_t index) override;
        const ZQ_ModuleInfo* getModuleInfo(int32_t moduleID) override;
        float getParameterValue(int32_t index) override;
        void view_setParameter(int32_t index, float value) override;
        ZQ_ParameterUndoRecorder* getUndoRecorder() override;

      private:
        ZQ_View_Interface& bridge;
    };

    ZQ_IControlPort** row(int32_t index) { return connections + size_t(index) * CONNECTIONS_PER_PARAMETER; }
    void dispatchInterComMessage(const char* message);

    MatrixView matrixView{*this};
    std::vector<ModMatrixAccess> moduleAccessors;
    bool moduleAccessorsBuilt = false;
};
