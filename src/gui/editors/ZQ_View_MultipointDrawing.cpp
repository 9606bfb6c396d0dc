// The multipoint editor's drawing: background, border and title, then in the points modes the fill under
// the current wave, the morph preview, the curve and the dots; in the table mode the morph preview and the
// samples as bars; the rubber band on top.
#include "gui/editors/ZQ_View_Multipoint.h"

#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/editors/ZQ_MultipointSegment.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Stroke.h"

#include <cstdio>
#include <vector>

namespace
{
constexpr float titleFontSize = 32.0f;
constexpr int32_t titleAlignment = 1;
constexpr int32_t titleFlags = 2;
constexpr float multipointBorderWidth = 0.8f;
constexpr float thinWidth = 1.0f;
// Samples of a drawn segment, and of a segment of the morph preview.
constexpr int32_t segmentSamples = 32;
// Coarser than the current wave's segments; the preview strokes these steps directly, without
// thinning.
constexpr int32_t previewSteps = 10;
// The thinning of a segment's samples before stroking.
constexpr float thinDistance = 0.5f;
constexpr float thinDeviation = 0.2f;
} // namespace

// False means that the slot is empty and the former paint colour is still set. Background, border,
// title and fill are then left out; callers that ignore the result draw with whatever colour came
// before.
bool ZQ_View_Multipoint::useColour(ZQ_Context& context, int32_t slot)
{
    ZQ_Colour* colour = colours[slot];
    if (colour) context.setPaintColour(colour);
    return colour != nullptr;
}

// The mapping of dotPosition for free coordinates: y = -1 is the top of the inner rectangle, 1 the
// bottom.
ZQ_Point ZQ_View_Multipoint::toScreen(float x, float y) const
{
    const ZQ_Rect r = innerRect();
    return {r.x + x * r.w, r.y + (y + 1.0f) * r.h * 0.5f};
}

void ZQ_View_Multipoint::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_Context& c = *context;
    // Paired with the popClip at the end. The only early return lies before it; one added in
    // between would leave the clip on the context.
    c.pushClip();
    c.clipTo(bounds);
    if (useColour(c, colourBackground)) c.fillRect(bounds);
    if (useColour(c, colourBorder))
        c.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f},
                     multipointBorderWidth);
    ZQ_ControlDrawing::drawGraphic(c, graphics[0], bounds, 1.0f);
    if (useColour(c, colourText))
    {
        char title[24];
        // Waves count from 0 inside and from 1 on screen.
        std::snprintf(title, sizeof title, "Wave %d", int(currentWave + 1));
        c.setFontSize(titleFontSize);
        c.drawText(title, innerRect(), titleAlignment, titleFlags);
    }
    if (inTableMode())
        drawTables(c);
    else
    {
        drawFill(c);
        drawMorphPreview(c);
        drawCurve(c);
        drawDots(c);
    }
    // Comes after the mode's drawing so that the band covers curve and dots.
    if (rubberBand)
    {
        useColour(c, colourSelectDot);
        c.strokeRect(dragRect, thinWidth);
    }
    c.popClip();
}

// The caller provides room for 32 points. Dividing by 31 makes the first and last samples fall
// exactly on the segment's ends, so neighbouring segments meet without a gap.
void ZQ_View_Multipoint::sampleSegment(const ZQ_MultipointSegment& segment, ZQ_Point* samples) const
{
    for (int32_t k = 0; k < segmentSamples; ++k)
    {
        const float t = float(k) / float(segmentSamples - 1);
        const ZQ_Point at = toScreen(segment.xP + (segment.xQ - segment.xP) * t, segment.valueAt(t));
        samples[k] = {at.x + 0.5f, at.y};
    }
}

void ZQ_View_Multipoint::drawFill(ZQ_Context& context)
{
    if (!useColour(context, colourCurveFill)) return;
    const ZQ_Rect r = innerRect();
    const float centre = r.y + r.h * 0.5f;
    // Every sample of every segment, between the two feet on the centre line.
    std::vector<ZQ_Point> outline(size_t(curveSet.numPoints * segmentSamples + 2));
    for (int32_t i = 0; i < curveSet.numPoints; ++i)
        sampleSegment(ZQ_MultipointSegment::of(curveSet, currentWave, i, isOneShot()),
                      &outline[size_t(1 + i * segmentSamples)]);
    // The feet take the x of the samples next to them, so the outline drops vertically to the
    // centre line at both ends.
    outline.front() = {outline[1].x, centre};
    outline.back() = {outline[outline.size() - 2].x, centre};
    context.fillPath(outline);
}

void ZQ_View_Multipoint::drawMorphPreview(ZQ_Context& context)
{
    int32_t first = 0, second = 0;
    float weight = 0.0f;
    morphPair(first, second, weight);
    // Behind the last wave the preview wraps round: position 15.5 mixes waves 15 and 0 half and
    // half. The table mode holds the last wave instead.
    second %= numWaves;
    useColour(context, colourMorphCurve);
    for (int32_t i = 0; i < curveSet.numPoints; ++i)
    {
        // Both waves share the point count, so segments of the same index can be mixed one by one.
        const ZQ_MultipointSegment segment =
            ZQ_MultipointSegment::mixed(ZQ_MultipointSegment::of(curveSet, first, i, isOneShot()),
                                        ZQ_MultipointSegment::of(curveSet, second, i, isOneShot()), weight);
        ZQ_Point from = toScreen(segment.xP, segment.valueAt(0.0f));
        for (int32_t step = 1; step <= previewSteps; ++step)
        {
            const float t = float(step) / float(previewSteps);
            const ZQ_Point to = toScreen(segment.xP + (segment.xQ - segment.xP) * t, segment.valueAt(t));
            context.drawLine(from, to, thinWidth);
            from = to;
        }
    }
}

void ZQ_View_Multipoint::drawCurve(ZQ_Context& context)
{
    useColour(context, colourLine);
    for (int32_t i = 0; i < curveSet.numPoints; ++i)
    {
        const ZQ_MultipointSegment segment = ZQ_MultipointSegment::of(curveSet, currentWave, i, isOneShot());
        const ZQ_Point start = toScreen(segment.xP, segment.p), end = toScreen(segment.xQ, segment.q);
        // Two points in the same place leave nothing to stroke.
        if (start.x == end.x && start.y == end.y) continue;
        ZQ_Point samples[segmentSamples];
        sampleSegment(segment, samples);
        // Thins the samples in place and returns how many remain at the front of the array; a
        // single one makes no line.
        const int32_t kept = optimizePath(samples, segmentSamples, thinDistance, thinDeviation);
        if (kept > 1) context.strokePolyline(samples, kept, lineWidth, false);
    }
}

void ZQ_View_Multipoint::drawDots(ZQ_Context& context)
{
    // Runs one past the points to include the end dot, which belongs to point 0 and is highlighted
    // together with it.
    for (int32_t i = 0; i <= curveSet.numPoints; ++i)
    {
        const int32_t owner = i < curveSet.numPoints ? i : 0;
        useColour(context, selection.has(owner) ? colourSelectDot : colourDot);
        ZQ_Point centre = dotPosition(i);
        // A one-shot wave need not return to its start, so its end dot takes the wave's own end
        // value instead of the height of point 0.
        if (i == curveSet.numPoints && isOneShot())
            centre = toScreen(1.0f, ZQ_MultipointSegment::endValue(curveSet, currentWave, true));
        // dotSize is the side of the square or the diameter of the circle, centred on the point
        // either way.
        if (dotShape == 0)
            context.fillRect({centre.x - dotSize * 0.5f, centre.y - dotSize * 0.5f, dotSize, dotSize});
        else
            context.fillCircle(centre, dotSize * 0.5f);
    }
}

void ZQ_View_Multipoint::drawTables(ZQ_Context& context)
{
    int32_t first = 0, second = 0;
    float weight = 0.0f;
    morphPair(first, second, weight);
    // Wave 16 would read past the tables. With both pointers on wave 15 the difference below is
    // zero, so the weight no longer matters.
    if (second == numWaves) second = first;
    const float* a = waveTables.value[first];
    const float* b = waveTables.value[second];
    useColour(context, colourMorphCurve);
    // Starts at 1 because each line joins a sample to the one before it: 127 lines for 128 values.
    for (int32_t k = 1; k < numValues; ++k)
        context.drawLine(samplePosition(k - 1, a[k - 1] + (b[k - 1] - a[k - 1]) * weight),
                         samplePosition(k, a[k] + (b[k] - a[k]) * weight), thinWidth);
    useColour(context, colourLine);
    const ZQ_Rect r = innerRect();
    const float centre = r.y + r.h * 0.5f;
    // Each bar runs from the centre line to its value, positive upwards: 0.5 reaches a quarter of
    // the inner height above the centre. These bars show the current wave, which may be pinned
    // away from the previewed pair.
    for (int32_t k = 0; k < numValues; ++k)
    {
        const float x = samplePosition(k, 0.0f).x;
        context.drawLine({x, centre}, {x, centre - waveTables.value[currentWave][k] * r.h * 0.5f}, thinWidth);
    }
}
