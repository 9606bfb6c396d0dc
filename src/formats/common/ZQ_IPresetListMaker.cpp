#include "formats/common/ZQ_IPresetListMaker.h"

namespace
{
ZQ_IPresetListMaker* installedMaker = nullptr;
}

ZQ_IPresetListMaker* ZQ_IPresetListMaker::getInstance()
{
    return installedMaker;
}

void ZQ_IPresetListMaker::setInstance(ZQ_IPresetListMaker* maker)
{
    installedMaker = maker;
}
