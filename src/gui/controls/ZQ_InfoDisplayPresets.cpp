#include "gui/controls/ZQ_InfoDisplayPresets.h"

#include <atomic>

namespace
{
std::atomic<ZQ_InfoDisplayPresets*> installed{nullptr};
}

ZQ_InfoDisplayPresets* ZQ_InfoDisplayPresets::getInstance()
{
    return installed.load();
}

void ZQ_InfoDisplayPresets::setInstance(ZQ_InfoDisplayPresets* presets)
{
    installed.store(presets);
}
