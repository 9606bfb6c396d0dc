#pragma once
// The data model of one effect instance, the object a host makes through the effect's
// AAX_eProcPtrID_Create_EffectParameters function and deletes through its virtual destructor. The
// host calls every function here on its main thread: Initialize with its controller (which runs
// EffectInit), then parameters, fields, chunks and custom data, and Uninitialize before deleting.
// Texts come back in the caller's buffers, cut to their size and always terminated.
#include "formats/aax/abi/AAX.h"
#include "formats/aax/abi/AAX_CPacketDispatcher.h"
#include "formats/aax/abi/AAX_CParameterManager.h"

class AAX_IAutomationDelegate;
class AAX_IController;

class AAX_CEffectParameters
{
  public:
    AAX_CEffectParameters() = default;
    virtual ~AAX_CEffectParameters() = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // Lifecycle
    virtual AAX_Result Initialize(AAX_IController* controller);
    virtual AAX_Result Uninitialize();
    virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size);

    // Parameters, each AAX_ERROR_INVALID_PARAMETER_ID for an unknown identifier or index
    virtual AAX_Result GetNumberOfParameters(int32_t* count) const;
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* identifier, uint32_t size) const;
    virtual AAX_Result GetParameterIndex(AAX_CParamID identifier, int32_t* index) const;
    virtual AAX_Result GetParameterName(AAX_CParamID identifier, char* name, uint32_t size) const;
    virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const;
    virtual AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const;
    virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const;
    virtual AAX_Result GetParameterValueString(AAX_CParamID identifier, char* text, uint32_t size) const;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const;
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                      AAX_EUpdateSource source);
    // The editor's edits: a value or gesture of an automatable parameter goes to the host's automation,
    // which sets the value back through UpdateParameterNormalizedValue; without automation the value is
    // set at once and gestures are dropped.
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value);
    virtual AAX_Result TouchParameter(AAX_CParamID identifier);
    virtual AAX_Result ReleaseParameter(AAX_CParamID identifier);
    // Changes the host has not seen saved yet.
    virtual AAX_Result GetNumberOfChanges(int32_t* changes) const;

    // Instance-context fields
    virtual AAX_Result GenerateCoefficients();
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size);

    // Chunks. SetChunk's `chunkSize` is how many bytes the host holds at `chunk`, header included.
    virtual AAX_Result GetNumberOfChunks(int32_t* count) const;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size);
    virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk);
    virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk, uint32_t chunkSize);
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const;

    // Blocks the editor and the data model exchange; `size` is the caller's block size.
    virtual AAX_Result GetCustomData(AAX_CTypeID dataID, uint32_t size, void* data, uint32_t* written);
    virtual AAX_Result DoCustomData(AAX_CTypeID dataID, uint32_t size, const void* data);

  protected:
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }
    AAX_IController* Controller() const { return controller; }

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    int32_t mNumPlugInChanges = 0;

  private:
    AAX_IAutomationDelegate* automationDelegate() const;

    AAX_IController* controller = nullptr;
};
