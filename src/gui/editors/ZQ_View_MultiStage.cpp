// The MSEG view's records, ports, properties, messages, pointer timer and geometry.
#include "gui/editors/ZQ_View_MultiStage.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/editors/ZQ_MultiStageEdits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t recordTypes[] = {ZQ_PARAM_BINARY | 5 << 8};
constexpr int32_t phaseTypes[] = {ZQ_PARAM_METER};
// Envelopes and phases alternate in groups of four, so MSEG5 sits at port 8 and not 4. Code has to
// go through envelopePort, phasePort and envelopeOfPort instead of adding offsets.
constexpr ZQ_PortDefinition multiStagePorts[] = {
    {0, "MSEG1", 1, recordTypes},  {1, "MSEG2", 1, recordTypes},  {2, "MSEG3", 1, recordTypes},
    {3, "MSEG4", 1, recordTypes},  {4, "Phase1", 1, phaseTypes},  {5, "Phase2", 1, phaseTypes},
    {6, "Phase3", 1, phaseTypes},  {7, "Phase4", 1, phaseTypes},  {8, "MSEG5", 1, recordTypes},
    {9, "MSEG6", 1, recordTypes},  {10, "MSEG7", 1, recordTypes}, {11, "MSEG8", 1, recordTypes},
    {12, "Phase5", 1, phaseTypes}, {13, "Phase6", 1, phaseTypes}, {14, "Phase7", 1, phaseTypes},
    {15, "Phase8", 1, phaseTypes},
};
constexpr char multiStageColours[14][32] = {"Background", "Border",    "Dot",        "Line",       "Text",
                                      "SelectDot",  "Grid",      "SelectLoop", "LoopRegion", "ShadeEnv",
                                      "LoopPoint",  "PhaseLine", "OffLine",    "Fill"};
constexpr char multiStageGraphics[5][32] = {"Background", "EnvDrag0", "EnvDrag1", "EnvDrag2", "MultiEnv"};
constexpr char stageDotShapeNames[3][ZQ_ViewProperty::nameSize] = {"square", "circle", ""};

// A fresh control's records, until the parameters arrive.
constexpr int32_t startSegments = 16;
constexpr int32_t startLoopStart = 4;
constexpr int32_t startLoopEnd = 12;
constexpr float startCurveY = -0.3f;

// How far the phase moves before the pointer is drawn again, by pointer mode.
constexpr float pointerThresholds[] = {0.0f, 0.1f, 0.02f};

// The plot area lies inside the bounds by these.
constexpr float plotLeft = 5.0f;
constexpr float plotTop = 12.0f;
constexpr float plotRight = 5.0f;
constexpr float plotBottom = 16.0f;

// Clears the record first, so fields not set here, such as editorSettings, start at zero. The loop
// fills all maxPoint points and not just those of the 16 segments, so a raised count meets usable
// ones.
void setStartRecord(ZQ_MultiStageEnvelope& envelope)
{
    std::memset(&envelope, 0, sizeof envelope);
    envelope.numSegments = startSegments;
    envelope.loopStart = startLoopStart;
    envelope.loopEnd = startLoopEnd;
    for (int32_t i = 0; i < ZQ_MultiStageEnvelope::maxPoint; ++i)
        envelope.points[i] = {float(i), 0.0f, 0.0f, startCurveY};
}
} // namespace

const ZQ_PropertyRow ZQ_View_MultiStage::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_MultiStage::layerOffset>("layerOffset", 0, 28, 0, 1),
    ZQ_Property::record<&ZQ_View_MultiStage::alphaIconOff>("alpha icon off", 0, 100, 100, 1),
    ZQ_Property::record<&ZQ_View_MultiStage::lineWidth>("line width", 1, 10, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_MultiStage::dotSize>("dot size", 3, 10, 5, 0.1f),
    ZQ_Property::record<&ZQ_View_MultiStage::dotShape>("dot shape", 0, 1, 0, 1, dotShapeNames),
};

const ZQ_ControlDescription ZQ_View_MultiStage::description =
    ZQ_ControlDescription("MultiStage", 200, 100, 0x1700)
        .withPorts(multiStagePorts)
        .withColours(multiStageColours)
        .withGraphics(multiStageGraphics)
        .withProperties(propertyRows)
        .withTimer();

// Gives the envelopes valid records before any port is connected.
ZQ_View_MultiStage::ZQ_View_MultiStage(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    for (ZQ_MultiStageEnvelope& envelope : envelopes)
        setStartRecord(envelope);
}

// Inverts envelopePort by trying each envelope. Phase ports and unknown ports give -1, which the
// callers test for.
int32_t ZQ_View_MultiStage::envelopeOfPort(int32_t port)
{
    for (int32_t envelope = 0; envelope < numEnvelopes; ++envelope)
        if (envelopePort(envelope) == port) return envelope;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Records and settings

void ZQ_View_MultiStage::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    // The data is read as a source name such as "MSEG3" and compared with the name of each
    // connected envelope. An unchanged state is skipped to save a redraw, and the message goes on
    // to the base class in either case.
    if (message == ZQ_Message_ModSourceUsage && data)
        for (int32_t envelope = 0; envelope < numEnvelopes; ++envelope)
        {
            char source[8];
            std::snprintf(source, sizeof source, "MSEG%d", int(envelope + 1));
            if (!isConnected(envelope) || std::strcmp(source, static_cast<const char*>(data)) != 0 ||
                inUse[envelope] == param)
                continue;
            inUse[envelope] = param;
            redraw();
        }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

// Makes the lowest connected envelope current: if MSEG3 connects first it becomes current, MSEG1
// then takes over, and a later MSEG2 changes nothing.
void ZQ_View_MultiStage::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    const int32_t envelope = envelopeOfPort(port);
    // Worked out before the base call, which may connect this very port; the loop includes the
    // port itself, so connecting it again does not count as first.
    bool first = envelope >= 0 && parameter;
    for (int32_t earlier = 0; first && earlier <= envelope; ++earlier)
        first = !isConnected(earlier);
    ZQ_KitControl::connectParameterPort(port, parameter);
    // Only a port that took the parameter makes its envelope current.
    if (first && isConnected(envelope)) makeCurrent(envelope);
}

void ZQ_View_MultiStage::setParameterValue(int32_t port, const void* value)
{
    const int32_t envelope = envelopeOfPort(port);
    // Phase ports end here. Their values are polled by timer instead.
    if (envelope < 0) return;
    ZQ_KitControl::setParameterValue(port, value);
    ZQ_MultiStageEnvelope& record = envelopes[envelope];
    // sendRecord passes the address of the record itself. If that comes back, there is nothing to
    // copy, and memcpy must not be given overlapping memory.
    if (value == &record) return;
    const ZQ_ParameterInfo* parameter = ports[port].parameter;
    if (!parameter || !value)
    {
        std::printf("ZQ_View_MultiStage::setParameterValue ( int inNumPort, void* inValue ) value NULL\n");
        return;
    }
    // For these ports maxValue is used as the record's size in bytes. It is held between 0 and the
    // size of the local record, so the copy cannot run past its end; a smaller size leaves the
    // rest of the old record in place.
    const size_t size = std::min(size_t(std::max(parameter->maxValue, 0.0f)), sizeof record);
    std::memcpy(&record, value, size);
    // Presets and host states may carry any count: every loop over the points relies on these.
    const int32_t arrivedSegments = record.numSegments;
    if (ZQ_MultiStageEdits::clampToPointsInUse(record))
        std::printf("oh - env[ %d ].numSegments %d\n", int(envelope), int(arrivedSegments));
    loadEditSettings();
}

// The edit mode and snaps belong to the record, so switching envelopes has to load them afresh.
void ZQ_View_MultiStage::makeCurrent(int32_t envelope)
{
    currentEnvelope = envelope;
    loadEditSettings();
}

// Unpacks one integer: bits 0 to 2 hold the mode, 8 to 14 the unit snap and 16 to 22 the value
// snap. 0x100802 gives mode 2, unit snap 8 and value snap 16.
void ZQ_View_MultiStage::loadEditSettings()
{
    const int32_t settings = current().editorSettings;
    // Three bits can hold up to 7, so larger numbers are cut back to the last mode.
    editMode = std::min(settings & 0x7, int32_t(editLevelsOnly));
    unitSnap = float((settings >> 8) & 0x7F);
    valueSnap = float((settings >> 16) & 0x7F);
}

void ZQ_View_MultiStage::storeEditSettings()
{
    // The reverse of loadEditSettings. The snaps lose their fractions and must lie within 0 to
    // 127, or they would spill into neighbouring bits or be cut when read back.
    current().editorSettings = editMode + 256 * int32_t(unitSnap) + 65536 * int32_t(valueSnap);
    sendRecord();
}

void ZQ_View_MultiStage::sendRecord()
{
    ParameterValueSet(envelopePort(currentEnvelope), &current());
}

// Showing one of this view's layers also picks the envelope to edit; hiding leaves the current
// one.
void ZQ_View_MultiStage::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    if (!show || !(mask & layerMask)) return;
    // The number of the lowest set bit is the layer: mask 0x400 is layer 10, and with a
    // layerOffset of 8 that is envelope 2. The mask cannot be zero after the test above.
    const int32_t envelope = std::countr_zero(mask) - layerOffset;
    if (envelope >= 0 && envelope < numEnvelopes && isConnected(envelope)) makeCurrent(envelope);
}

void ZQ_View_MultiStage::timer()
{
    if (!isVisible() || pointerMode == pointerOff) return;
    const auto* phase = static_cast<const float*>(getParameterValuePtr(phasePort(currentEnvelope)));
    // pointerOff has already returned, so the mode picks one of the thresholds. The phase is
    // compared with the last drawn one, so slow movement adds up: at a threshold of 0.1, steps of
    // 0.03 redraw on the fourth.
    if (!phase || std::fabs(*phase - lastPhase) <= pointerThresholds[pointerMode]) return;
    lastPhase = *phase;
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Geometry

ZQ_Rect ZQ_View_MultiStage::plotArea() const
{
    return {bounds.x + plotLeft, bounds.y + plotTop, bounds.w - plotLeft - plotRight,
            bounds.h - plotTop - plotBottom};
}

// Maps the visible span onto the plot's width; timeAt is the inverse. With a start of 0, a span of
// 16 and a plot 320 wide, time 4 lies 80 pixels from its left edge.
float ZQ_View_MultiStage::pixelX(float time) const
{
    const ZQ_Rect plot = plotArea();
    return (time - viewStart) / viewSpan * plot.w + plot.x;
}

// Levels grow upwards and pixels downwards: level 0 is the plot's bottom edge and level 1 its top.
float ZQ_View_MultiStage::pixelY(float level) const
{
    const ZQ_Rect plot = plotArea();
    return plot.y + plot.h - plot.h * level;
}

// Does not clamp, so a point outside the plot gives a time outside the view; the same holds for
// levelAt.
float ZQ_View_MultiStage::timeAt(float x) const
{
    const ZQ_Rect plot = plotArea();
    return (x - plot.x) / plot.w * viewSpan + viewStart;
}

float ZQ_View_MultiStage::levelAt(float y) const
{
    const ZQ_Rect plot = plotArea();
    return (plot.h - (y - plot.y)) / plot.h;
}

// Rounds the scale to whole pixels a unit, so the span shown may differ from the one asked for. A
// plot 190 wide with a span of 16 gives 11.875, rounded to 12, and a viewSpan of about 15.83.
void ZQ_View_MultiStage::setZoom(float span, float start)
{
    const ZQ_Rect plot = plotArea();
    // A plot narrower than half the span gets one pixel a unit, not a division by zero.
    const float pixelsPerUnit = std::max(std::trunc(plot.w / span + 0.5f), 1.0f);
    viewSpan = plot.w / pixelsPerUnit;
    viewStart = start + (std::trunc(plot.x) - plot.x) / plot.w * viewSpan;
}
