#pragma once
// The parameters of one effect instance in the order they were added; it owns them.
#include "formats/aax/abi/AAX_CParameter.h"

#include <memory>
#include <vector>

class AAX_CParameterManager
{
  public:
    void AddParameter(AAX_IParameter* parameter);
    // Null when there is none.
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
    AAX_IParameter* GetParameter(int32_t index) const;
    // -1 when there is none.
    int32_t GetParameterIndex(AAX_CParamID identifier) const;
    int32_t NumParameters() const { return int32_t(parameters.size()); }
    void RemoveAllParameters() { parameters.clear(); }

  private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters;
};
