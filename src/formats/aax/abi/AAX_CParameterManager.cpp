/*
 * Finds parameters by a linear search over their identifiers; lookup by identifier goes through
 * the index.
 */
#include "formats/aax/abi/AAX_CParameterManager.h"

#include <cstring>

void AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    if (parameter) parameters.emplace_back(parameter);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    // An unknown or null identifier gives -1, which GetParameter's range check turns into null.
    return GetParameter(GetParameterIndex(identifier));
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    return index >= 0 && index < NumParameters() ? parameters[size_t(index)].get() : nullptr;
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const
{
    if (!identifier) return -1;
    // With duplicate identifiers, the one added first is found.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (std::strcmp(parameters[i]->Identifier(), identifier) == 0) return int32_t(i);
    return -1;
}
