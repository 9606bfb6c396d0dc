#include "engine/ZQ_StopWatch.h"

#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"

#include <chrono>

ZQ_StopWatch::ZQ_StopWatch(ZQ_AudioManServices* audioMan, const char* name, bool startRunning)
    : ZQ_AudioObject(audioMan, name), running(startRunning)
{
    messageMask |= ZQ_TYPE_Replicable;
    numChannels = 2;
    startTime = ZQ_StopWatch::now();
}

ZQ_StopWatch::ZQ_StopWatch(ZQ_AudioManServices* audioMan) : ZQ_StopWatch(audioMan, "watch: watch", false) {}

ZQ_StopWatch::ZQ_StopWatch() : ZQ_StopWatch(nullptr, "StopWatch", true) {}

ZQ_StopWatch::~ZQ_StopWatch()
{
    ZQ_STD::logPrintf("max CPU @ %s: %f", getName(), maxLoad);
}

int64_t ZQ_StopWatch::now() const
{
    // Nanoseconds straight from the clock: no counter x 10^6 product to overflow after days of uptime.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ZQ_StopWatch* ZQ_StopWatch::root()
{
    ZQ_StopWatch* watch = this;
    while (watch->parentWatch)
        watch = watch->parentWatch;
    return watch;
}

void ZQ_StopWatch::process(int32_t, int32_t count, ZQ_ModuleRunEntry*, ZQ_RenderContext* context)
{
    measure(parentWatch ? parentWatch : this, mode, ZQ_RenderContext::unitSamples * count,
            context->sampleRate);
}

void ZQ_StopWatch::measure(ZQ_StopWatch* watch, int32_t mode, int32_t samples, double sampleRate)
{
    watch = watch->root();
    if (mode == 0)
    {
        if (watch->running)
            ZQ_STD::logPrintf("StopWatch %s started while running", watch->getName());
        else
        {
            watch->startTime.store(watch->now(), std::memory_order_relaxed);
            watch->running.store(true, std::memory_order_release);
        }
        return;
    }
    if (mode == 1)
    {
        if (watch->running)
            watch->stop(samples, sampleRate);
        else
            ZQ_STD::logPrintf("StopWatch %s stopped while idle", watch->getName());
    }
}

void ZQ_StopWatch::stop(int32_t sampleCount, double sampleRate)
{
    stopTime.store(now(), std::memory_order_relaxed);
    running.store(false, std::memory_order_release);
    if (sampleCount <= 0) return;
    for (int32_t step = 0; step < (sampleCount + samplesPerSlot - 1) / samplesPerSlot; ++step)
    {
        ringIndex = (ringIndex + 1) % ringSize;
        timeSum -= durations[ringIndex];
        sampleSum -= samples[ringIndex];
        durations[ringIndex] = 0;
        samples[ringIndex] = 0;
    }
    int64_t duration = stopTime.load(std::memory_order_relaxed) - startTime.load(std::memory_order_relaxed);
    timeSum += duration;
    durations[ringIndex] = duration;
    samples[ringIndex] = sampleCount;
    sampleSum += sampleCount;
    if (sampleSum == 0) return;
    load = double(timeSum) * 0.001 / double(sampleSum) * (sampleRate / 10000.0);
    if (load > maxLoad) maxLoad = load;
}

int64_t ZQ_StopWatch::getElapsedTime(ZQ_StopWatch* watch)
{
    watch = watch->root();
    const bool measuring = watch->running.load(std::memory_order_acquire);
    return (measuring ? watch->now() : watch->stopTime.load(std::memory_order_relaxed)) -
           watch->startTime.load(std::memory_order_relaxed);
}
