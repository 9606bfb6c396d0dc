#include "HostWindowCapture.h"

#include "HostError.h"

std::vector<uint32_t> captureWindow(ZQ_X11Windows& windows, uintptr_t window, int32_t& width, int32_t& height)
{
    if (!windows.getSize(window, width, height)) throw HostError("the editor's window is gone");
    windows.sync();
    std::vector<uint32_t> pixels = windows.getImage(window, width, height);
    if (pixels.size() != size_t(width) * size_t(height)) throw HostError("cannot read the editor's pixels");
    for (uint32_t& pixel : pixels)
        pixel |= 0xff000000u;
    return pixels;
}
