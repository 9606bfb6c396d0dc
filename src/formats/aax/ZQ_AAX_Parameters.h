#pragma once
// The AAX data model of one plug-in instance. It owns the product audio manager, publishes the master
// bypass and the published parameters to the host (host index = published index + 1, identifier =
// the published index in hexadecimal), turns host changes into audio-manager changes and back, keeps
// the state as one chunk, reports the latency, hands the audio manager to the render procedure's
// private-data field and answers the editor's custom-data blocks.
#include "formats/aax/abi/AAX_CEffectParameters.h"

#include <atomic>
#include <cstdint>
#include <ctime>

class ZOF2_AudioMan;
class ZQ_View_Interface;
struct ZQ_ParameterInfo;
struct ZQ_PluginDefinition;

class ZQ_AAX_Parameters : public AAX_CEffectParameters
{
  public:
    static constexpr AAX_CTypeID chunkID = AAX_FourCC("q-vo");
    static constexpr AAX_CTypeID manufacturerID = AAX_FourCC("QVfX");
    static constexpr uint32_t hexIDSize = 32;

    // Custom-data blocks; identifiers below k_PropertySize are internal parameter indexes.
    enum CustomData : AAX_CTypeID
    {
        k_PropertySize = 1000000,
        k_ParamInfoList = 1000001,
        k_ModuleList = 1000002,
        k_ValueString = 1000003,
        k_ProcessDescription = 1000004,
        k_State = 1000005,
        k_ViewInterface = 1000006,
        k_AudioMan = 1000007,
        k_ProcessID = 1000008,
    };
    // The k_ValueString block.
    struct ValueString
    {
        int32_t index;
        float value;
        char text[32];
    };
    static_assert(sizeof(ValueString) == 40);

    explicit ZQ_AAX_Parameters(const ZQ_PluginDefinition& definition);
    ~ZQ_AAX_Parameters() override;

    // Instances alive in this process, for ACFCanUnloadNow.
    static int32_t liveInstances() { return instanceCount.load(); }

    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                              AAX_EUpdateSource source) override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunk) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunk, uint32_t* size) override;
    AAX_Result GetChunk(AAX_CTypeID chunk, AAX_SPlugInChunk* data) override;
    AAX_Result SetChunk(AAX_CTypeID chunk, const AAX_SPlugInChunk* data, uint32_t chunkSize) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* data, bool* isEqual) const override;
    AAX_Result GetCustomData(AAX_CTypeID dataID, uint32_t size, void* data, uint32_t* written) override;
    AAX_Result DoCustomData(AAX_CTypeID dataID, uint32_t size, const void* data) override;

    // The audio manager's notices: 1 parameter changed (internal index), 2 preset changed, 3 latency.
    void hostCallback(int32_t code, int32_t index);
    // Every published value into its host parameter.
    void UpdateParametersInHost();
    void updateLatency();
    // The identifier of a published parameter, in a buffer the next call overwrites.
    static const char* hexParameterID(const ZQ_ParameterInfo* info);
    // The published index an identifier names: its leading hexadecimal digits, 0 without any.
    static int32_t publishedIndexOf(AAX_CParamID identifier);

  protected:
    AAX_Result EffectInit() override;

  private:
    static int32_t hostCallbackTrampoline(int32_t code, int32_t index, void* context);
    void addHostParameter(const ZQ_ParameterInfo& info, float value);
    void setHostValue(int32_t hostIndex, const ZQ_ParameterInfo& info, float value);
    // The size of a block; false for an identifier without one.
    bool propertySize(AAX_CTypeID dataID, uint32_t& size);
    uint32_t getParameterData(int32_t index, uint32_t size, void* data);
    void setParameterData(int32_t index, uint32_t size, const void* data);
    const ZQ_ParameterInfo* internalRecord(AAX_CTypeID index) const;
    uint32_t fillValueString(ValueString& block);

    static std::atomic<int32_t> instanceCount;

    const char* bypassID = "";
    bool bypassChanged = false;
    int32_t pluginID;
    ZOF2_AudioMan* audioMan = nullptr;
    std::time_t initTime = 0;
    int32_t hostChangeCount = 0;
    const char* preparedState = nullptr;
    int32_t preparedStateLength = 0;
    ZQ_View_Interface* viewInterface = nullptr;
};
