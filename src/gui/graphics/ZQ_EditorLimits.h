#pragma once
// Bounds an editor stays within, whatever its scripts and images ask for.
#include <cstdint>

namespace ZQ_EditorLimits
{
// The largest side of an image or of a script's control, in pixels: larger ones are refused where they
// are read, before their memory is asked for.
inline constexpr int32_t maxSide = 8192;
} // namespace ZQ_EditorLimits
