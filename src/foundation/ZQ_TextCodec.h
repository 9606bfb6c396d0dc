#pragma once
// The binary-as-text codec: any bytes as a checksummed, line-broken text of letters and digits, so that
// binary blobs travel inside plain-text state and preset files. Stored texts depend on every character.
#include <cstddef>
#include <cstdint>

namespace ZQ_STD
{
// The most characters compressToText writes for length bytes.
int64_t compressedTextBound(int32_t length);

// Encodes length bytes into target and returns the characters written, line feeds included; no NUL
// follows. target must hold compressedTextBound(length) characters; its start serves as scratch space
// while encoding, and its first length bytes are zero where the text does not reach.
int32_t compressToText(char* target, const void* data, int32_t length);

// Decodes the block of a NUL-terminated text into target (with a null target only checks and counts),
// writing at most maxBytes bytes; false, with a message on standard output, for a broken block. After
// a failure target may hold part of the data. The block, its checksum included, must lie within the
// first textLength characters: a caller that searches a long text for blocks bounds each try by it.
bool expandFromText(void* target, const char* text, int32_t maxBytes, size_t textLength = SIZE_MAX);
} // namespace ZQ_STD
