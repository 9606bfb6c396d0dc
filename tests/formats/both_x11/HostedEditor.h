#pragma once
// One instance of a built plug-in file, loaded through its format's entry as a host loads it, with
// its editor embedded in a top-level window of the host's loop: the instance's timers and descriptors
// (CLAP timer and fd support, the VST 3 frame's run loop, VST 2 effEditIdle) run on that loop, and
// every call the host makes into the instance goes through it.
#include "HostLoop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HostedEditor
{
  public:
    // "clap", "vst3" or "vst2": the plug-in file at `plugin`, its editor in a window at x, y.
    static std::unique_ptr<HostedEditor> make(const std::string& format, const std::string& plugin,
                                              HostLoop& loop, int32_t x, int32_t y);
    virtual ~HostedEditor();

    // Opens the editor in the window, which takes the editor's size; false when it refused.
    bool open();
    virtual void close() = 0;
    uintptr_t getWindow() const { return window; }
    // The window's pixels as the server shows them.
    std::vector<uint32_t> picture();
    std::pair<int32_t, int32_t> getSize() const { return {width, height}; }
    // The host's calls into the instance's timers so far.
    int64_t getTimerCalls() const { return timerCalls; }

    // The parameter of that name to a point (0 to 1) of its range, as the host's automation sets it.
    virtual void setParameter(const std::string& name, double position) = 0;
    // One block of that many frames of a quiet signal.
    virtual void process(uint32_t frames) = 0;

  protected:
    HostedEditor(HostLoop& loop, int32_t x, int32_t y);
    virtual bool embed() = 0;
    // The window takes the size the editor asked for; false for a size no host would make.
    bool resizeWindow(int32_t newWidth, int32_t newHeight);

    HostLoop& loop;
    uintptr_t window = 0;
    int32_t width = 0, height = 0;
    int64_t timerCalls = 0;
};
