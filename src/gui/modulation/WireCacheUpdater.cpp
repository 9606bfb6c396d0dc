#include "gui/modulation/WireCacheUpdater.h"

#include "foundation/ZQ_Log.h"
#include "gui/modulation/WirePaintWorker.h"

#include <atomic>

namespace
{
std::atomic<int32_t> objectCount{0};
} // namespace

WireCacheUpdater::WireCacheUpdater()
{
    ZQ_STD::logPrintf("WireCacheUpdater count: %d", int(++objectCount));
}

WireCacheUpdater::WireCacheUpdater(const WireCacheUpdater&)
{
    ZQ_STD::logPrintf("copy constructor WireCacheUpdater count: %d", int(++objectCount));
}

WireCacheUpdater::~WireCacheUpdater()
{
    ZQ_STD::logPrintf("~WireCacheUpdater count: %d", int(--objectCount));
}

void WireCacheUpdater::operator()(std::stop_token stop) const
{
    WirePaintJob job;
    for (;;)
    {
        const WirePaintWorker::Taken taken = WirePaintWorker::takeJob(stop, job);
        if (taken == WirePaintWorker::Taken::stopped)
        {
            ZQ_STD::logPrintf("WireCacheUpdater interrupted");
            return;
        }
        if (taken == WirePaintWorker::Taken::job) WirePaintWorker::runWirePaintJob(job);
    }
}
