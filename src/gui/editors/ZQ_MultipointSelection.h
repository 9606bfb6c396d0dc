#pragma once
// The selected points of a multipoint editor's current wave: one flag a stored point and their count.
#include "engine/ZQ_MultipointCurveSet.h"

#include <cstdint>
#include <utility>

struct ZQ_MultipointSelection
{
    int32_t selected[ZQ_MultipointCurveSet::maxPoints] = {};
    int32_t count = 0;

    bool has(int32_t point) const { return selected[point] != 0; }
    void set(int32_t point, bool on)
    {
        if (has(point) == on) return;
        selected[point] = on ? 1 : 0;
        count += on ? 1 : -1;
    }
    void clear()
    {
        for (int32_t& flag : selected)
            flag = 0;
        count = 0;
    }
    // The flags travel with the points they belong to.
    void swap(int32_t a, int32_t b) { std::swap(selected[a], selected[b]); }
    // Flags of points beyond the count go.
    void limitTo(int32_t numPoints)
    {
        for (int32_t i = numPoints; i < ZQ_MultipointCurveSet::maxPoints; ++i)
            set(i, false);
    }
};
