/*
 * Pairs a module choice with a field number, so that the module itself is looked up at each read
 * and not when the name is resolved.
 */
#pragma once
// LFO1.active, Module[i].id, LFO[2].numParameters: read-only properties of a module.
#include "script/ZQM_ObjectProperty.h"
#include "script/ZQ_ModuleChoice.h"

class ZQ_ScriptParamHost;

class ZQ_AnyModuleProperty : public ZQM_ObjectProperty
{
  public:
    enum Field : int
    {
        ACTIVE = 0,
        ID = 1,
        NUM_PARAMETERS = 2,
    };

    ZQ_AnyModuleProperty(ZQ_ScriptParamHost& host, const ZQ_ModuleChoice& modules, int field);

    int getInt() override;
    float getFloat() override { return static_cast<float>(getInt()); }
    // Writes are dropped here, including those that come through the base class's setInt.
    void setFloat(float) override {}

  private:
    ZQ_ScriptParamHost& host;
    ZQ_ModuleChoice modules;
    int field;
};
