#pragma once
// The host side of a VST 2.4 plug-in's editor on X11: a top-level window of the host's own, made at
// the editor's rectangle, which the editor opens in and whose size follows the editor's sizeWindow
// requests, and the host's idle loop, which hands the editor effEditIdle.
#include "Vst2Effect.h"
#include "platform/ZQ_X11Windows.h"

#include <cstdint>
#include <vector>

class Vst2EditorLoop
{
  public:
    // Throws HostError "no X display" when the display cannot be opened, and HostError when the effect
    // has no editor.
    explicit Vst2EditorLoop(Vst2Effect& effect);
    ~Vst2EditorLoop();
    Vst2EditorLoop(const Vst2EditorLoop&) = delete;
    Vst2EditorLoop& operator=(const Vst2EditorLoop&) = delete;

    // effEditOpen with the window; throws HostError when the editor refuses.
    void open();
    // The host's idle calls for that long.
    void run(int32_t milliseconds);
    // The window's pixels as the server shows them, opaque 0xAARRGGBB.
    std::vector<uint32_t> capture(int32_t& width, int32_t& height);
    void close();

  private:
    Vst2Effect& effect;
    ZQ_X11Windows windows;
    uintptr_t topLevel = 0;
    bool opened = false;
};
