#pragma once
// zq_script: the compiler and threaded-code machine of the C-like scripts that state texts carry
// between "<?" and "?>". The parameter manager owns a ParamKeyWords (implementing
// ZQ_ScriptParamHost for it), makes one ZQ_MachineCompiler per state load, calls compileAndRun
// for each section and printVariables at the end. Modules offer methods as ZQ_AudioObjectMethod.
#include "script/ParamKeyWords.h"
#include "script/ZQ_AudioObjectMethod.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_ScriptModule.h"
#include "script/ZQ_ScriptParamHost.h"
