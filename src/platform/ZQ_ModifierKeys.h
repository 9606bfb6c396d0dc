#pragma once
// The modifier bits of the editor's mouse, wheel and key events, as the platform and format layers
// report them.
#include <cstdint>

inline constexpr int32_t modifierShift = 1;
inline constexpr int32_t modifierSecondary = 2;
inline constexpr int32_t modifierControl = 4;
inline constexpr int32_t modifierAlt = 8;
