#pragma once
// The virtual-key codes the tests send through EditorFixture::key and the window events.
#include <cstdint>

inline constexpr uint32_t vkBackspace = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkEscape = 0x1B, vkEnd = 0x23,
                          vkLeft = 0x25;
