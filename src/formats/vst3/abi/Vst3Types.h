#pragma once
// Basic types, result codes and interface identifiers of the VST 3 binary interface as a Linux host
// sees it: Itanium vtables, natural struct alignment, results and identifiers in the non-COM form.
#include <cstdint>
#include <cstring>

namespace vst3
{
using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using TUID = char[16];
using String128 = TChar[128];
using CString = const char8*;

// Results outside COM-compatible builds: plain small numbers.
enum : tresult
{
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// A 16-byte identifier written as four 32-bit words.
struct Uid
{
    uint8 bytes[16];

    // Interface identifiers: each word big-endian, the order a Linux host compares.
    static constexpr Uid fromWords(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
    {
        return {{uint8(l1 >> 24), uint8(l1 >> 16), uint8(l1 >> 8), uint8(l1), uint8(l2 >> 24),
                 uint8(l2 >> 16), uint8(l2 >> 8), uint8(l2), uint8(l3 >> 24), uint8(l3 >> 16), uint8(l3 >> 8),
                 uint8(l3), uint8(l4 >> 24), uint8(l4 >> 16), uint8(l4 >> 8), uint8(l4)}};
    }
    // The COM layout: the first word little-endian, the second as two little-endian halves, the
    // last two words big-endian.
    static constexpr Uid fromComWords(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
    {
        return {{uint8(l1), uint8(l1 >> 8), uint8(l1 >> 16), uint8(l1 >> 24), uint8(l2 >> 16),
                 uint8(l2 >> 24), uint8(l2), uint8(l2 >> 8), uint8(l3 >> 24), uint8(l3 >> 16), uint8(l3 >> 8),
                 uint8(l3), uint8(l4 >> 24), uint8(l4 >> 16), uint8(l4 >> 8), uint8(l4)}};
    }

    bool equals(const void* other) const { return other && std::memcmp(bytes, other, sizeof bytes) == 0; }
    void copyTo(void* target) const { std::memcpy(target, bytes, sizeof bytes); }
    const char* data() const { return reinterpret_cast<const char*>(bytes); }
};
static_assert(sizeof(Uid) == 16);
} // namespace vst3
