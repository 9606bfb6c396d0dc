#pragma once
// A parameter provider over plain tables: modules by short ID, parameters by global index, and the
// automatable ones published in table order.
#include "engine/ZQ_IParameterProvider.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"

#include <cstring>
#include <vector>

class FakeParameterProvider : public ZQ_IParameterProvider
{
  public:
    int32_t addModule(const char* shortID, const char* displayName)
    {
        ZQ_ModuleInfo info{};
        std::strncpy(info.shortID, shortID, sizeof info.shortID - 1);
        std::strncpy(info.displayName, displayName, sizeof info.displayName - 1);
        info.moduleID = int32_t(modules.size());
        modules.push_back(info);
        return info.moduleID;
    }

    int32_t addParameter(int32_t moduleID, const char* key, const char* name, bool automatable = true)
    {
        ZQ_ParameterInfo info{};
        makeParameterInfo(&info, key, name, ZQ_PARAM_FLOAT, 0, 1, 0);
        info.ParamID = int32_t(parameters.size());
        info.moduleID = moduleID;
        info.flags = automatable ? uint32_t(ZQ_PF_AUTOMATABLE) : 0u;
        info.publishedIndex = -1;
        if (automatable)
        {
            info.publishedIndex = int32_t(published.size());
            published.push_back(info.ParamID);
        }
        parameters.push_back(info);
        return info.ParamID;
    }

    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool isPublished) override
    {
        if (isPublished)
            return index >= 0 && index < int32_t(published.size())
                       ? &parameters[size_t(published[size_t(index)])]
                       : nullptr;
        return index >= 0 && index < int32_t(parameters.size()) ? &parameters[size_t(index)] : nullptr;
    }
    int32_t getNumParameters(bool isPublished) override
    {
        return int32_t(isPublished ? published.size() : parameters.size());
    }
    int32_t getNumAllParameters() override { return int32_t(parameters.size()); }
    int32_t getNumModules() override { return int32_t(modules.size()); }
    const ZQ_ModuleInfo* findModuleInfo(const char* name) override
    {
        for (const ZQ_ModuleInfo& info : modules)
            if (std::strcmp(info.shortID, name) == 0) return &info;
        return nullptr;
    }
    const ZQ_ModuleInfo* getModuleInfo(int32_t index) override
    {
        return index >= 0 && index < int32_t(modules.size()) ? &modules[size_t(index)] : nullptr;
    }
    bool hasBypassParameter() override { return false; }
    float getParameterValue(int32_t, bool) override { return 0.0f; }
    void setParameterValue(int32_t, float, bool) override {}

    std::vector<ZQ_ModuleInfo> modules;
    std::vector<ZQ_ParameterInfo> parameters;
    std::vector<int32_t> published;
};
