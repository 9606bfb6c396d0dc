// The spline EQ's editing: handle drags of frequency and gain, the wheel on the hovered band's Q, the
// double click that resets a gain, and the hover.
#include "gui/displays/ZQ_View_SplineEQ.h"


#include <algorithm>
#include <cmath>

// The box reaches handleSize to either side of the centre, edges included; where handles overlap,
// the lower band wins.
int32_t ZQ_View_SplineEQ::bandAt(ZQ_Point point) const
{
    for (int32_t b = 0; b < int32_t(bands.size()); ++b)
    {
        const ZQ_Point handle = handleOf(bands[size_t(b)]);
        if (std::fabs(point.x - handle.x) <= handleSize && std::fabs(point.y - handle.y) <= handleSize) return b;
    }
    return -1;
}

// Does not stop at the first hit: where handles overlap, all bands under the point are reset and
// sent.
void ZQ_View_SplineEQ::mouseDoubleClick(ZQ_Point point, int32_t)
{
    for (Band& band : bands)
    {
        const ZQ_Point handle = handleOf(band);
        if (std::fabs(point.x - handle.x) > handleSize || std::fabs(point.y - handle.y) > handleSize) continue;
        band.gain = 0.0f;
        redraw();
        send(portGain + band.index, 0.0f);
    }
}

bool ZQ_View_SplineEQ::mouseDown(ZQ_Point point, int32_t)
{
    const int32_t band = bandAt(point);
    if (band < 0) return false;
    selectedBand = band;
    dragging = true;
    return true;
}

void ZQ_View_SplineEQ::mouseDrag(ZQ_Point point, int32_t)
{
    if (!dragging) return;
    const ZQ_Rect plot = getPlot();
    if (!(plot.w > 0.0f && plot.h > 0.0f)) return;
    // Clamping to the plot lets the pointer leave it during a drag while frequency and gain stay
    // within their ranges.
    const float x = std::clamp(point.x - plot.x, 0.0f, plot.w);
    const float y = std::clamp(point.y - plot.y, 0.0f, plot.h);
    Band& band = bands[size_t(selectedBand)];
    band.frequency = frequencyAt(x, plot.w);
    // On a plot 120 high, y 30 gives -12 + 24 * 90 / 120 = 6 dB.
    band.gain = lowestGain + (highestGain - lowestGain) * (plot.h - y) / plot.h;
    band.pitch = freqToNote(band.frequency) - 33.0f;
    redraw();
    send(portFrequency + selectedBand, band.pitch);
    send(portGain + selectedBand, band.gain);
}

void ZQ_View_SplineEQ::mouseUp(ZQ_Point)
{
    // Cleared first, since setParameterValue ignores values while it is set. If a handle is still
    // hovered, the reading is left to setHovered.
    dragging = false;
    if (!hovering) followParameters();
}

void ZQ_View_SplineEQ::mouseWheel(int32_t amount, int32_t)
{
    if (!hovering || hoveredBand < 0) return;
    Band& band = bands[size_t(hoveredBand)];
    // The wheel steps the 0..100 position, not the Q itself, so steps follow the port's curve:
    // from Q 4 at 50, an amount of 5 gives 55 and a Q of about 4.65.
    band.qPosition = std::clamp(positionOfQ(band.q) + float(amount), 0.0f, 100.0f);
    band.q = qOfPosition(band.qPosition);
    redraw();
    send(portQ + hoveredBand, band.qPosition);
}

void ZQ_View_SplineEQ::mouseMove(ZQ_Point, ZQ_Point point)
{
    setHovered(bandAt(point));
    redraw();
}

void ZQ_View_SplineEQ::mouseLeave(ZQ_Point, ZQ_Point)
{
    setHovered(-1);
    redraw();
}

// The new state is stored before followParameters runs, which would otherwise find the display
// still closed to values. During a drag the reading waits for mouseUp, so whichever of the two
// ends last triggers it.
void ZQ_View_SplineEQ::setHovered(int32_t band)
{
    const bool was = hovering;
    hovering = band >= 0;
    hoveredBand = band;
    if (was && !hovering && !dragging) followParameters();
}
