#pragma once
// One segment of a spline container: a cubic curve with its kind, the end-of-curve and terminator marks
// and the selection of its two end points. All zeros is a new segment.
#include "gui/graphics/BezierPath.h"

#include <cstdint>
#include <type_traits>

struct SplineSegment
{
    enum Kind : uint8_t
    {
        kindStraight = 0,
        kindSingleControl = 1,
        kindFreeHandles = 2, // and every other value
    };
    static constexpr uint8_t kindMask = 0x07;
    static constexpr uint8_t endOfCurveFlag = 0x40;
    // The first free slot after the used part of a container.
    static constexpr uint8_t terminatorFlag = 0x80;
    static constexpr uint8_t startSelected = 0x01;
    static constexpr uint8_t endSelected = 0x02;

    SplineCurve curve;
    uint8_t flags = 0;
    uint8_t reserved = 0;
    int16_t extra = 0;
    uint8_t selection = 0;

    int32_t kind() const { return flags & kindMask; }
    bool isEndOfCurve() const { return (flags & endOfCurveFlag) != 0; }
    bool isTerminator() const { return (flags & terminatorFlag) != 0; }
    void setEndOfCurve(bool on) { flags = uint8_t(on ? flags | endOfCurveFlag : flags & ~endOfCurveFlag); }
    bool isStartSelected() const { return (selection & startSelected) != 0; }
    bool isEndSelected() const { return (selection & endSelected) != 0; }
    void setSelected(uint8_t bit, bool on) { selection = uint8_t(on ? selection | bit : selection & ~bit); }

    // The segment moves horizontally to start at point.x, keeping its x extent; a new start height
    // takes the start handle along and re-applies the kind.
    void setStart(ZQ_Point point);
    // As the curve's split; both halves keep the flags, the reserved and extra fields and the selection.
    void split(float t, SplineSegment& left, SplineSegment& right) const;
    // Heights into 0..1, then the handles the kind allows: a straight line, one shared control point, or
    // free handles kept within the segment's x extent so that it stays a function of x. Answers the kind.
    int32_t applyKind();
};

static_assert(std::is_trivially_copyable_v<SplineSegment>);
