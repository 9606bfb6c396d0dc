#pragma once
// The knots of the unordered spline editor, in insertion order: each knot a point with its two handles
// as fractions of the spans to its neighbours in x order, so that knots can pass each other without
// any rebuilding. The list's first knot is the curve's start and its last knot the end.
#include "foundation/ZQ_Point.h"
#include "gui/graphics/BezierPath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct SplineKnot
{
    float x = 0.0f;
    float y = 0.0f;
    // Fractions of the span from the previous knot in x order to this one, and from this one to the next.
    float inX = 0.5f;
    float inY = 0.5f;
    float outX = 0.5f;
    float outY = 0.5f;
    uint8_t isFirst = 0;
    uint8_t isLast = 0;
    uint8_t selected = 0;
    uint8_t reserved = 0;
    // The list position; drawing and segment hits name knots by it.
    int16_t id = 0;

    ZQ_Point point() const { return {x, y}; }
    ZQ_Point incoming() const { return {inX, inY}; }
    ZQ_Point outgoing() const { return {outX, outY}; }
};

static_assert(std::is_trivially_copyable_v<SplineKnot>);

// The curve from knot a to knot b, a before b in x order.
SplineCurve curveBetween(const SplineKnot& a, const SplineKnot& b);

class SplineKnotList
{
  public:
    static constexpr int32_t capacity = 256;

    // Appended when it lies right of the last knot, else put in before it; a full list ignores it.
    void addKnot(const SplineKnot& knot);
    // The largest x less the first knot's.
    float getLength() const;
    // The selected knots by (dx, dy), each x within the ends' and y within 0..1; the first and the last
    // knot move only vertically. Answers the count less 1.
    int32_t moveSelected(float dx, float dy);
    // The list index of the knot before or after knot i in x order (the ends are fixed in place).
    int32_t previousKnot(int32_t i) const;
    int32_t nextKnot(int32_t i) const;
    void copyFrom(const SplineKnotList& other);

    int32_t getCount() const { return count; }
    SplineKnot& operator[](int32_t index) { return knots[size_t(index)]; }
    const SplineKnot& operator[](int32_t index) const { return knots[size_t(index)]; }
    // The list sorted by x (ties in any order), for drawing and segment hits.
    void sortedByX(SplineKnotList& out) const;
    // Takes knot i out; the later ones move down and get their new positions as ids.
    void removeKnot(int32_t i);

  private:
    int32_t count = 0;
    std::array<SplineKnot, capacity> knots{};
};
