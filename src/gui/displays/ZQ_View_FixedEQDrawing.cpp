// The fixed EQ displays' painting: the frame, the metered and the edited curve from the shapes of the
// mode, the band handles and the output-gain handle.
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/displays/ZQ_View_FixedEQ.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>

namespace
{
using T = EQBandType;

// The bands a mode draws, from band 0 on; mode 0 is the layout's own.
struct ModeShapes
{
    int32_t count;
    std::array<EQBandType, ZQ_FixedEQLayout::maxBands> types;
};

ModeShapes shapesOf(int32_t mode, const ZQ_FixedEQLayout& layout)
{
    switch (mode)
    {
    case 0:
        return {layout.bands, layout.plainShapes};
    case 1:
        return {4, {T::Peak, T::Peak, T::Peak, T::Peak}};
    case 2:
        return {4, {T::Lowpass, T::Bandpass, T::Bandpass, T::Highpass}};
    case 3:
    case 4:
        return {4, {T::Bandpass, T::Bandpass, T::Bandpass, T::Bandpass}};
    default:
        return {4, {T::LowShelf, T::Peak, T::Peak, T::HighShelf}};
    }
}

// Beyond the 24 dB of the scale the handle stands at 28.
constexpr float scaleLimit = 24.0f;
constexpr float beyondScale = 28.0f;
} // namespace

float ZQ_View_FixedEQ::shownOutputGain() const
{
    if (edited.outputGain > scaleLimit) return beyondScale;
    if (edited.outputGain < -scaleLimit) return -beyondScale;
    return edited.outputGain;
}

ZQ_Rect ZQ_View_FixedEQ::gainHandleBox(const ZQ_Graphic& graphic) const
{
    const float gw = graphic.getWidth(), gh = graphic.getHeight();
    return {bounds.x + bounds.w - gw, middle() - gh / 2.0f - 2.0f * shownOutputGain(), gw, gh};
}

void ZQ_View_FixedEQ::draw(ZQ_Context* context)
{
    if (!context) return;
    context->pushClip();
    context->clipTo(bounds);
    ZQ_ControlDrawing::drawDisplayFrame(*context, getGraphic(graphicBackground), getColour(colourBackground),
                                        getColour(colourBorder), bounds);
    const float bottom = bounds.y + bounds.h - margin;
    if (ZQ_Colour* meter = getColour(colourMeter))
    {
        // The meters' output gain moves the peaks' line and lifts the filters.
        const float og = 2.0f * metered.outputGain;
        const bool lifted = eqMode >= 2 && eqMode <= 4;
        Curve meteredCurve;
        buildCurve(meteredCurve, metered, drawnFromMiddle() ? middle() - og : bottom, lifted ? og : 0.0f);
        context->setPaintColour(meter);
        strokeCurve(context, meteredCurve);
    }
    if (ZQ_Colour* value = getColour(colourValue))
    {
        buildCurve(curve, edited, drawnFromMiddle() ? middle() : bottom, 0.0f);
        context->setPaintColour(value);
        strokeCurve(context, curve);
    }
    drawHandles(context);
    context->popClip();
}

void ZQ_View_FixedEQ::buildCurve(Curve& points, const BandValues& values, float baseline, float levelOffset)
{
    for (int32_t i = 0; i < curvePoints; ++i)
        points[size_t(i)] = {curveStart() + 2.0f * float(i), baseline};
    const ModeShapes shapes = shapesOf(eqMode, layout);
    for (int32_t band = 0; band < shapes.count; ++band)
    {
        const size_t b = size_t(band);
        addShape(points.data(), shapes.types[b], values.frequency[b], 2.0f * values.gain[b] + levelOffset, values.q[b]);
    }
}

void ZQ_View_FixedEQ::addShape(ZQ_Point* points, EQBandType type, float c, float g, float q)
{
    switch (type)
    {
    case EQBandType::Peak:
        addPeakShape(points, c, g, q);
        break;
    case EQBandType::Bandpass:
        addBandpassShape(points, c, g, q);
        break;
    case EQBandType::LowShelf:
        addLowShelfShape(points, c, g, q);
        break;
    case EQBandType::Lowpass:
        addLowpassShape(points, c, g, q);
        break;
    case EQBandType::HighShelf:
        addHighShelfShape(points, c, g, q);
        break;
    case EQBandType::Highpass:
        addHighpassShape(points, c, g, q);
        break;
    }
}

void ZQ_View_FixedEQ::strokeCurve(ZQ_Context* context, const Curve& points)
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
        context->drawLine(points[i], points[i + 1], 1.0f);
}

ZQ_Rect ZQ_View_FixedEQ::handleBox(int32_t band, const ZQ_Graphic& graphic) const
{
    const float gw = graphic.getWidth(), gh = graphic.getHeight();
    const size_t b = size_t(band);
    return {curveStart() - gw / 2.0f + 2.0f * edited.frequency[b], middle() - gh / 2.0f - 2.0f * edited.gain[b],
            gw, gh};
}

void ZQ_View_FixedEQ::drawHandles(ZQ_Context* context)
{
    // Every band has its handle, whether its mode draws it into the curves or not.
    for (int32_t band = 0; band < layout.bands; ++band)
        if (ZQ_Graphic* graphic = getGraphic(graphicHandle + band))
            graphic->drawSimple(*context, handleBox(band, *graphic), 0.0f);
    if (ZQ_Graphic* graphic = gainHandleGraphic()) graphic->drawSimple(*context, gainHandleBox(*graphic), 0.0f);
}
