#pragma once
// A fixed array of spline segments holding one or more curves: each curve a chain of segments from
// x = 0 to its length, ended by a segment with the end-of-curve mark; the used part ends at the first
// segment with the terminator mark. Plain value code: no heap, copied whole.
//
// Point 0 of a curve is the start of its first segment, point i the end of its segment i - 1. Failures
// are logged and answered with -1 or false; nothing throws.
#include "gui/editors/SplineSegment.h"

#include <array>
#include <cstddef>
#include <cstdint>

class SplineContainer
{
  public:
    static constexpr uint32_t capacity = 1024;

    // Empty: segment 0 is the terminator.
    SplineContainer();

    // The index of the first terminator, or the capacity.
    int32_t segmentsUsed() const;
    // The first segment of curve n, or -1 (logged) when there are fewer curves.
    int32_t getCurve(uint32_t n) const;
    int32_t getNumSegments(uint32_t n) const;
    // The end x of the curve's last segment.
    float getCurveLength(uint32_t n) const;

    // A one-segment curve in front of all others. A full container refuses it (logged).
    bool insertCurve(const SplineSegment& segment);
    // A segment after the first one of curve 0, shifted to start where that one ends. A full container
    // refuses it (logged).
    bool insertSegments(const SplineSegment& segment);
    // Removes point i of curve n; false (logged) for a curve's only start or end, for a start point with
    // a length behind it and for an end point that would change the curve's length.
    bool removePoint(uint32_t n, int32_t i);
    // Chains every used segment to the end of the one before, each curve from x = 0.
    void updateSegments();
    void copyFrom(const SplineContainer& other);

    // Takes the segment out: the later ones move down one slot, the last slot becomes a terminator.
    void removeSegment(int32_t index);

    SplineSegment& operator[](int32_t index) { return segments[size_t(index)]; }
    const SplineSegment& operator[](int32_t index) const { return segments[size_t(index)]; }
    uint32_t getMaxSegments() const { return maxSegments; }

  private:
    bool hasRoomFor(const char* message) const;
    void moveUp(int32_t from);

    uint32_t maxSegments = capacity;
    std::array<SplineSegment, capacity> segments{};
};
