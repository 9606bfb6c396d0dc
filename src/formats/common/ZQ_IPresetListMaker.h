#pragma once
// The process's maker of module preset lists. The preset library installs its maker; without one the
// editor has no preset lists.
#include <cstdint>

class ZQ_IPresetList;
class ZQ_IViewMan;

class ZQ_IPresetListMaker
{
  public:
    virtual ~ZQ_IPresetListMaker() = default;
    // A new list owned by the caller, or null.
    virtual ZQ_IPresetList* createModulePresetList(ZQ_IViewMan* viewMan, const char* domainName,
                                                   const char* shortName, int32_t kind, uint32_t extra) = 0;

    static ZQ_IPresetListMaker* getInstance();
    // Not owned; null removes the maker.
    static void setInstance(ZQ_IPresetListMaker* maker);
};
