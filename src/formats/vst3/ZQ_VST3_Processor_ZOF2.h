#pragma once
// The class the factory creates: the VST 3 adapter for the plug-in identifier 'ZOF2'.
#include "audioman/ZQ_PluginDefinition.h"
#include "formats/vst3/ZQ_VST3_Processor.h"

class ZQ_VST3_Processor_ZOF2 : public ZQ_VST3_Processor
{
  public:
    ZQ_VST3_Processor_ZOF2() : ZQ_VST3_Processor(ZQ_FourCC("ZOF2")) {}
};
