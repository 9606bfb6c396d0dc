#pragma once
// The delay engine's stages process 16 samples at a time: the render context's unit.
#include "engine/ZQ_RenderContext.h"

#include <cstdint>

namespace ZOF
{
inline constexpr int32_t unit = ZQ_RenderContext::unitSamples;
} // namespace ZOF
