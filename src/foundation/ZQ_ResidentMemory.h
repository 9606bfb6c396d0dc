#pragma once
// Memory the audio thread will use, made resident beforehand: a page first written inside the render
// call is a wait on the kernel there.
#include <cstddef>

namespace ZQ_ResidentMemory
{
// Writes every page of [data, data + bytes) with what it holds, so that each is backed by its own page
// and the contents stay as they are.
void touch(void* data, std::size_t bytes);
} // namespace ZQ_ResidentMemory
