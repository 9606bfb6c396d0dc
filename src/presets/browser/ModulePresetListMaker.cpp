#include "presets/browser/ModulePresetListMaker.h"

#include "presets/browser/ModulePresetList.h"

ZQ_IPresetList* ModulePresetListMaker::createModulePresetList(ZQ_IViewMan* viewMan, const char* domainName,
                                                              const char* shortName, int32_t kind,
                                                              uint32_t extra)
{
    return new ModulePresetList(viewMan, domainName, shortName, PresetListKind(kind), extra);
}

void ModulePresetListMaker::install()
{
    static ModulePresetListMaker maker;
    ZQ_IPresetListMaker::setInstance(&maker);
}
