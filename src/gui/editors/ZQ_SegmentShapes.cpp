/*
 * Turns the settings of one envelope segment into a chain of cubic pieces running from u = 0 to u
 * = 1. segmentShapes first builds the plain shape from the slot's levels and curve, then, for a
 * ratchet above 1, lays scaled copies of it side by side. Nothing is kept between calls; the
 * pieces come back in drawing order, each starting at the u where the one before ended.
 */
#include "gui/editors/ZQ_SegmentShapes.h"

#include "engine/ZQ_SegmentEnvelopeData.h"

#include <cmath>

namespace
{
using Pieces = std::vector<SplineCurve>;

// Controls at the thirds make u run evenly with the curve parameter.
SplineCurve flatPiece(float from, float to, float level)
{
    const float third = (to - from) / 3.0f;
    return {{from, level}, {from + third, level}, {to - third, level}, {to, level}};
}

Pieces sawShape(float startLevel, float endLevel, float curve)
{
    // The controls start at u = 0.25 and 0.75 on the straight line between the levels and move
    // towards the corner by the size of the curve. From level 1 to 0 with curve 0.5 the corner is
    // (1, 1) and the first control goes from (0.25, 0.75) to (0.625, 0.875).
    const float a = std::fabs(curve);
    // The corner the bend pulls the controls towards.
    const ZQ_Point corner = curve > 0.0f ? ZQ_Point(1.0f, startLevel) : ZQ_Point(0.0f, endLevel);
    const float g1 = endLevel + 0.75f * (startLevel - endLevel);
    const float g2 = endLevel + 0.25f * (startLevel - endLevel);
    return {{{0.0f, startLevel},
             {(corner.x - 0.25f) * a + 0.25f, (corner.y - g1) * a + g1},
             {(corner.x - 0.75f) * a + 0.75f, (corner.y - g2) * a + g2},
             {1.0f, endLevel}}};
}

Pieces squareShape(float startLevel, float endLevel, float curve)
{
    // Curve -1 to 1 moves the step from 0 to 1, and 0 puts it in the middle. At either extreme one
    // side has no width and is left out, so a single piece remains.
    const float split = (curve + 1.0f) / 2.0f;
    Pieces pieces;
    if (split > 0.0f) pieces.push_back(flatPiece(0.0f, split, startLevel));
    if (1.0f - split > 0.0f) pieces.push_back(flatPiece(split, 1.0f, endLevel));
    // The controls of a flat piece sit at its middle.
    for (SplineCurve& piece : pieces)
        piece.control1.x = piece.control2.x = (piece.start.x + piece.end.x) / 2.0f;
    return pieces;
}

Pieces triangleShape(float startLevel, float endLevel, float curve)
{
    float b, g, e, k;
    // Both sides meet at the start level at u = 0.5, and the second mirrors the first. With curve
    // 0.5, b and g are 0.25 and e is 0.75: the controls flatten the curve at the feet and the
    // peak.
    if (curve > 0.0f)
    {
        b = curve / 2.0f;
        g = 0.5f - curve / 2.0f;
        e = 0.5f + curve / 2.0f;
        k = startLevel;
    }
    else
    {
        b = std::fabs(curve) / 2.0f;
        g = e = 0.5f;
        k = endLevel + (startLevel - endLevel) * std::fabs(curve);
    }
    return {{{0.0f, endLevel}, {b, endLevel}, {g, k}, {0.5f, startLevel}},
            {{0.5f, startLevel}, {e, k}, {1.0f - b, endLevel}, {1.0f, endLevel}}};
}

// The shape squeezed into [from, from + length], its levels pulled towards the end level by 1 - fade.
void appendCopy(Pieces& out, const Pieces& shape, float from, float length, float endLevel, float fade = 1.0f)
{
    const auto place = [&](ZQ_Point p) -> ZQ_Point
    { return {from + p.x * length, endLevel + (p.y - endLevel) * fade}; };
    for (const SplineCurve& piece : shape)
        out.push_back({place(piece.start), place(piece.control1), place(piece.control2), place(piece.end)});
}

// One part of a ratchet sequence: a copy of the shape (faded by fade) or, with flat, the end level.
struct Part
{
    float length;
    float fade = 1.0f;
    bool flat = false;
};

Pieces ratchetSequence(const Pieces& shape, float ratchet, float endLevel)
{
    // The part lengths add up to 1, and neighbouring ranges agree where they meet, so the drawing
    // changes smoothly with the ratchet. Up to 1.5 a flat tail grows to half the width; up to 2 a
    // second copy rises out of it by its fade. At 2.25, d is 1/6 and two copies of 5/12 stand
    // around the gap; at 3.75 the fourth quarter has fade 0.5.
    std::vector<Part> parts;
    const float r = ratchet;
    if (r <= 1.5f)
        parts = {{1.0f - (r - 1.0f)}, {r - 1.0f, 1.0f, true}};
    else if (r <= 2.0f)
        parts = {{0.5f}, {0.5f, 2.0f * (r - 1.5f)}};
    else if (r <= 2.5f)
    {
        const float d = (r - 2.0f) * 2.0f / 3.0f;
        parts = {{(1.0f - d) / 2.0f}, {d, 1.0f, true}, {(1.0f - d) / 2.0f}};
    }
    else if (r <= 3.0f)
        parts = {{1.0f / 3.0f}, {1.0f / 3.0f, 2.0f * (r - 2.5f)}, {1.0f / 3.0f}};
    else if (r <= 3.5f)
    {
        const float d = (r - 3.0f) / 2.0f;
        const float each = (1.0f - d) / 3.0f;
        parts = {{each}, {each}, {each}, {d, 1.0f, true}};
    }
    else
        parts = {{0.25f}, {0.25f}, {0.25f}, {0.25f, 2.0f * (r - 3.5f)}};

    Pieces out;
    float at = 0.0f;
    for (const Part& part : parts)
    {
        if (part.length > 0.0f)
        {
            if (part.flat)
                out.push_back(flatPiece(at, at + part.length, endLevel));
            else
                appendCopy(out, shape, at, part.length, endLevel, part.fade);
        }
        at += part.length;
    }
    return out;
}
} // namespace

namespace ZQ_SegmentShapes
{
std::vector<SplineCurve> basicShape(int32_t shape, float startLevel, float endLevel, float curve)
{
    switch (shape)
    {
    case ZQ_SegmentEnvelopeData::shapeSquare:
        return squareShape(startLevel, endLevel, curve);
    case ZQ_SegmentEnvelopeData::shapeTriangle:
        return triangleShape(startLevel, endLevel, curve);
    default:
        return sawShape(startLevel, endLevel, curve);
    }
}

std::vector<SplineCurve> segmentShapes(const ZQ_SegmentEnvelopeData& data, int32_t slot)
{
    const float endLevel = data.endLevel[slot];
    Pieces shape = basicShape(data.shape[slot], data.startLevel[slot], endLevel, data.curve[slot]);
    const float ratchet = data.ratchet[slot];
    // Written as a negation so that a NaN ratchet also returns the plain shape.
    if (!(ratchet > 1.0f)) return shape;
    return ratchetSequence(shape, ratchet, endLevel);
}
} // namespace ZQ_SegmentShapes
