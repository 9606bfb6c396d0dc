#pragma once
// One parameter, or a numbered family of parameters in one or several modules: LFO1.Rate,
// LFO[2].Rate, VCF1.Env[2].Amount, Global.Parameter[k].min. Index slot 0 picks the module, slot 1
// the family member and slot 2 the sub-member, each counted from 1 (0 selects the first) and used
// only when there are two or more to choose from.
#include "script/ZQM_ObjectProperty.h"

class ZQ_ScriptParamHost;

class ZQ_ParamProperty : public ZQM_ObjectProperty
{
  public:
    ZQ_ParamProperty(ZQ_ScriptParamHost& host, int selector);

    int getInt() override;
    float getFloat() override;
    void setFloat(float value) override;
    // Index of the addressed parameter in the table, -1 for none.
    int resolveTarget();

    int moduleCount = 1;
    int familyCount = 1;
    int stride = 0;
    int subCount = 1;
    int subStride = 0;
    bool direct = false; // index slot 1, from 0, selects from the whole table
    int selector;
    int firstIndex[ZQ_ScriptLimits::kModuleFamily] = {}; // the family's first member in each module, or -1

  private:
    ZQ_ScriptParamHost& host;
};
