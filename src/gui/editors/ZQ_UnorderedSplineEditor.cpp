// The unordered spline editor's slots, initial knots, properties, geometry, and what its palette and
// range slider ask of it.
#include "gui/editors/ZQ_UnorderedSplineEditor.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"

#include <cstring>

namespace
{
// Keeps the editor's state and turns it into what the drawing, mouse and palette code need. Knots
// hold their handles as fractions, so the geometry methods first build a segment's curve from two
// knots and then map it through viewMapping, which joins the curve area with the visible range.
// The palette and the range slider change tool, handlesMode and the range here, and the palette
// reads its buttons back through getPaletteState.
constexpr int32_t unorderedChunkTypes[] = {ZQ_PARAM_BINARY};
constexpr int32_t unorderedIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition unorderedSplineEditorPorts[] = {{0, "Spline", 1, unorderedChunkTypes},
                                                            {1, "ZoomX", 1, unorderedIntegerTypes}};
// The names stand in the order of ColourSlot in the header, whose values the drawing code passes
// to getColour, so a name added or moved here needs the same change there.
constexpr char unorderedSplineEditorColours[11][32] = {"Background", "Border",    "Grid",      "Loop",
                                      "Dot",        "DotSelect", "Line",      "LineSelect",
                                      "LineHilite", "Knots",     "SelectRect"};
constexpr char unorderedSplineEditorGraphics[1][32] = {"GSwitchBackground"};
// The curve's ends are the first and last knots by list order, not by x, so the knots at 0 and 1
// must stay outermost here.
const ZQ_Point initialKnots[] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
const ZQ_Point initialHandle(0.1f, 0.7f);

// Palette kinds: a button of a tool group, an on/off switch.
constexpr int32_t paletteTool = 2;
constexpr int32_t paletteSwitch = 1;

ZQ_PaletteEntry paletteEntry(int32_t code, const char* label, int32_t kind)
{
    ZQ_PaletteEntry entry{};
    entry.code = code;
    // The entry starts zeroed and each copy stops one byte short of the array, so a label that is
    // too long is cut but still ends in a zero.
    std::strncpy(entry.label, label, sizeof entry.label - 1);
    std::strncpy(entry.secondLabel, label, sizeof entry.secondLabel - 1);
    entry.kind = kind;
    return entry;
}
} // namespace

const ZQ_PropertyRow ZQ_UnorderedSplineEditor::propertyRows[] = {
    ZQ_Property::record<&ZQ_UnorderedSplineEditor::lineWidth>("Line Width", 1, 5, 3, 0.1f),
    ZQ_Property::record<&ZQ_UnorderedSplineEditor::dotRadius>("Dot Radius", 2, 6, 4, 0.1f),
};

const ZQ_ControlDescription ZQ_UnorderedSplineEditor::description =
    ZQ_ControlDescription("UnoSplineWave", 256, 64, 0x1100)
        .withPorts(unorderedSplineEditorPorts)
        .withColours(unorderedSplineEditorColours)
        .withGraphics(unorderedSplineEditorGraphics)
        .withProperties(propertyRows)
        .withWheel();

ZQ_UnorderedSplineEditor::ZQ_UnorderedSplineEditor(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    // Its instances share the ordered editor's names.
    nameAfterType(*this, "SplineWave");
    for (const ZQ_Point& point : initialKnots)
    {
        SplineKnot knot;
        knot.x = point.x;
        knot.y = point.y;
        knot.inX = knot.outX = initialHandle.x;
        knot.inY = knot.outY = initialHandle.y;
        knots.addKnot(knot);
    }
    // The empty entry has code 0 and is the only mark of the list's end, as getPaletteState hands
    // out a bare pointer. A new button also needs a larger array in the header.
    paletteEntries = {paletteEntry(paletteCut, "Cut", paletteTool),
                      paletteEntry('L', "L", paletteTool),
                      paletteEntry('S', "S", paletteTool),
                      paletteEntry('Q', "Q", paletteTool),
                      paletteEntry(paletteHandles, "HS", paletteSwitch),
                      ZQ_PaletteEntry{}};
}

// ---------------------------------------------------------------------------------------------
// Palette and range slider

void ZQ_UnorderedSplineEditor::updatePaletteState()
{
    for (ZQ_PaletteEntry& entry : paletteEntries)
    {
        if (entry.code == 0) break;
        entry.visible = true;
        // toolVertical, toolCubic and toolHandles have no button, so with one of them current no
        // tool button is lit.
        switch (entry.code)
        {
        case paletteHandles:
            entry.on = handlesMode;
            break;
        case paletteCut:
            entry.on = tool == toolCut;
            break;
        case 'L':
            entry.on = tool == toolL;
            break;
        case 'S':
            entry.on = tool == toolS;
            break;
        case 'Q':
            entry.on = tool == toolQuadric;
            break;
        default:
            break;
        }
    }
}

const ZQ_PaletteEntry* ZQ_UnorderedSplineEditor::getPaletteState()
{
    // Refreshed on each call, as the tool can also change through the menu. The pointer leads into
    // a member array and is valid while the editor lives.
    updatePaletteState();
    return paletteEntries.data();
}

void ZQ_UnorderedSplineEditor::paletteCommand(int32_t code, bool on)
{
    if (code == paletteHandles)
    {
        handlesMode = on;
        redraw();
    }
    else if (on)
    {
        // Only switching on chooses a tool; a tool button switched off is ignored, so the current
        // tool stays. handlesMode keeps its value here, unlike in setTool.
        switch (code)
        {
        case 'L':
            tool = toolL;
            break;
        case 'Q':
            tool = toolQuadric;
            break;
        case 'S':
            tool = toolS;
            break;
        case paletteCut:
            tool = toolCut;
            break;
        default:
            break;
        }
    }
    if (palette) palette->rebuild();
}

void ZQ_UnorderedSplineEditor::setRange(float start, float end)
{
    rangeStart = start;
    rangeEnd = end;
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Geometry

ZQ_Rect ZQ_UnorderedSplineEditor::getCurveArea() const
{
    // With the margin of 10 off each side, bounds of 256 by 64 leave a curve area of 236 by 44.
    return {bounds.x + margin, bounds.y + margin, bounds.w - 2.0f * margin, bounds.h - 2.0f * margin};
}

ZQ_SplineView ZQ_UnorderedSplineEditor::viewMapping() const
{
    return {getCurveArea(), rangeStart, rangeEnd};
}

ZQ_Point ZQ_UnorderedSplineEditor::curveToView(ZQ_Point point, float length) const
{
    return viewMapping().toView(point, length == 0.0f ? knots.getLength() : length);
}

ZQ_Point ZQ_UnorderedSplineEditor::viewToCurve(ZQ_Point point, float length) const
{
    return viewMapping().toCurve(point, length == 0.0f ? knots.getLength() : length);
}

SplineCurve ZQ_UnorderedSplineEditor::viewCurve(const SplineKnot& a, const SplineKnot& b) const
{
    return viewMapping().toView(curveBetween(a, b), knots.getLength());
}

SplineCurve ZQ_UnorderedSplineEditor::getSegmentCurve(int32_t a, int32_t b, bool inView) const
{
    return inView ? viewCurve(knots[a], knots[b]) : curveBetween(knots[a], knots[b]);
}

ZQ_Point ZQ_UnorderedSplineEditor::getHandlePoint(int32_t knot, bool outgoing, bool inView) const
{
    // A handle belongs to a segment, so there must be a neighbour on that side: hitHandles asks
    // for no incoming handle of the first knot and no outgoing one of the last.
    return outgoing ? getSegmentCurve(knot, knots.nextKnot(knot), inView).control1
                    : getSegmentCurve(knots.previousKnot(knot), knot, inView).control2;
}

void ZQ_UnorderedSplineEditor::setHandleFromPoint(ZQ_Point point, int32_t knot, bool outgoing)
{
    SplineKnot& target = knots[knot];
    // The fractions depend on both ends of the segment, so the whole curve is built, one control
    // point replaced and the result converted. Only the moved handle is stored; the other keeps
    // its exact value.
    SplineCurve curve = outgoing ? getSegmentCurve(knot, knots.nextKnot(knot), true)
                                 : getSegmentCurve(knots.previousKnot(knot), knot, true);
    (outgoing ? curve.control1 : curve.control2) = point;
    // The mapping to the view is affine in each coordinate: fractions of the span are the same there.
    curve.toHandleFractions();
    if (outgoing)
    {
        target.outX = curve.control1.x;
        target.outY = curve.control1.y;
    }
    else
    {
        target.inX = curve.control2.x;
        target.inY = curve.control2.y;
    }
}

void ZQ_UnorderedSplineEditor::deselectAll()
{
    for (int32_t i = 0; i < knots.getCount(); ++i)
        knots[i].selected = 0;
}

void ZQ_UnorderedSplineEditor::moveSelectedKnots(ZQ_Point delta)
{
    knots.moveSelected(delta.x, delta.y);
}
