/*
 * Presents one of two host counts as an int property, with the float form converted from the int.
 */
#pragma once
// Global.numModules and Global.numParameters; writes are ignored.
#include "script/ZQM_ObjectProperty.h"

class ZQ_ScriptParamHost;

class ZQ_GlobalProperty : public ZQM_ObjectProperty
{
  public:
    enum Which : int
    {
        NUM_MODULES = 0,
        NUM_PARAMETERS = 1,
    };

    ZQ_GlobalProperty(ZQ_ScriptParamHost& host, int which) : host(host), which(which) { intType = 1; }

    int getInt() override;
    float getFloat() override { return static_cast<float>(getInt()); }
    void setFloat(float) override {}

  private:
    // Held by reference, so the host must outlive this accessor.
    ZQ_ScriptParamHost& host;
    int which;
};
