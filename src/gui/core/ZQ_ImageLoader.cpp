#include "gui/core/ZQ_ImageLoader.h"

#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_ThreadName.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_PngGraphic.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr auto loaderStartDelay = std::chrono::milliseconds(500);
constexpr auto loaderPassDelay = std::chrono::milliseconds(10);
constexpr int32_t loaderInitialWork = 10;

// The loader that runs on this thread.
thread_local const ZQ_ImageLoader* runningLoader = nullptr;
} // namespace

ZQ_ImageLoader::~ZQ_ImageLoader()
{
    stop();
}

bool ZQ_ImageLoader::isLoaderThread() const
{
    return runningLoader == this;
}

void ZQ_ImageLoader::queue(ZQ_Graphic* graphic)
{
    if (!graphic) return;
    std::lock_guard<std::mutex> guard(workLock);
    if (std::find(work.begin(), work.end(), graphic) == work.end()) work.push_back(graphic);
}

size_t ZQ_ImageLoader::getNumQueued() const
{
    std::lock_guard<std::mutex> guard(workLock);
    return work.size();
}

bool ZQ_ImageLoader::claimStart()
{
    uint8_t idle = 0;
    if (!presetDatabaseReady || !armed || !running.compare_exchange_strong(idle, 1)) return false;
    armed = false;
    return true;
}

void ZQ_ImageLoader::start(std::function<void()> body)
{
    // An earlier loader has cleared the running byte and is ending.
    if (thread.joinable()) thread.join();
    thread = std::thread(std::move(body));
}

void ZQ_ImageLoader::sleepFor(std::chrono::milliseconds delay)
{
    std::unique_lock<std::mutex> lock(workLock);
    wake.wait_until(lock, std::chrono::steady_clock::now() + delay, [this] { return running.load() == 0; });
}

void ZQ_ImageLoader::sendWork(int32_t& counter)
{
    std::vector<ZQ_Graphic*> batch;
    {
        std::lock_guard<std::mutex> guard(workLock);
        batch = work;
    }
    // One counter for the whole pass: each graphic that does a piece counts it, and a graphic loads only
    // while the count is below the limit, so a pass does at most ZQ_PngGraphic::loadsPerPass pieces. Graphics
    // after a full pass wait for the next one; a graphic that counted nothing has no work left.
    std::vector<ZQ_Graphic*> done;
    for (ZQ_Graphic* graphic : batch)
    {
        if (!running || counter >= ZQ_PngGraphic::loadsPerPass) break;
        const int32_t before = counter;
        sendLoadImages(*graphic, &sender, counter);
        if (counter == before) done.push_back(graphic);
    }
    std::lock_guard<std::mutex> guard(workLock);
    for (ZQ_Graphic* graphic : done)
        if (auto at = std::find(work.begin(), work.end(), graphic); at != work.end()) work.erase(at);
}

void ZQ_ImageLoader::run()
{
    ZQ_STD::setThreadName(threadName);
    runningLoader = this;
    sleepFor(loaderStartDelay);
    int32_t counter = loaderInitialWork;
    while (counter != 0 && running)
    {
        counter = 0;
        sleepFor(loaderPassDelay);
        if (running) sendWork(counter);
    }
    running.exchange(0);
    // The repaint itself belongs to the editor's thread: its timer takes it.
    if (redrawWhenLoaded.exchange(false)) loadedRepaint = true;
}

void ZQ_ImageLoader::stop()
{
    running.exchange(0);
    if (!thread.joinable()) return;
    {
        // Under the lock, so a loader about to sleep sees the cleared byte.
        std::lock_guard<std::mutex> guard(workLock);
        wake.notify_all();
    }
    thread.join();
}
