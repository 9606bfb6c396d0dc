#pragma once
// Measures how long rendering takes and turns it into a CPU load in percent of real time,
// over a window of 200 slots of 64 samples each.
#include "engine/ZQ_AudioObject.h"

#include <atomic>

class ZQ_StopWatch : public ZQ_AudioObject
{
  public:
    static constexpr int ringSize = 200;
    static constexpr int samplesPerSlot = 64;

    // Module form, "watch: watch", stopped.
    explicit ZQ_StopWatch(ZQ_AudioManServices* audioMan);
    // Plain timer form, "StopWatch", running from construction on.
    ZQ_StopWatch();
    ~ZQ_StopWatch() override;

    int32_t getDataSize() override { return 0; }
    int32_t getParamBlockSize() override { return 0; }
    void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context) override;

    // Mode 0 starts, mode 1 stops and accounts `samples` at `sampleRate`; always on the root watch.
    static void measure(ZQ_StopWatch* watch, int32_t mode, int32_t samples, double sampleRate);
    // Nanoseconds between the root watch's last start and stop, or until now while it runs.
    static int64_t getElapsedTime(ZQ_StopWatch* watch);

    void setMode(int32_t newMode) { mode = newMode; }
    void setParentWatch(ZQ_StopWatch* watch) { parentWatch = watch; }
    bool isRunning() const { return running.load(std::memory_order_acquire); }
    double getLoad() const { return load; }
    double getMaxLoad() const { return maxLoad; }

  protected:
    // Nanoseconds of a steady clock.
    virtual int64_t now() const;

  private:
    ZQ_StopWatch(ZQ_AudioManServices* audioMan, const char* name, bool startRunning);
    ZQ_StopWatch* root();
    void stop(int32_t samples, double sampleRate);

    int32_t mode = 0;
    ZQ_StopWatch* parentWatch = nullptr;
    // Written by the render thread, read by the idle tick's watchdog.
    std::atomic<bool> running;
    std::atomic<int64_t> startTime;
    std::atomic<int64_t> stopTime = 0;
    int32_t ringIndex = 0;
    int64_t timeSum = 0;
    int64_t durations[ringSize] = {};
    int64_t sampleSum = 0;
    int64_t samples[ringSize] = {};
    double load = 0.0;
    double maxLoad = 0.0;
};
