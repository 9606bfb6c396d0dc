// The image loader: a worker thread that asks the queued graphics to decode their images piece by
// piece, after the editor has opened. It shares with the editor's thread the list of graphics with
// pending work, under its own lock, and what the images ask while decoding (edit mode and the graphics
// gamma the editor's thread took), atomic; the view host is never walked from here.
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_ThreadName.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_PngGraphic.h"

#include <algorithm>

namespace
{
constexpr auto startDelay = std::chrono::milliseconds(500);
constexpr auto passDelay = std::chrono::milliseconds(10);
constexpr int32_t initialWork = 10;
constexpr int32_t neutralGamma = 2;

// The view manager whose loader runs on this thread.
thread_local const ZQ_ViewMan* loaderOf = nullptr;
} // namespace

bool ZQ_ViewMan::isImageLoaderThread() const
{
    return loaderOf == this;
}

void ZQ_ViewMan::takeGraphicsGammaForLoader()
{
    const int32_t index = graphicsGammaIndex(getPreference("AllViews", "Graphics Gamma", 0));
    loaderGraphicsGamma = index >= 0 ? index : neutralGamma;
}

void ZQ_ViewMan::queueImageWork(ZQ_Graphic* graphic)
{
    if (!graphic) return;
    std::lock_guard<std::mutex> guard(imageWorkLock);
    if (std::find(imageWork.begin(), imageWork.end(), graphic) == imageWork.end()) imageWork.push_back(graphic);
}

size_t ZQ_ViewMan::getNumQueuedImageWork() const
{
    std::lock_guard<std::mutex> guard(imageWorkLock);
    return imageWork.size();
}

void ZQ_ViewMan::serveImageLoader()
{
    if (imageLoaderRunning)
    {
        takeGraphicsGammaForLoader();
        return;
    }
    uint8_t idle = 0;
    if (!presetDatabaseReady || !loadImagesPending || !imageLoaderRunning.compare_exchange_strong(idle, 1)) return;
    loadImagesPending = false;
    takeGraphicsGammaForLoader();
    // An earlier loader has cleared the running byte and is ending.
    if (imageLoader.joinable()) imageLoader.join();
    imageLoader = std::thread(&ZQ_ViewMan::imageLoaderThread, this);
}

void ZQ_ViewMan::sendImageWork(int32_t& counter)
{
    std::vector<ZQ_Graphic*> batch;
    {
        std::lock_guard<std::mutex> guard(imageWorkLock);
        batch = imageWork;
    }
    // One counter for the whole pass: each graphic that does a piece counts it, and a graphic loads only
    // while the count is below the limit, so a pass does at most ZQ_PngGraphic::loadsPerPass pieces. Graphics
    // after a full pass wait for the next one; a graphic that counted nothing has no work left.
    std::vector<ZQ_Graphic*> done;
    for (ZQ_Graphic* graphic : batch)
    {
        if (!imageLoaderRunning || counter >= ZQ_PngGraphic::loadsPerPass) break;
        const int32_t before = counter;
        sendLoadImages(*graphic, this, counter);
        if (counter == before) done.push_back(graphic);
    }
    std::lock_guard<std::mutex> guard(imageWorkLock);
    for (ZQ_Graphic* graphic : done)
        if (auto at = std::find(imageWork.begin(), imageWork.end(), graphic); at != imageWork.end())
            imageWork.erase(at);
}

void ZQ_ViewMan::imageLoaderThread(ZQ_ViewMan* viewMan)
{
    ZQ_STD::setThreadName(imageLoaderName);
    if (!viewMan) return;
    loaderOf = viewMan;
    // Sleeps end early when the loader is stopped.
    auto sleepFor = [viewMan](std::chrono::milliseconds delay)
    {
        std::unique_lock<std::mutex> lock(viewMan->imageWorkLock);
        viewMan->imageLoaderWake.wait_until(lock, std::chrono::steady_clock::now() + delay,
                                            [viewMan] { return viewMan->imageLoaderRunning.load() == 0; });
    };
    sleepFor(startDelay);
    int32_t counter = initialWork;
    while (counter != 0 && viewMan->imageLoaderRunning)
    {
        counter = 0;
        sleepFor(passDelay);
        if (viewMan->imageLoaderRunning) viewMan->sendImageWork(counter);
    }
    viewMan->imageLoaderRunning.exchange(0);
    // The repaint itself belongs to the editor's thread: the timer does it.
    if (viewMan->redrawWhenImagesLoaded.exchange(false)) viewMan->imagesLoadedRepaint = true;
}

void ZQ_ViewMan::stopImageLoader(ZQ_ViewMan* viewMan)
{
    if (!viewMan) return;
    viewMan->imageLoaderRunning.exchange(0);
    if (!viewMan->imageLoader.joinable()) return;
    {
        // Under the lock, so a loader about to sleep sees the cleared byte.
        std::lock_guard<std::mutex> guard(viewMan->imageWorkLock);
        viewMan->imageLoaderWake.notify_all();
    }
    viewMan->imageLoader.join();
}
