#pragma once
// A parameter manager stand-in with a few modules: PCore, LFO1 to LFO4 (Rate = k, Depth, Wave = 2),
// VCF1 (Env1/Env2/Env Amount, a meter, a hidden parameter) and MSEG1 with the method setSegment.
// Shared by the tests and the fuzz target.
#include "script/ZQ_AudioObjectMethod.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_ScriptModule.h"
#include "script/ZQ_ScriptParamHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FakeParameter
{
    std::string name;
    int type = 1;
    float minValue = 0.0f;
    float maxValue = 10.0f;
    uint32_t flags = 0x4;
    float value = 0.0f;
};

class FakeModule;

// The envelope's setSegment: records what it was called with.
class FakeSetSegment : public ZQ_AudioObjectMethod
{
  public:
    FakeSetSegment() : ZQ_AudioObjectMethod("IIFFFI") {}
    int callInt(ZQ_MachineCompiler&) override;
    float callFloat(ZQ_MachineCompiler&) override { return 0.0f; }
};

class FakeModule : public ZQ_ScriptModule
{
  public:
    FakeModule(std::string section, int offset, int count, int id)
        : section(std::move(section)), offset(offset), count(count), id(id)
    {
    }
    const char* getName() const override { return section.c_str(); }
    int getParameterOffset() const override { return offset; }
    int getNumParameters(int) const override { return count; }
    int getModuleID() const override { return id; }
    int isChildActive(int) const override { return 0x101; }
    ZQ_AudioObjectMethod* getObjectMethod(const char* name, int) override
    {
        return hasMethod && std::string(name) == "setSegment" ? new FakeSetSegment : nullptr;
    }

    std::string section;
    int offset, count, id;
    bool hasMethod = false;
    std::vector<float> lastCall;
};

inline int FakeSetSegment::callInt(ZQ_MachineCompiler&)
{
    auto* target = static_cast<FakeModule*>(chooseTarget());
    target->lastCall.clear();
    target->lastCall.push_back(static_cast<float>(arguments[0].i));
    for (int k : {1, 2, 3})
        target->lastCall.push_back(arguments[k].f);
    target->lastCall.push_back(static_cast<float>(arguments[4].i));
    return 1;
}

class FakeHost : public ZQ_ScriptParamHost
{
  public:
    FakeHost();

    int getNumModules() override { return static_cast<int>(modules.size()); }
    int getNumParameters() override { return static_cast<int>(parameters.size()); }
    ZQ_ScriptModule* getModule(int index) override
    {
        return index >= 0 && index < getNumModules() ? modules[index].get() : nullptr;
    }
    int resolveIndexKeyword(const char* name) override
    {
        for (int i = 0; i < getNumModules(); ++i)
            if (modules[i]->section == name) return i;
        return -1;
    }
    int findModuleParameter(int module, const char* name) override
    {
        if (!getModule(module)) return -1;
        for (int i = 0; i < modules[module]->count; ++i)
            if (parameters[modules[module]->offset + i].name == name) return modules[module]->offset + i;
        return -1;
    }
    bool getParamInfo(int index, ZQ_ScriptParameter& out) override
    {
        if (index < 0 || index >= getNumParameters()) return false;
        const FakeParameter& p = parameters[index];
        out.index = index;
        out.name = p.name.c_str();
        out.type = p.type;
        out.minValue = p.minValue;
        out.maxValue = p.maxValue;
        out.flags = p.flags;
        out.flags2 = 0;
        out.moduleID = 100 + index;
        return true;
    }
    float getParameterValue(int index, int) override { return parameters[index].value; }
    void setParameterValue(int index, float value, float, bool) override
    {
        parameters[index].value = value;
        ++writes;
    }
    void clearParameterFlags(int index, uint32_t bits) override { parameters[index].flags &= ~bits; }
    int getNumModSources() override { return 2; }
    const char* getModSourceName(int index) override { return index == 0 ? "Lfo1" : "Lfo2"; }
    int getScriptContext() override { return context; }
    void setScriptContext(int position) override { context = position; }

    int parameter(const std::string& module, const std::string& name)
    {
        return findModuleParameter(resolveIndexKeyword(module.c_str()), name.c_str());
    }
    FakeModule& module(const std::string& name) { return *modules[resolveIndexKeyword(name.c_str())]; }

    std::vector<std::unique_ptr<FakeModule>> modules;
    std::vector<FakeParameter> parameters;
    int writes = 0;
    int context = 0;

  private:
    void addModule(const std::string& section, std::vector<FakeParameter> list);
};

inline void FakeHost::addModule(const std::string& section, std::vector<FakeParameter> list)
{
    const int offset = getNumParameters();
    modules.push_back(std::make_unique<FakeModule>(section, offset, static_cast<int>(list.size()),
                                                   static_cast<int>(modules.size()) * 10));
    for (auto& p : list)
        parameters.push_back(p);
}

inline FakeHost::FakeHost()
{
    addModule("PCore", {{"Volume"}});
    for (int k = 1; k <= 4; ++k)
        addModule("LFO" + std::to_string(k),
                  {{"Rate", 1, 0, 10, 0x4, static_cast<float>(k)}, {"Depth"}, {"Wave", 0, 0, 8, 0x4, 2}});
    addModule("VCF1", {{"Env1 Amount", 1, 0, 1, 0x4, 0.1f},
                       {"Env2 Amount", 1, 0, 1, 0x4, 0.2f},
                       {"Env Amount", 1, 0, 1, 0x4, 0.3f},
                       {"Meter", 3, 0, 1, 0x4, 0.7f},
                       {"Hidden", 1, 0, 1, 0x100, 0.4f}});
    addModule("MSEG1", {{"Attack"}, {"Decay"}});
    modules.back()->hasMethod = true;
}
