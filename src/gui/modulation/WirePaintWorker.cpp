#include "gui/modulation/WirePaintWorker.h"

#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/modulation/WireCacheUpdater.h"
#include "gui/modulation/WireImageCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// The painter mutex guards the queue, the hold and the thread holder.
struct Painter
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::deque<WirePaintJob> queue;
    bool held = false;
    std::unique_ptr<std::jthread> thread;
};

Painter& painter()
{
    static Painter state;
    return state;
}

void eraseJobsOf(std::deque<WirePaintJob>& queue, const void* socket)
{
    std::erase_if(queue, [socket](const WirePaintJob& job) { return job.socket == socket; });
}

bool holdsJobOf(const std::deque<WirePaintJob>& queue, const void* socket)
{
    return std::any_of(queue.begin(), queue.end(),
                       [socket](const WirePaintJob& job) { return job.socket == socket; });
}
} // namespace

namespace WirePaintWorker
{
void queueWirePaintJob(const WirePaintJob& job)
{
    Painter& p = painter();
    {
        std::lock_guard<std::mutex> hold(p.mutex);
        if (!p.thread)
        {
            ZQ_STD::logPrintf("start new WireCacheUpdater thread");
            p.thread = std::make_unique<std::jthread>(WireCacheUpdater());
        }
        eraseJobsOf(p.queue, job.socket);
        p.queue.push_back(job);
        // Under the painter mutex, as the end of a job clears it: never cleared with this job queued.
        job.cache->setBusy(true);
    }
    p.wake.notify_all();
}

void dropJobsOf(const void* socket)
{
    Painter& p = painter();
    std::lock_guard<std::mutex> hold(p.mutex);
    eraseJobsOf(p.queue, socket);
}

void dropJobsOf(const std::vector<const void*>& sockets)
{
    Painter& p = painter();
    std::lock_guard<std::mutex> hold(p.mutex);
    std::erase_if(p.queue, [&sockets](const WirePaintJob& job)
                  { return std::find(sockets.begin(), sockets.end(), job.socket) != sockets.end(); });
}

void killWirePaintWorker()
{
    Painter& p = painter();
    std::unique_ptr<std::jthread> thread;
    {
        std::lock_guard<std::mutex> hold(p.mutex);
        thread = std::move(p.thread);
    }
    if (!thread || !thread->joinable()) return;
    ZQ_STD::logPrintf("killing wirePaintWorker thread");
    thread->request_stop();
    thread->join();
    ZQ_STD::logPrintf("WirePaintWorker killed");
}

void holdJobs(bool held)
{
    Painter& p = painter();
    {
        std::lock_guard<std::mutex> hold(p.mutex);
        p.held = held;
    }
    p.wake.notify_all();
}

bool isRunning()
{
    Painter& p = painter();
    std::lock_guard<std::mutex> hold(p.mutex);
    return p.thread != nullptr;
}

size_t getSizeOfPaintWireJobQueue()
{
    Painter& p = painter();
    std::lock_guard<std::mutex> hold(p.mutex);
    return p.queue.size();
}

bool hasJobFor(const void* socket)
{
    Painter& p = painter();
    std::lock_guard<std::mutex> hold(p.mutex);
    return holdsJobOf(p.queue, socket);
}

Taken takeJob(std::stop_token stop, WirePaintJob& job)
{
    Painter& p = painter();
    std::unique_lock<std::mutex> hold(p.mutex);
    const bool ready =
        p.wake.wait_for(hold, stop, std::chrono::milliseconds(100), [&p] { return !p.held && !p.queue.empty(); });
    if (stop.stop_requested()) return Taken::stopped;
    if (!ready) return Taken::none;
    job = p.queue.front();
    p.queue.pop_front();
    return Taken::job;
}

void runWirePaintJob(const WirePaintJob& job)
{
    const ZQ_Rect& b = job.bounds;
    std::unique_ptr<ZQ_Context> context(job.viewMan ? job.viewMan->createContext(int32_t(b.w), int32_t(b.h)) : nullptr);
    if (context)
    {
        context->clear();
        context->setOrigin(-b.x, -b.y);
        WirePainting::paintWireUsingFillPath(*context, job.points.data(), job.count, job.colour, true, job.width,
                                             job.look);
        job.cache->replace(*context);
    }
    // A job of the socket queued meanwhile is for other bounds or another look: until it has run, this
    // image is not the socket's.
    Painter& p = painter();
    std::lock_guard<std::mutex> hold(p.mutex);
    if (!holdsJobOf(p.queue, job.socket)) job.cache->setBusy(false);
}
} // namespace WirePaintWorker
