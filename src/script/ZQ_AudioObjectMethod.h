#pragma once
// A module's script-callable method, made by the module (getObjectMethod) and given its target
// modules by the keyword manager. Index slot 0, counted from 1, picks the target: 0 selects the
// first, values above the count the last.
#include "script/ZQM_ObjectMethod.h"

class ZQ_ScriptModule;

class ZQ_AudioObjectMethod : public ZQM_ObjectMethod
{
  public:
    // signature: the result letter ("F" or "I"), then one letter per parameter ("F", "I", "f", "i").
    explicit ZQ_AudioObjectMethod(const char* signature);

    // False when all 8 target places are taken.
    bool addTarget(ZQ_ScriptModule* module);
    ZQ_ScriptModule* chooseTarget() const;
    int getTargetCount() const { return targetCount; }

  private:
    int targetCount = 0;
    ZQ_ScriptModule* targets[8] = {};
};
