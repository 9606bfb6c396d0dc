#pragma once
// The state reader's script sections run on the script machine: one machine per read, bound to a
// keyword table over this parameter manager's modules and parameters.
#include "params/ZQ_StateScriptRunner.h"

#include <memory>

class ZQ_ParaMan;

// The runner the parameter manager uses unless it is given another.
std::unique_ptr<ZQ_StateScriptRunner> makeMachineScriptRunner(ZQ_ParaMan& manager);
