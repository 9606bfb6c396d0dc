#pragma once
// The editor's image loader: a worker thread that asks the queued graphics to decode their images piece
// by piece once the editor has opened and the preset database is ready.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ZQ_Graphic;
class ZQ_Object;

// It shares with the editor's thread the list of graphics with pending work, under its own lock, and the
// graphics gamma the editor's thread took, atomic; it never walks a view host.
class ZQ_ImageLoader
{
  public:
    static constexpr const char* threadName = "com.q-vo.ZOF2.image-loader";

    // The sender of the load messages: the graphics ask it what they need while they decode.
    explicit ZQ_ImageLoader(ZQ_Object& sender) : sender(sender) {}
    // Stops and joins a running loader.
    ~ZQ_ImageLoader();
    ZQ_ImageLoader(const ZQ_ImageLoader&) = delete;
    ZQ_ImageLoader& operator=(const ZQ_ImageLoader&) = delete;

    void queue(ZQ_Graphic* graphic);
    size_t getNumQueued() const;

    // The timer starts the loader once it is armed and the preset database is ready.
    void arm() { armed = true; }
    bool isArmed() const { return armed; }
    void setPresetDatabaseReady(bool ready) { presetDatabaseReady = ready; }
    bool isPresetDatabaseReady() const { return presetDatabaseReady; }
    // Armed, the database ready and the loader idle: it counts as running from now on and is disarmed.
    bool claimStart();
    // After claimStart: the thread runs body, which runs run(); an earlier loader that is ending is joined.
    void start(std::function<void()> body);
    // The thread's work: a pass every 10 ms after a delay of half a second, while a pass did some work.
    void run();
    bool isRunning() const { return running.load() != 0; }
    // The loader ends after its current piece; stop also wakes and joins it.
    void requestStop() { running.exchange(0); }
    void stop();
    bool isLoaderThread() const;

    // What the images decoded from now on get, taken on the editor's thread.
    void setGraphicsGamma(int32_t index) { graphicsGamma = index; }
    int32_t getGraphicsGamma() const { return graphicsGamma.load(); }
    // The editor is repainted once the loader has run out of work; true once after that.
    void requestRedrawWhenLoaded() { redrawWhenLoaded = true; }
    bool takeRepaint() { return loadedRepaint.exchange(false); }

  private:
    // Sleeps end early when the loader is stopped.
    void sleepFor(std::chrono::milliseconds delay);
    // One message 127 to each queued graphic; those that did no work leave the list.
    void sendWork(int32_t& counter);

    ZQ_Object& sender;
    bool armed = false;
    bool presetDatabaseReady = false;
    std::atomic<uint8_t> running{0};
    std::atomic<bool> redrawWhenLoaded{false};
    std::atomic<bool> loadedRepaint{false};
    std::atomic<int32_t> graphicsGamma{2};
    mutable std::mutex workLock;
    std::condition_variable wake;
    std::vector<ZQ_Graphic*> work;
    std::thread thread;
};
