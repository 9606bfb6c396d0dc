#pragma once
// The segment envelope as its data-block parameter stores it (904 bytes, little-endian): 32 slots in 8
// groups of 4, a segment starting at every active slot and running to the next active slot or the end of
// its group. The header and reserved words belong to the engine and pass through the editor unchanged.
#include <cstdint>

struct ZQ_SegmentEnvelopeData
{
    static constexpr int32_t numSlots = 32;
    static constexpr int32_t slotsPerGroup = 4;

    enum Shape : int32_t
    {
        shapeSaw,
        shapeSquare,
        shapeTriangle,
    };

    int32_t header[2];
    int32_t shape[numSlots];
    int32_t active[numSlots]; // > 0 where a segment starts
    float curve[numSlots];    // -1..1: bend (saw, triangle) or split point (square)
    float endLevel[numSlots];
    float startLevel[numSlots];
    float ratchet[numSlots]; // 1..4 repetitions
    int32_t reserved[numSlots];

    bool isActive(int32_t slot) const { return active[slot] > 0; }
};
static_assert(sizeof(ZQ_SegmentEnvelopeData) == 904);
