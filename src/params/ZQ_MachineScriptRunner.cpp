#include "params/ZQ_MachineScriptRunner.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ModuleInfo.h"
#include "params/ZQ_ParaMan.h"
#include "script/ParamKeyWords.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_ScriptModule.h"
#include "script/ZQ_ScriptParamHost.h"

#include <vector>

namespace
{
// One audio module as the script machine sees it.
class ModuleView : public ZQ_ScriptModule
{
  public:
    explicit ModuleView(ZQ_AudioObject* module) : module(module) {}

    const char* getName() const override { return module->getName(); }
    int getParameterOffset() const override { return module->getParameterOffset(); }
    int getNumParameters(int which) const override { return module->getNumParameters(which != 0); }
    int getModuleID() const override { return module->getModuleID(); }
    int isChildActive(int child) const override
    {
        return module->isChildActive(child < 0 ? module->getModuleID() : child) ? 1 : 0;
    }
    ZQ_AudioObjectMethod* getObjectMethod(const char* name, int parts) override
    {
        return module->getObjectMethod(name, parts);
    }
    bool setComplexParameterField(int index, const char* const* names, int parts, float value) override
    {
        return module->setComplexParameterField(index, names, parts, value);
    }

  private:
    ZQ_AudioObject* module;
};
} // namespace

// The parameter manager as the script machine's host.
class ZQ_ParaManScriptHost : public ZQ_ScriptParamHost
{
  public:
    explicit ZQ_ParaManScriptHost(ZQ_ParaMan& manager) : pm(manager)
    {
        int modules = getNumModules();
        for (int i = 0; i < modules; ++i)
        {
            ZQ_AudioObject* module = pm.moduleObject(i);
            views.push_back(module ? std::make_unique<ModuleView>(module) : nullptr);
        }
    }

    int getNumModules() override { return pm.audioMan ? pm.audioMan->getNumModules() : 0; }
    int getNumParameters() override { return pm.getNumParams(); }
    ZQ_ScriptModule* getModule(int index) override
    {
        return index >= 0 && size_t(index) < views.size() ? views[size_t(index)].get() : nullptr;
    }
    int resolveIndexKeyword(const char* name) override { return pm.resolveIndexKeyword(name); }
    int findModuleParameter(int module, const char* name) override
    {
        return pm.findModuleParameter(module, name);
    }
    bool getParamInfo(int index, ZQ_ScriptParameter& out) override
    {
        const ZQ_ParameterInfo* info = pm.getInfo(index);
        if (!info) return false;
        out = {index,          info->name,  info->type,   info->minValue,
               info->maxValue, info->flags, info->flags2, info->moduleID};
        return true;
    }
    float getParameterValue(int index, int flag) override { return pm.getParameterValue(index, flag != 0); }
    void setParameterValue(int index, float value, float sampleRate, bool userChange) override
    {
        pm.setParam(index, value, sampleRate, !userChange);
    }
    void clearParameterFlags(int index, uint32_t bits) override
    {
        if (index >= 0 && index < pm.numParams) pm.params_Info[index].flags &= ~bits;
    }
    int getNumModSources() override { return pm.ModulationSourceNames ? pm.numSourceNames() : 0; }
    const char* getModSourceName(int index) override
    {
        return index >= 0 && index < getNumModSources() ? pm.ModulationSourceNames[index].name : "";
    }
    int getScriptContext() override { return pm.getScriptContext(); }
    void setScriptContext(int position) override { pm.setScriptContext(position); }

  private:
    ZQ_ParaMan& pm;
    std::vector<std::unique_ptr<ModuleView>> views;
};

namespace
{
class MachineScriptRunner : public ZQ_StateScriptRunner
{
  public:
    explicit MachineScriptRunner(ZQ_ParaMan& manager) : host(manager), keywords(host), machine(keywords) {}

    int32_t compileAndRun(std::string_view section, int32_t line) override
    {
        return machine.compileAndRun(section, line);
    }
    int32_t getLine() const override { return machine.getLine(); }
    void printVariables() override { machine.printVariables(); }

  private:
    ZQ_ParaManScriptHost host;
    ParamKeyWords keywords;
    ZQ_MachineCompiler machine;
};
} // namespace

std::unique_ptr<ZQ_StateScriptRunner> makeMachineScriptRunner(ZQ_ParaMan& manager)
{
    return std::make_unique<MachineScriptRunner>(manager);
}
