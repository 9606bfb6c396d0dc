#pragma once
// Makes the editor's module preset lists. Installed as the process's maker until the preset library
// supplies its own.
#include "formats/common/ZQ_IPresetListMaker.h"

class ModulePresetListMaker : public ZQ_IPresetListMaker
{
  public:
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan* viewMan, const char* domainName,
                                           const char* shortName, int32_t kind, uint32_t extra) override;
    // The process's one maker, installed as the instance.
    static void install();
};
