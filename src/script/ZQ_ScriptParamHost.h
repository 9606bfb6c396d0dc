#pragma once
// What the script machine's keyword manager needs of the parameter manager: modules by index and
// name, parameter records, values and the state reader's position. The parameter manager
// implements it; ParamKeyWords calls nothing else.
#include <cstdint>

class ZQ_ScriptModule;

// The fields of one parameter record that scripts read.
struct ZQ_ScriptParameter
{
    int index = -1;        // in the parameter table
    const char* name = ""; // display name
    int type = 0;          // base type in the low byte: 0 int, 1 and 2 float, 3 meter, 4 binary, 5 reference
    float minValue = 0.0f;
    float maxValue = 1.0f;
    uint32_t flags = 0;
    uint32_t flags2 = 0; // bit 0x10 blocks writes from scripts
    int moduleID = 0;
};

class ZQ_ScriptParamHost
{
  public:
    virtual ~ZQ_ScriptParamHost() = default;

    virtual int getNumModules() = 0;
    virtual int getNumParameters() = 0;
    virtual ZQ_ScriptModule* getModule(int moduleIndex) = 0; // null outside the list
    // "Current", "Selected" or a module name → module index or -1.
    virtual int resolveIndexKeyword(const char* name) = 0;
    // Display name within one module → index in the parameter table or -1.
    virtual int findModuleParameter(int moduleIndex, const char* displayName) = 0;
    virtual bool getParamInfo(int index, ZQ_ScriptParameter& out) = 0;
    virtual float getParameterValue(int index, int flag) = 0;
    // As for a user change: clamped, rounded and smoothed.
    virtual void setParameterValue(int index, float value, float sampleRate, bool userChange) = 0;
    virtual void clearParameterFlags(int index, uint32_t bits) = 0;
    virtual int getNumModSources() = 0;
    virtual const char* getModSourceName(int index) = 0;
    virtual int getScriptContext() = 0;
    virtual void setScriptContext(int position) = 0;
};
