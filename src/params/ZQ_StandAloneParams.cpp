/*
 * Describes two parameters to the framework and maps them onto the module's parameter block. Index
 * 0 is the interface number, index 1 the list text; the info table, getParameterPointer and Block
 * must agree on this order.
 */
#include "params/ZQ_StandAloneParams.h"

#include "engine/ZQ_ParameterInfo.h"

#include <cstdio>

namespace
{
struct StandAloneRecords
{
    ZQ_ParameterInfo table[2];

    StandAloneRecords()
    {
        makeParameterInfo(&table[0], "IF", "Audio Interface", ZQ_PARAM_INTEGER, 0, 100, 0)->flags = 0x180;
        makeParameterInfo(&table[1], "IFList", "Interface List", ZQ_PARAM_TEXT, 0,
                          ZQ_StandAloneParams::listBytes, 1)
            ->flags = 0x180;
    }
};

const StandAloneRecords& standAloneRecords()
{
    // Built on the first call and shared by all instances, so the returned info pointers stay
    // valid after a module is gone.
    static const StandAloneRecords built;
    return built;
}
} // namespace

ZQ_StandAloneParams::ZQ_StandAloneParams(ZQ_AudioManServices* audioMan, void* source)
    : ZQ_AudioObject(audioMan, "StdAlne: StandAloneParams"), source(source)
{
    numParameters = 2;
    numChannels = 2;
}

int32_t ZQ_StandAloneParams::getDataSize()
{
    return 4;
}

int32_t ZQ_StandAloneParams::getParamBlockSize()
{
    // 2052 bytes: the 4-byte number and 2048 bytes of list. block() casts the raw memory to Block,
    // so it must be at least this large.
    return int32_t(sizeof(Block));
}

const ZQ_ParameterInfo* ZQ_StandAloneParams::getParameterInfo(int32_t localIndex)
{
    return localIndex == 0 || localIndex == 1 ? &standAloneRecords().table[localIndex] : nullptr;
}

void* ZQ_StandAloneParams::getParameterPointer(int32_t localIndex)
{
    // Without a parameter block there is nothing to point into, so callers must expect null here
    // as well as for an unknown index.
    if (!paramBlock) return nullptr;
    if (localIndex == 0) return &block()->interfaceIndex;
    if (localIndex == 1) return block()->interfaceList;
    return nullptr;
}

void* ZQ_StandAloneParams::getParameterData(int32_t localIndex)
{
    static char list[64];
    if (localIndex != 1) return nullptr;
    std::snprintf(list, sizeof list, "%s,%s", "comma separated", "list");
    return list;
}

void ZQ_StandAloneParams::initialize(ZQ_RenderContext*)
{
    // Channel copies share the module's one parameter block.
    if (paramBlock) block()->interfaceIndex = 0;
}
