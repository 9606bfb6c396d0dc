#pragma once
// Module.Parameter[k] and LFO1.Parameter[k]: the k-th parameter of a module (counted from 0),
// chosen at run time.
#include "script/ZQM_ObjectProperty.h"
#include "script/ZQ_ModuleChoice.h"

class ZQ_ScriptParamHost;

class ZQ_AnyParamProperty : public ZQM_ObjectProperty
{
  public:
    ZQ_AnyParamProperty(ZQ_ScriptParamHost& host, const ZQ_ModuleChoice& modules, int selector);

    int getInt() override;
    float getFloat() override;
    void setFloat(float value) override;
    int resolveTarget();

  private:
    ZQ_ScriptParamHost& host;
    ZQ_ModuleChoice modules;
    int selector;
};
