#pragma once
// What an X11 window of the host shows, for the editor command's picture, and how large it may be.
#include "platform/ZQ_X11Windows.h"

#include <cstdint>
#include <vector>

// The longest side of an editor window the host makes; an editor asking for more is refused.
constexpr int32_t maxEditorSide = 16384;

// The window's pixels as the server shows them, opaque 0xAARRGGBB, and its size; throws HostError
// when the window is gone or its pixels cannot be read.
std::vector<uint32_t> captureWindow(ZQ_X11Windows& windows, uintptr_t window, int32_t& width,
                                    int32_t& height);
