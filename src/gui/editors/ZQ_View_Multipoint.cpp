// The multipoint editor's records, ports, properties, arriving values, geometry and the wave services of
// its order view.
#include "gui/editors/ZQ_View_Multipoint.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/editors/ZQ_MultipointEdits.h"
#include "gui/editors/ZQ_MultipointOrderView.h"
#include "gui/editors/ZQ_MultipointSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The shift binds tighter than the or, so the 2 lands in the bits from 8 upwards, beside the type
// in the low bits.
constexpr int32_t curveTypes[] = {ZQ_PARAM_BINARY | 2 << 8};
constexpr int32_t tableTypes[] = {ZQ_PARAM_BINARY | 4 << 8};
constexpr int32_t selectTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t modeTypes[] = {ZQ_PARAM_INTEGER};
// The numbers follow the Port enum, because the code below indexes ports with portCurve,
// portSelect and the rest.
constexpr ZQ_PortDefinition multipointPorts[] = {
    {0, "Curve", 1, curveTypes},
    {1, "Wavetables", 1, tableTypes},
    {2, "Select", 1, selectTypes},
    {3, "Mode", 1, modeTypes},
};
// In the order of ColourSlot: the drawing picks a colour by its slot number, so a name moved here
// changes what gets painted with it.
constexpr char multipointColours[8][32] = {"Background", "Border",    "Dot",        "Line",
                                     "Text",       "SelectDot", "MorphCurve", "Curve Fill"};
constexpr char multipointGraphics[1][32] = {"Background"};
constexpr char multipointDotShapeNames[3][ZQ_ViewProperty::nameSize] = {"square", "circle", ""};

// The inner rectangle lies this far inside the bounds.
constexpr float innerInset = 5.0f;
// A dot is hit within this squared distance in pixels.
constexpr float dotReach = 59.0f;

// The points of every wave of a new control.
constexpr float startX[] = {0.0f, 0.1f, 0.5f, 0.9f};
// Points store y downwards, -1 at the top edge and 1 at the bottom: the second point is drawn
// below the centre line, the last one above it.
constexpr float startY[] = {0.0f, 0.5f, 0.0f, -0.5f};

constexpr const char* nullValueLine =
    "ZQ_View_Multipoint::setParameterValue ( int inNumPort, void* inValue ) value NULL\n";

// Two tables, because getWaveSummary reads the output of renderWave while it writes its own. A
// returned pointer holds its wave only until the next call, from whichever editor, so callers must
// use or copy the samples first.
float renderTable[ZQ_View_Multipoint::renderSize];
float summaryTable[ZQ_View_Multipoint::renderSize];

bool isWave(int32_t wave)
{
    return wave >= 0 && wave < ZQ_View_Multipoint::numWaves;
}
} // namespace

const ZQ_PropertyRow ZQ_View_Multipoint::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Multipoint::lineWidth>("line width", 1, 10, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_Multipoint::dotSize>("dot size", 3, 10, 5, 0.1f),
    ZQ_Property::record<&ZQ_View_Multipoint::dotShape>("dot shape", 0, 1, 0, 1, dotShapeNames),
};

const ZQ_ControlDescription ZQ_View_Multipoint::description =
    ZQ_ControlDescription("MultiPoint", 200, 100, 0x1700)
        .withPorts(multipointPorts)
        .withColours(multipointColours)
        .withGraphics(multipointGraphics)
        .withProperties(propertyRows);

// Only the points are filled in; the wave tables stay at zero from their initialiser.
ZQ_View_Multipoint::ZQ_View_Multipoint(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    curveSet.numPoints = int32_t(std::size(startX));
    for (int32_t wave = 0; wave < numWaves; ++wave)
        for (int32_t i = 0; i < curveSet.numPoints; ++i)
        {
            curveSet.pointX[wave][i] = startX[i];
            curveSet.pointY[wave][i] = startY[i];
        }
}

ZQ_View_Multipoint::~ZQ_View_Multipoint()
{
    // The order view is not owned and may outlive this editor, so it has to drop its client here.
    if (orderView) orderView->forgetClient(this);
}

// ---------------------------------------------------------------------------------------------
// Arriving values

void ZQ_View_Multipoint::setParameterValue(int32_t port, const void* value)
{
    ZQ_KitControl::setParameterValue(port, value);
    switch (port)
    {
    case portCurve:
        // sendCurve hands out the address of curveSet itself. When that same address arrives here
        // the record is already current, and a memcpy onto itself would be undefined.
        if (value != &curveSet) takeCurve(value);
        break;
    case portWavetables:
        if (value != &waveTables) takeTables(value);
        break;
    case portSelect:
        if (value) takeSelect(*static_cast<const float*>(value));
        break;
    case portMode:
        if (value) takeMode(*static_cast<const float*>(value));
        break;
    default:
        break;
    }
}

void ZQ_View_Multipoint::takeCurve(const void* value)
{
    // For binary ports the parameter's maxValue serves as the size of the record in bytes, so
    // without a parameter nothing can be copied.
    const ZQ_ParameterInfo* parameter = ports[portCurve].parameter;
    if (!parameter || !value)
    {
        std::printf("%s", nullValueLine);
        return;
    }
    // The smaller of the announced size and our own record is copied; after a short record the
    // remaining bytes keep their former content.
    const size_t size = std::min(size_t(std::max(parameter->maxValue, 0.0f)), sizeof curveSet);
    std::memcpy(&curveSet, value, size);
    // Presets and host states may carry any count and values: every loop over the points relies on the
    // count, the drawing on finite values.
    ZQ_MultipointEdits::limitPointCount(curveSet);
    ZQ_MultipointEdits::limitValues(curveSet);
    // Needs the limited count from above, so that the selection keeps no index beyond the new
    // points.
    selection.limitTo(curveSet.numPoints);
    markAllWavesDirty();
}

void ZQ_View_Multipoint::takeTables(const void* value)
{
    const ZQ_ParameterInfo* parameter = ports[portWavetables].parameter;
    if (!parameter || !value)
    {
        std::printf("%s", nullValueLine);
        return;
    }
    const auto size = int32_t(std::max(parameter->maxValue, 0.0f));
    // A differing size is reported but not refused: the copy below takes the smaller of both
    // sizes.
    if (size != int32_t(sizeof waveTables)) std::printf("oops... Wavevalues size is %d\n", int(size));
    std::memcpy(&waveTables, value, std::min(size_t(size), sizeof waveTables));
    ZQ_MultipointEdits::limitValues(waveTables);
    markAllWavesDirty();
}

void ZQ_View_Multipoint::takeSelect(float value)
{
    // Kept relative to the port's minimum, so that 0 is the first wave: with a minimum of 1, a
    // value of 3.4 gives 2.4 and thus wave 2. The position is stored unlimited; nearestWave and
    // morphPair limit it themselves.
    wavePosition = value - getMinValue(portSelect);
    // A pinned wave stays on show while the port moves; only the morph preview follows the new
    // position then.
    if (pinnedWave == followSelect)
    {
        const int32_t wave = nearestWave(wavePosition);
        if (wave != currentWave)
        {
            currentWave = wave;
            if (orderView) orderView->selectWave(currentWave);
        }
    }
    redraw();
}

void ZQ_View_Multipoint::takeMode(float value)
{
    // Limited before the conversion, since turning a float outside the integer range into an int
    // is undefined. NaN and infinities count as 0, the periodic mode.
    const float limited = std::isfinite(value) ? std::clamp(value, -1.0f, 8.0f) : 0.0f;
    // The 0.1 lifts values that fall just short of a whole number before truncation: 1.95 becomes
    // 2.
    const auto m = int32_t(limited + 0.1f);
    const int32_t mode = m == 1 ? modeOneShot : m == 2 || m == 3 ? modeWaveTables : modePeriodic;
    if (mode == editMode) return;
    editMode = mode;
    // The mode decides what renderWave returns, so summaries made in the former mode no longer
    // hold.
    markAllWavesDirty();
    redraw();
}

void ZQ_View_Multipoint::sendCurve()
{
    ParameterValueSet(portCurve, &curveSet);
}

void ZQ_View_Multipoint::sendTables()
{
    ParameterValueSet(portWavetables, &waveTables);
}

void ZQ_View_Multipoint::markAllWavesDirty()
{
    if (!orderView) return;
    for (int32_t wave = 0; wave < numWaves; ++wave)
        orderView->markWaveDirty(wave);
}

// ---------------------------------------------------------------------------------------------
// Geometry

ZQ_Rect ZQ_View_Multipoint::innerRect() const
{
    return {bounds.x + innerInset, bounds.y + innerInset, bounds.w - 2.0f * innerInset,
            bounds.h - 2.0f * innerInset};
}

// Accepts 0 to numPoints. The index numPoints is the end dot at the right edge, which borrows the
// height of point 0 because a periodic wave closes on its start: with 4 points, dot 4 has x = 1
// and the y of point 0.
ZQ_Point ZQ_View_Multipoint::dotPosition(int32_t point) const
{
    const ZQ_Rect r = innerRect();
    const int32_t index = point < curveSet.numPoints ? point : 0;
    const float x = point < curveSet.numPoints ? curveSet.pointX[currentWave][point] : 1.0f;
    return {r.x + x * r.w, r.y + (curveSet.pointY[currentWave][index] + 1.0f) * r.h * 0.5f};
}

// Table values count upwards, unlike the y of points, hence the subtraction. Dividing by numValues
// - 1 puts sample 127 at the right edge.
ZQ_Point ZQ_View_Multipoint::samplePosition(int32_t sample, float value) const
{
    const ZQ_Rect r = innerRect();
    return {r.x + 0.5f + float(sample) * r.w / float(numValues - 1),
            r.y + r.h * 0.5f + 0.5f - value * r.h * 0.5f};
}

int32_t ZQ_View_Multipoint::hitTestPoint(ZQ_Point point) const
{
    int32_t best = -1;
    float bestDistance = dotReach;
    for (int32_t i = 0; i <= curveSet.numPoints; ++i)
    {
        const ZQ_Point dot = dotPosition(i);
        const float dx = dot.x - point.x, dy = dot.y - point.y;
        if (dx * dx + dy * dy >= bestDistance) continue;
        best = i;
        bestDistance = dx * dx + dy * dy;
    }
    return best;
}

int32_t ZQ_View_Multipoint::nearestWave(float position)
{
    if (!std::isfinite(position)) return 0;
    return int32_t(std::lround(std::clamp(position, 0.0f, float(numWaves - 1))));
}

// Position 2.25 gives waves 2 and 3 with weight 0.25. From position 15 on, first is 15 and second
// is 16, which is no valid wave: callers must bring second back into range before using it as an
// index. A negative position gives wave 0 with weight 0.
void ZQ_View_Multipoint::morphPair(int32_t& first, int32_t& second, float& weight) const
{
    const float position = std::isfinite(wavePosition) ? wavePosition : 0.0f;
    const float whole = std::trunc(std::clamp(position, 0.0f, float(numWaves - 1)));
    first = int32_t(whole);
    weight = std::clamp(position - std::trunc(position), 0.0f, 1.0f);
    second = first + 1;
}

// ---------------------------------------------------------------------------------------------
// Wave services

void ZQ_View_Multipoint::setCurrentWave(int32_t wave)
{
    if (!isWave(wave)) return;
    currentWave = wave;
    // Adds the minimum that takeSelect subtracts. As currentWave is already set, a value that
    // returns through takeSelect finds no change and does not call the order view again.
    if (pinnedWave == followSelect && ports[portSelect].parameter)
    {
        const float value = float(wave) + getMinValue(portSelect);
        ParameterValueSet(portSelect, &value);
    }
    redraw();
}

// The two records have different types, so the edit must be a generic callable that compiles for
// both. It runs first, then the whole record goes out.
template <class Edit> void ZQ_View_Multipoint::editWaves(Edit&& edit)
{
    if (inTableMode())
    {
        edit(waveTables);
        sendTables();
    }
    else
    {
        edit(curveSet);
        sendCurve();
    }
}

void ZQ_View_Multipoint::moveWave(int32_t from, int32_t to)
{
    if (!isWave(from) || !isWave(to)) return;
    editWaves([&](auto& record) { ZQ_MultipointEdits::moveWave(record, from, to); });
}

void ZQ_View_Multipoint::copyWave(int32_t from, int32_t to)
{
    if (from == to || !isWave(from) || !isWave(to)) return;
    editWaves([&](auto& record) { ZQ_MultipointEdits::copyWave(record, from, to); });
}

void ZQ_View_Multipoint::morphWaves(int32_t a, int32_t b)
{
    // Equal or adjacent waves have none between them, so nothing is edited or sent.
    if (!isWave(a) || !isWave(b) || std::abs(a - b) <= 1) return;
    editWaves([&](auto& record) { ZQ_MultipointEdits::morphWaves(record, a, b); });
}

void ZQ_View_Multipoint::attachOrderView(ZQ_MultipointOrderView* view)
{
    // An order view taken over by another one is told, so that it never detaches its successor.
    if (orderView && orderView != view) orderView->forgetClient(this);
    orderView = view;
    if (orderView) orderView->selectWave(currentWave);
}

const float* ZQ_View_Multipoint::renderWave(int32_t wave)
{
    // Clearing first gives silence for an invalid wave, and zeros for samples that no segment
    // covers, such as those before a first point with x above 0.
    std::fill(std::begin(renderTable), std::end(renderTable), 0.0f);
    if (!isWave(wave)) return renderTable;
    if (inTableMode())
    {
        // Integer scaling spreads 128 values over 256 samples and stays inside the table: sample
        // 255 reads value 126.
        for (int32_t s = 0; s < renderSize; ++s)
            renderTable[s] = waveTables.value[wave][s * (numValues - 1) / renderSize];
        return renderTable;
    }
    // An x of 1 gives 256, one past the table, which serves as an exclusive end or as the start of
    // an empty segment.
    const auto sampleOf = [](float x)
    { return std::isfinite(x) ? int32_t(std::floor(std::clamp(x, 0.0f, 1.0f) * float(renderSize))) : 0; };
    for (int32_t i = 0; i < curveSet.numPoints; ++i)
    {
        const int32_t first = sampleOf(curveSet.pointX[wave][i]);
        const int32_t end = i + 1 < curveSet.numPoints
                                ? std::min(sampleOf(curveSet.pointX[wave][i + 1]), renderSize)
                                : renderSize;
        const ZQ_MultipointSegment segment = ZQ_MultipointSegment::of(curveSet, wave, i, isOneShot());
        // The starting points cover samples 0-24, 25-127, 128-229 and 230-255. Points that share a
        // sample, or lie out of order, skip the loop, so the division never sees zero. The sign
        // flips because points count y downwards.
        for (int32_t s = first; s < end; ++s)
            renderTable[s] = -segment.valueAt(float(s - first) / float(end - first));
    }
    return renderTable;
}

const float* ZQ_View_Multipoint::getWaveSummary(int32_t wave, int32_t count)
{
    const float* samples = renderWave(wave);
    // With at most 256 runs, each has at least one sample.
    count = std::clamp(count, 1, renderSize);
    int32_t start = 0;
    for (int32_t run = 0; run < count; ++run)
    {
        // Computed from the run number instead of a fixed length, so no samples are lost to
        // rounding: 3 runs end at 85, 170 and 256.
        const int32_t end = (run + 1) * renderSize / count;
        float loudest = 0.0f;
        for (int32_t s = start; s < end; ++s)
            if (std::fabs(samples[s]) > std::fabs(loudest)) loudest = samples[s];
        // Keeps its sign, so that a trough stays a trough; of equal sizes the earlier sample wins.
        summaryTable[run] = loudest;
        start = end;
    }
    return summaryTable;
}
