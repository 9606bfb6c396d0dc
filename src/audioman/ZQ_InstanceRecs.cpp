#include "audioman/ZQ_InstanceRecs.h"

#include "foundation/ZQ_Log.h"
#include "params/CustomParamTable.h"
#include "params/ZQ_PreferencesAudio.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
ZQ_InstanceRec records[ZQ_InstanceRecs::numRecords];
ZQ_PreferencesAudio* preferenceSets[ZQ_InstanceRecs::numPreferenceSets] = {};

void destroyPreferences(ZQ_PreferencesAudio* preferences)
{
    for (ZQ_PreferencesAudio*& slot : preferenceSets)
        if (slot == preferences) slot = nullptr;
    delete preferences;
    ZQ_STD::logPrintf("ZQ_PreferencesAudio::destroy instance destroyed");
}
} // namespace

void ZQ_InstanceRec::releaseContents()
{
    delete programs;
    programs = nullptr;
    bankFolders.clear();
}

void ZQ_InstanceRec::releaseAll()
{
    releaseContents();
    delete customParams;
    customParams = nullptr;
    if (preferences) destroyPreferences(preferences);
    preferences = nullptr;
}

namespace ZQ_InstanceRecs
{
ZQ_InstanceRec& record(int index)
{
    return records[index];
}

ZQ_PreferencesAudio* findOrCreatePreferences(const ProcessDescription& info, bool pluginDefined)
{
    for (ZQ_PreferencesAudio* set : preferenceSets)
        if (set && std::strncmp(set->productName, info.productName, sizeof set->productName - 1) == 0)
            return set;
    for (ZQ_PreferencesAudio*& slot : preferenceSets)
    {
        if (slot) continue;
        slot = new ZQ_PreferencesAudio({info.makerWord, info.folderName, info.productName},
                                       info.hasControlAB != 0, pluginDefined);
        return slot;
    }
    return nullptr;
}

ZQ_InstanceRec* find(int32_t pluginID)
{
    if (pluginID == 0) return nullptr;
    for (ZQ_InstanceRec& rec : records)
        if (rec.pluginID == pluginID) return &rec;
    return nullptr;
}

ZQ_InstanceRec* registerInstance(int32_t pluginID)
{
    if (pluginID == 0) return nullptr;
    if (ZQ_InstanceRec* rec = find(pluginID))
    {
        ++rec->instanceCount;
        return rec;
    }
    for (ZQ_InstanceRec& rec : records)
    {
        if (rec.pluginID != 0) continue;
        rec.pluginID = pluginID;
        rec.instanceCount = 1;
        return &rec;
    }
    return nullptr;
}

void unregisterInstance(int32_t pluginID)
{
    ZQ_InstanceRec* rec = find(pluginID);
    if (!rec || rec->instanceCount <= 0) return;
    if (--rec->instanceCount > 0) return;
    ZQ_STD::logPrintf("ZQ_InstanceRecs[ i ].preferences == NULL: %d", rec->preferences == nullptr ? 1 : 0);
    rec->releaseContents();
}

void releaseUnused()
{
    for (ZQ_InstanceRec& rec : records)
        if (rec.pluginID != 0 && rec.instanceCount == 0) rec.releaseAll();
    for (ZQ_PreferencesAudio* set : preferenceSets)
        if (set && std::none_of(std::begin(records), std::end(records),
                                [set](const ZQ_InstanceRec& rec) { return rec.preferences == set; }))
            destroyPreferences(set);
}
} // namespace ZQ_InstanceRecs
