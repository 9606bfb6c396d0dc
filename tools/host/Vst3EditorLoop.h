#pragma once
// The host side of a VST 3 plug-in's editor on X11: a top-level window of the host's own, which the
// view is attached to and whose size follows the view's resizeView, and the frame's run loop, which
// fires the view's timers and watches its descriptors.
#include "Vst3HostObjects.h"
#include "platform/ZQ_X11Windows.h"

#include <cstdint>
#include <vector>

class Vst3EditorLoop
{
  public:
    // Throws HostError "no X display" when the display cannot be opened.
    Vst3EditorLoop();
    ~Vst3EditorLoop();
    Vst3EditorLoop(const Vst3EditorLoop&) = delete;
    Vst3EditorLoop& operator=(const Vst3EditorLoop&) = delete;

    // Attaches the view (one reference taken over) to the window at that scale; throws HostError
    // when it refuses.
    void open(vst3::IPlugView* view, double scale);
    // Lets the view's timers and descriptors run for that long.
    void run(int32_t milliseconds);
    // The window's pixels as the server shows them, opaque 0xAARRGGBB.
    std::vector<uint32_t> capture(int32_t& width, int32_t& height);
    void close();
    // The sizes the view asked for.
    const std::vector<vst3::ViewRect>& resizeRequests() const { return frame.resizeRequests; }

  private:
    ZQ_X11Windows windows;
    uintptr_t topLevel = 0;
    vst3host::PlugFrame frame;
    vst3::IPlugView* view = nullptr;
};
