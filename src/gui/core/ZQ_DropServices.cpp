#include "gui/core/ZQ_DropServices.h"

#include <atomic>

namespace
{
std::atomic<ZQ_DropServices*> installed{nullptr};
}

ZQ_DropServices* ZQ_DropServices::getInstance()
{
    return installed.load();
}

void ZQ_DropServices::setInstance(ZQ_DropServices* services)
{
    installed.store(services);
}
