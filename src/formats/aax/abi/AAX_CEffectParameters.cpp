/*
 * Supplies the default data model of an effect: parameter queries answered from the parameter
 * manager, and neutral replies for chunks, custom data and notifications. Edits take one of two
 * ways. SetParameterNormalizedValue asks the host's automation when there is a delegate and the
 * parameter is automatable, and otherwise applies the value through
 * UpdateParameterNormalizedValue, which stores it and counts the change. Initialize supplies the
 * controller from which the delegate is obtained, and Uninitialize drops it together with the
 * parameters.
 */
#include "formats/aax/abi/AAX_CEffectParameters.h"

#include "formats/aax/abi/AAX_Interfaces.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Truncates to fit and always terminates when there is room: "Threshold" with a size of 8 becomes
// "Thresho" and a zero. The size is tested first because size - 1 would wrap around for 0.
void copyText(const std::string& text, char* out, uint32_t size)
{
    if (!out || size == 0) return;
    const size_t length = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}
} // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* hostController)
{
    // Stored before EffectInit, so the derived set-up can already use the controller.
    controller = hostController;
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // Parameter pointers obtained earlier must not be used after this, and later queries by
    // identifier find nothing.
    mParameterManager.RemoveAllParameters();
    controller = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    if (!count) return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, char* identifier,
                                                          uint32_t size) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    copyText(parameter->Identifier(), identifier, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID identifier, int32_t* index) const
{
    const int32_t found = mParameterManager.GetParameterIndex(identifier);
    if (found < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
    // The output is optional, so a caller can pass null just to test whether the identifier
    // exists.
    if (index) *index = found;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID identifier, char* name, uint32_t size) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    copyText(parameter->Name(), name, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (steps) *steps = int32_t(parameter->GetNumberOfSteps());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (type) *type = parameter->GetType();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (automatable) *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, char* text,
                                                          uint32_t size) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    copyText(parameter->GetValueString(), text, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (value) *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

// The place where a value really changes. The source is ignored here, and the counter rises even
// if the new value equals the old one.
AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                 AAX_EUpdateSource)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->SetNormalizedValue(value);
    ++mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double value)
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    // The request only goes to the host, which then delivers the value through
    // UpdateParameterNormalizedValue. A read straight after this call may therefore still give the
    // old value.
    if (AAX_IAutomationDelegate* automation = automationDelegate(); automation && parameter->Automatable())
        return automation->PostSetValueRequest(identifier, value);
    return UpdateParameterNormalizedValue(identifier, value, AAX_eUpdateSource_Unspecified);
}

// An unknown identifier is an error even without automation; a known one succeeds with nothing to
// post. ReleaseParameter follows the same rule, and each touch needs its release.
AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier)) return AAX_ERROR_INVALID_PARAMETER_ID;
    AAX_IAutomationDelegate* automation = automationDelegate();
    return automation ? automation->PostTouchRequest(identifier) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier)) return AAX_ERROR_INVALID_PARAMETER_ID;
    AAX_IAutomationDelegate* automation = automationDelegate();
    return automation ? automation->PostReleaseRequest(identifier) : AAX_SUCCESS;
}

// Gives null before Initialize and after Uninitialize, so callers must test the result.
AAX_IAutomationDelegate* AAX_CEffectParameters::automationDelegate() const
{
    return controller ? controller->GetAutomationDelegate() : nullptr;
}

// The count says only that something was set since an earlier reading, not which parameter.
AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
    if (!changes) return AAX_ERROR_NULL_OBJECT;
    *changes = mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size)
{
    // Fields start as all zero bytes; a field that needs another starting state has to be set up
    // by an override.
    if (data) std::memset(data, 0, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    if (!count) return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t, AAX_CTypeID*) const
{
    return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID, uint32_t* size)
{
    // The default chunk carries no data, which is why GetChunk and SetChunk can succeed without
    // touching the one they are given.
    if (size) *size = 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID, AAX_SPlugInChunk*)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID, const AAX_SPlugInChunk*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk*, bool* isEqual) const
{
    // With no stored state to differ, any chunk counts as equal.
    if (isEqual) *isEqual = true;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCustomData(AAX_CTypeID, uint32_t, void*, uint32_t* written)
{
    // An ID nobody handles still succeeds, with zero bytes written. Callers must check the count
    // as well as the result, as ZQ_AAX_ViewInterface::blockSize does when it turns this case into
    // AAX_ERROR_NULL_OBJECT.
    if (written) *written = 0;
    return AAX_SUCCESS;
}

// Accepts and drops the data, so success here does not show that anything was done with it.
AAX_Result AAX_CEffectParameters::DoCustomData(AAX_CTypeID, uint32_t, const void*)
{
    return AAX_SUCCESS;
}
