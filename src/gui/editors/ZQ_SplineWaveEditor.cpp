// The ordered spline editor's slots, initial curve, geometry and selection state.
#include "gui/editors/ZQ_SplineWaveEditor.h"

#include "engine/ZQ_ParameterInfo.h"

namespace
{
constexpr int32_t chunkTypes[] = {ZQ_PARAM_BINARY};
constexpr int32_t integerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition splineWaveEditorPorts[] = {{0, "Spline", 1, chunkTypes}, {1, "ZoomX", 1, integerTypes}};
// The order must match ColourSlot, whose values index these slots.
constexpr char splineWaveEditorColours[8][32] = {"Background", "Border", "Grid",       "Loop",
                                     "Line",       "Dot",    "LineSelect", "DotSelect"};
constexpr char splineWaveEditorGraphics[1][32] = {"GSwitchBackground"};
constexpr int32_t initialSegments = 4;
} // namespace

const ZQ_ControlDescription ZQ_SplineWaveEditor::description =
    ZQ_ControlDescription("SplineWave", 256, 64, 0x1100)
        .withPorts(splineWaveEditorPorts)
        .withColours(splineWaveEditorColours)
        .withGraphics(splineWaveEditorGraphics);

ZQ_SplineWaveEditor::ZQ_SplineWaveEditor(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    // A unit of x with both handles straight above its start: each segment rises and falls.
    pattern.curve = {{0, 0}, {0, 1}, {0, 1}, {1, 0}};
    // Free handles let the user drag both controls of these segments.
    pattern.flags = SplineSegment::kindFreeHandles;
    // The curve is inserted first, then three more copies of the pattern, which makes
    // initialSegments pieces.
    curves.insertCurve(pattern);
    for (int32_t i = 1; i < initialSegments; ++i)
        curves.insertSegments(pattern);
}

// Bounds of 256 by 64 leave an area of 236 by 24: the margin of 10 goes on every side and the
// bottom margin of 20 below.
ZQ_Rect ZQ_SplineWaveEditor::getCurveArea() const
{
    return {bounds.x + margin, bounds.y + margin, bounds.w - 2.0f * margin,
            bounds.h - 2.0f * margin - bottomMargin};
}

// Built anew on each call, so it follows changes of the bounds and the visible range.
ZQ_SplineView ZQ_SplineWaveEditor::viewMapping() const
{
    return {getCurveArea(), rangeStart, rangeEnd};
}

ZQ_Point ZQ_SplineWaveEditor::curveToView(ZQ_Point point, float length) const
{
    return viewMapping().toView(point, length == 0.0f ? curveLength() : length);
}

ZQ_Point ZQ_SplineWaveEditor::viewToCurve(ZQ_Point point, float length) const
{
    return viewMapping().toCurve(point, length == 0.0f ? curveLength() : length);
}

// Takes points 0 to numSegments(). Reading one flag is enough for an inner point, because
// setPointSelected writes the end flag and the next segment's start flag together.
bool ZQ_SplineWaveEditor::isPointSelected(int32_t point) const
{
    const int32_t first = firstSegment();
    return point == 0 ? curves[first].isStartSelected() : curves[first + point - 1].isEndSelected();
}

bool ZQ_SplineWaveEditor::hasSelection() const
{
    // The limit is inclusive: four segments have five points.
    for (int32_t point = 0; point <= numSegments(); ++point)
        if (isPointSelected(point)) return true;
    return false;
}
