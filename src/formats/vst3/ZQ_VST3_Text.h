#pragma once
// 8-bit texts in and out of the interface's UTF-16 fields. The 8-bit side is Latin-1: each byte is
// one code unit, and a code unit beyond it comes back as '?'.
#include "formats/vst3/abi/Vst3Types.h"

#include <cstddef>

namespace ZQ_VST3_Text
{
// Copies at most `capacity - 1` characters and always terminates.
void widen(vst3::char16* target, size_t capacity, const char* text);
void narrow(char* target, size_t capacity, const vst3::char16* text);
// Copies a text into a fixed 8-bit field, cut to it and zero-filled behind.
void copyField(char* target, size_t capacity, const char* text);
} // namespace ZQ_VST3_Text
