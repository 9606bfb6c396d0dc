#pragma once
// Parameter and module access as the editor, the adapters and the modules see it.
#include <cstdint>

struct ZQ_ParameterInfo;
struct ZQ_ModuleInfo;

class ZQ_IParameterProvider
{
  public:
    virtual ~ZQ_IParameterProvider() = default;
    virtual const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) = 0;
    virtual int32_t getNumParameters(bool published) = 0;
    virtual int32_t getNumAllParameters() = 0;
    virtual int32_t getNumModules() = 0;
    virtual const ZQ_ModuleInfo* findModuleInfo(const char* name) = 0;
    virtual const ZQ_ModuleInfo* getModuleInfo(int32_t index) = 0;
    virtual bool hasBypassParameter() = 0;
    virtual float getParameterValue(int32_t index, bool published) = 0;
    virtual void setParameterValue(int32_t index, float value, bool published) = 0;
};
