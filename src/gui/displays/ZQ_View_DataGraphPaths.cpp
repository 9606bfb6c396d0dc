// The data graph's calculations: from the published block of the graph type into the point buffer.
// Every block is checked against its parameter's size as it is read: an engine may publish less than
// its layout promises, and a wrong count must not read past the block or write past the buffer.
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "gui/displays/ZQ_View_DataGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t scopeBytes = 512;
// The header holds the curve count at byte 0, the values per curve at 4, four names of 32 bytes
// from 16 and four references from 144; the values start at 144 + 4 * 4 = 160.
constexpr int32_t curveHeader = 160;
constexpr int32_t spectrumBins = 1024;
// Has two uses: as the first value of a curve it marks the curve as empty, and as a point it
// stands between the curves in the buffer.
constexpr float separator = -10000.0f;

// Copies the bytes, so the offset needs no alignment. Nothing is checked here: the caller must
// have compared the offset with the block size.
template <class T> T readAt(const uint8_t* data, int32_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

float levelOf(float power)
{
    const float magnitude = std::sqrt(power);
    // The floor keeps the logarithm away from zero; a NaN fails the comparison and gets -120 as
    // well.
    return magnitude >= 0.00001f ? 6.0377364f * fastLog2(magnitude) : -120.0f;
}

int32_t limitedCount(int32_t wanted, int32_t room)
{
    // The room can be negative when the buffer is full. It is raised to 0 because std::clamp needs
    // an upper bound that is not below the lower one.
    return std::clamp(wanted, 0, std::max(0, room));
}
} // namespace

void ZQ_View_DataGraph::addPoint(float x, float y)
{
    if (pointCount < maxPoints) points[size_t(pointCount++)] = {x, y};
}

void ZQ_View_DataGraph::calculatePath()
{
    // Shared by all graphs of the process. It limits the message below to the first such call and
    // then every 101st.
    static int32_t noGraphCountdown = 0;
    // Only the point count is reset here; the counts and starts of the curves are cleared by
    // renderOffscreen before the call.
    pointCount = 0;
    switch (graphType)
    {
    case GraphType_HorizontalPath:
        calcHorizontalPath();
        break;
    case GraphType_ScopeMinMax:
        calcScopeMinMax();
        break;
    case GraphType_AnalyserSpectrum2048:
        calcAnalyserSpectrum();
        break;
    case GraphType_PointCloud:
        calcPointCloud();
        break;
    case GraphType_NoGraph:
        if (--noGraphCountdown < 0)
        {
            ZQ_STD::logPrintf("ZQ_View_DataGraph::calculatePath() with GraphType == GraphType_NoGraph");
            noGraphCountdown = 100;
        }
        break;
    }
}

void ZQ_View_DataGraph::calcScopeMinMax()
{
    int32_t size = 0;
    const uint8_t* data = block(portOscilloscope, size);
    if (!getParamInfo(portOscilloscope))
        ZQ_STD::logPrintf("graphType == GraphType_ScopeMinMax but no parameter");
    if (!data || size < scopeBytes)
    {
        idle = true;
        return;
    }
    // 512 samples have 511 gaps, so the trace runs from x = 2 to exactly bounds.w - 2. Each sample
    // is one byte and indexes the 256 entries of levels, which give its y directly.
    const float dx = (bounds.w - 4.0f) / float(scopeBytes - 1);
    for (int32_t k = 0; k < scopeBytes; ++k)
        addPoint(2.0f + float(k) * dx, levels[data[k]]);
    curvePoints[0] = pointCount;
    pathKind = 1;
}

void ZQ_View_DataGraph::placeMarks()
{
    const int32_t width = int32_t(bounds.w);
    // One mark per 23 units of width, up to 32, each in the middle of its share. A width of 480
    // gives 20 marks with a step of 24, at 12, 36 and so on up to 468.
    markCount = std::min(width / 23, int32_t(maxMarks));
    const float step = markCount > 0 ? float(width) / float(markCount) : 0.0f;
    for (int32_t i = 0; i < markCount; ++i)
        markPositions[size_t(i)] = int32_t(roundHalfUp((float(i) + 0.5f) * step));
    // An end marker beyond any column: after the last mark has been placed, store still reads this
    // entry. The array has one element more than maxMarks for it.
    markPositions[size_t(markCount)] = 100000;
}

// Draws the levels over a logarithmic frequency axis in two phases. Low columns lie less than one
// bin apart and are interpolated between bins; from the first step of a whole bin on, each column
// shows the strongest bin it covers. Both phases pass through store, which also updates the peaks
// and notes the frequency under each mark.
void ZQ_View_DataGraph::calcAnalyserSpectrum()
{
    static int32_t rateCountdown = 0;
    int32_t size = 0;
    const uint8_t* data = block(portSpectrum, size);
    const ZQ_ParameterInfo* info = getParamInfo(portSpectrum);
    if (!info) ZQ_STD::logPrintf("GraphType == GraphType_AnalyserSpectrum2048 but no parameter");
    if (info && size < spectrumBlockSize)
    {
        ZQ_STD::logPrintf("ZQ_View_DataGraph %s Param 3 / %s is wrong type", getName(), info->name);
        curvePoints[0] = 0;
        return;
    }
    placeMarks();
    std::array<float, spectrumBins> power;
    // Without a usable block these values remain, and the graph is a flat line at the default size
    // and rate.
    power.fill(0.5f);
    int32_t fftSize = 2048;
    float rate = 44100.0f;
    if (!data)
        ZQ_STD::logPrintf("Spectrum = NULL");
    else
    {
        const int32_t n = readAt<int32_t>(data, 0);
        const float blockRate = readAt<float>(data, 4);
        // Written as a negated range test so that a NaN rate is rejected too.
        if (!(blockRate > 10000.0f && blockRate < 300000.0f))
        {
            if (--rateCountdown < 0)
            {
                ZQ_STD::logPrintf("sample rate %d in spectrum out of bounds. Set to 44k1 default.",
                                  int32_t(blockRate));
                rateCountdown = 100;
            }
        }
        else if (n < 1 || n > 2048)
            ZQ_STD::logPrintf("FFT size %d in spectrum out of bounds", n);
        else
        {
            fftSize = n;
            rate = blockRate;
            // This only ever lowers the limit: after a block with a low rate, a later one with a
            // higher rate does not raise it again here.
            highestHz = std::min(highestHz, rate * 0.5f);
            constexpr float norm = 1.0f / 4194304.0f;
            const float dc = readAt<float>(data, 12);
            power[0] = dc * dc * norm;
            // Real parts are read from 8 + 4 * k and imaginary parts from 4104 + 4 * k. The last
            // read ends at 4104 + 4 * 1023 + 4 = 8200, which is exactly spectrumBlockSize, the
            // size checked above.
            for (int32_t k = 1; k < spectrumBins; ++k)
            {
                const float re = readAt<float>(data, 8 + 4 * k);
                const float im = readAt<float>(data, 4104 + 4 * k);
                power[size_t(k)] = (re * re + im * im) * norm;
            }
        }
    }
    const int32_t width = std::min(int32_t(bounds.w), spectrumColumns);
    // At 44100 Hz and 2048 points a bin is about 21.5 Hz wide, so 50 Hz lies at bin 2.32 and 21000
    // Hz at bin 975.2.
    const float binHz = rate / float(fftSize);
    const float startBin = lowestHz / binHz;
    const float endBin = highestHz / binHz;
    // Returning here leaves the curve count that renderOffscreen cleared, so nothing is drawn.
    if (width <= 0 || startBin < 0.0f || startBin > 500.0f || endBin < startBin)
    {
        ZQ_STD::logPrintf("startBin %f, endBin %f", double(startBin), double(endBin));
        return;
    }
    // Each column multiplies the bin position by r, so that width steps lead from startBin to
    // endBin. With the bins above and 1000 columns, r is about 1.00606, and steps reach a whole
    // bin near bin 165.
    const float r = std::pow(endBin / startBin, 1.0f / float(width));
    auto p = [&power](int32_t i) { return power[size_t(std::clamp(i, 0, spectrumBins - 1))]; };
    int32_t mark = 0;
    auto store = [&](int32_t column, float value, float markPos, bool reached)
    {
        spectrumCurrent[size_t(column)] = value;
        // A peak is held until a higher value arrives or it has gone 200 updates without one; then
        // the current value replaces it.
        if (value > spectrumPeak[size_t(column)] || peakAge[size_t(column)] >= 200)
        {
            spectrumPeak[size_t(column)] = value;
            peakAge[size_t(column)] = 0;
        }
        else
            ++peakAge[size_t(column)];
        const int32_t at = markPositions[size_t(mark)];
        // The frequency noted is the bin position at the mark's column times the bin width. The
        // reached flag lets the second phase also place a mark whose column has already passed.
        if (mark < markCount && (column == at || (reached && column >= at)))
            markFrequencies[size_t(mark++)] = markPos * binHz;
    };
    float pos = startBin;
    int32_t column = 0;
    int32_t window = int32_t(pos);
    // y0 to y3 are the levels of the bin before the position, its own bin and the two after it.
    // Below bin 1 there is no earlier bin, so bin 0 is used twice; at the upper end the index
    // stops at 1023.
    float y0 = levelOf(p(startBin < 1.0f ? window : window - 1));
    float y1 = levelOf(p(window));
    float y2 = levelOf(p(window + 1));
    float y3 = levelOf(p(std::min(window, 1021) + 2));
    while (column < width)
    {
        const int32_t i = int32_t(pos);
        const float t = pos - float(i);
        // The four levels slide along with the position, so each step needs just one new
        // logarithm, and columns within the same bin need none.
        while (window < i)
        {
            ++window;
            y0 = y1;
            y1 = y2;
            y2 = y3;
            y3 = levelOf(p(std::min(window, 1021) + 2));
        }
        // Cubic through y1 and y2, with half the distance between the outer neighbours as slopes.
        // At t = 0 it gives y1 and at t = 1 it gives y2, so adjoining bins meet without a step.
        const float m1 = (y2 - y0) * 0.5f;
        const float m2 = (y3 - y1) * 0.5f;
        const float a = 2.0f * (y1 - y2) + m1 + m2;
        const float b = 3.0f * (y1 - y2) + 2.0f * m1 + m2;
        store(column++, ((a * t - b) * t + m1) * t + y1, pos, false);
        const float next = pos * r;
        const bool wide = next - pos >= 1.0f;
        pos = next;
        // From here on interpolation would pass over whole bins. pos has already moved to the next
        // column, where the second loop continues.
        if (wide) break;
    }
    while (column < width)
    {
        const int32_t lo = std::min(int32_t(pos), spectrumBins - 1);
        // The range stops before the first bin of the next column. At position 500 with r =
        // 1.00606 the next one is at 503.03, so bins 500 to 502 are compared. The first bin always
        // counts, even if hi falls below lo.
        const int32_t hi = std::min(int32_t(pos * r) - 1, spectrumBins - 1);
        float peak = p(lo);
        for (int32_t k = lo + 1; k <= hi; ++k)
            peak = std::max(peak, p(k));
        pos *= r;
        // The maximum is taken over powers, so a column costs one logarithm however many bins it
        // covers.
        store(column++, levelOf(peak), pos, true);
    }
    const float s = (bounds.h - 9.0f) / rangeDb;
    const float o = (rangeDb + minDb) * s - 9.0f;
    // The first column is entered twice, so even a graph one column wide has the two points a line
    // needs.
    addPoint(0.0f, o - s * spectrumCurrent[0]);
    for (int32_t c = 0; c < width; ++c)
        addPoint(float(c), o - s * spectrumCurrent[size_t(c)]);
    curvePoints[0] = pointCount;
    pathKind = 1;
}

void ZQ_View_DataGraph::calcHorizontalPath()
{
    int32_t size = 0;
    const uint8_t* data = block(portValue, size);
    if (!getParamInfo(portValue)) ZQ_STD::logPrintf("GraphType == GraphType_HorizontalPath but no parameter");
    if (!data || size < curveHeader)
    {
        idle = true;
        return;
    }
    // The header has room for four names and references, and the member arrays for four curves, so
    // a larger count from the block is cut down.
    const int32_t count = std::clamp(readAt<int32_t>(data, 0), 0, int32_t(maxCurves));
    const int32_t perCurve = readAt<int32_t>(data, 4);
    // Values must lie inside the block: a curve that does not fit is left empty.
    const int32_t room = (size - curveHeader) / 4;
    curveCount = std::max(count, 1);
    for (int32_t j = 0; j < count; ++j)
    {
        const size_t curve = size_t(j);
        curvePoints[curve] = 0;
        curveStarts[curve] = pointCount;
        const float reference = readAt<float>(data, 144 + 4 * j);
        // Same mapping as the values: 1 is the top at 0.5 and 0 the bottom at bounds.h - 0.5. With
        // a height of 100, a reference of 0.25 lies at 0.75 * 99 + 0.5 = 74.75.
        curveReference[curve] = reference >= 0.0f ? (1.0f - reference) * (bounds.h - 1.0f) + 0.5f : -1.0f;
        // A name may fill all 32 bytes without a terminator, so 31 are copied and the end is set
        // here.
        std::memcpy(curveNames[curve], data + 16 + 32 * j, 31);
        curveNames[curve][31] = '\0';
        // Multiplied in 64 bits, since perCurve comes from the block and could overflow 32. The
        // test must precede the read of the first value below, which relies on it.
        const bool fits = perCurve > 1 && int64_t(perCurve) * (j + 1) <= room;
        const uint8_t* values = data + curveHeader + 4 * int64_t(perCurve) * j;
        if (fits && readAt<float>(data, curveHeader + 4 * perCurve * j) != separator)
        {
            switch (polygonLine)
            {
            case 1:
                calcAveragedBand(j, values, perCurve);
                break;
            case 2:
            case 3:
                calcThickBand(j, values, perCurve);
                break;
            default:
                calcLines(j, values, perCurve);
                break;
            }
        }
        // Counted before the separator is added, so a curve's count covers its own points only.
        curvePoints[curve] = pointCount - curveStarts[curve];
        addPoint(separator, separator);
    }
    // Plain lines are stroked; the bands are closed outlines and are filled by drawCurves.
    pathKind = polygonLine == 0 ? 1 : 2;
    if (pointCount > 2) idle = false;
}

void ZQ_View_DataGraph::calcLines(int32_t, const uint8_t* values, int32_t count)
{
    const float w = bounds.w - 1.0f;
    const float h = bounds.h - 1.0f;
    // The meters, limited to 0 to 1, become point indices for drawSinglePath. All curves have the
    // same number of values, so each call stores the same pair.
    highlightEnd = int32_t(float(count) * std::clamp(meterOn, 0.0f, 1.0f));
    highlightStart = int32_t(float(count) * std::clamp(meterOff, 0.0f, 1.0f));
    // One place is kept free for the separator that follows the curve.
    const int32_t n = limitedCount(count, maxPoints - 1 - pointCount);
    for (int32_t k = 0; k < n; ++k)
    {
        // The spacing uses the full count, not n, so a curve cut short by the buffer keeps its
        // scale. The caller only passes counts above 1, so the divisor is not 0.
        addPoint(0.5f + float(k) * w / float(count - 1), (1.0f - readAt<float>(values, 4 * k)) * h + 0.5f);
    }
}

// Builds an outline from the highest and lowest value in a sliding window; nothing is averaged,
// and averageFactor only widens the window. With w = 500, a step of 0.25 and 2000 values, a factor
// of 7 gives a window of 7 values.
void ZQ_View_DataGraph::calcAveragedBand(int32_t, const uint8_t* values, int32_t count)
{
    const float w = bounds.w - 1.0f;
    const float h = bounds.h - 1.0f;
    auto value = [values](int32_t k) { return readAt<float>(values, 4 * k); };
    const float g = std::max(xResolution, w * 0.0005f);
    const int32_t columns = limitedCount(int32_t(w / g), (maxPoints - 1 - pointCount) / 2);
    const int32_t window = std::clamp(int32_t(float(count) * g / w * averageFactor), 1, count);
    if (columns <= 0) return;
    const float stride = float(count - window) / float(columns);
    const int32_t first = pointCount;
    const int32_t last = first + 2 * columns - 1;
    float previousTop = value(0);
    float previousBottom = previousTop;
    float at = 0.0f;
    for (int32_t c = 0; c < columns; ++c, at += stride)
    {
        const int32_t s = std::clamp(int32_t(at), 0, count - 1);
        const int32_t e = std::min(s + window, count);
        float top = value(s);
        float bottom = top;
        for (int32_t k = s + 1; k < e; ++k)
        {
            top = std::max(top, value(k));
            bottom = std::min(bottom, value(k));
        }
        const float x = 0.5f + float(c) * g;
        // Upper edge points fill the range from the front and lower ones from the back, so the
        // array reads as one closed outline. Taking the previous column's extremes as well makes
        // neighbouring columns overlap, which keeps steep steps connected.
        points[size_t(first + c)] = {x - polyXoff, (1.0f - std::max(top, previousTop)) * h + 0.5f - polyYoff};
        points[size_t(last - c)] = {x + polyXoff,
                                    (1.0f - std::min(bottom, previousBottom)) * h + 0.5f + polyYoff};
        previousTop = top;
        previousBottom = bottom;
    }
    pointCount = last + 1;
}

// Takes the values as pairs of low and high, folds them into columns and thickens the band by
// comparing each column with the ones before it, lowered or raised by the taps.
void ZQ_View_DataGraph::calcThickBand(int32_t, const uint8_t* values, int32_t count)
{
    const float w = bounds.w - 1.0f;
    const float h = bounds.h - 1.0f;
    const int32_t pairs = count / 2;
    if (pairs < 2 || w <= 0.0f || h <= 0.0f) return;
    // Columns per unit of width, at most 3: 1000 pairs over 500 units give 2, so a column is 0.5
    // wide.
    const float ratio = std::min(float(pairs) / w, 3.0f);
    const float columnStep = 1.0f / ratio;
    const float advance = w / float(pairs - 1);
    const float k = 1.0f / h;
    const float j = lineWidthNormal;
    const bool wide = polygonLine == 3;
    // Thicknesses in value units: k converts one unit of height, since values are multiplied by h
    // when they become points.
    const float taps2[] = {0.5f * j * k, j * k, j * k, 0.5f * j * k};
    const float taps3[] = {0.3f * k, 0.75f * j * k, j * k, 0.75f * j * k, 0.3f * k};
    const float* taps = wide ? taps3 : taps2;
    const int32_t tapCount = wide ? 5 : 4;
    std::array<float, 5> windowMin;
    std::array<float, 5> windowMax;
    // These starting values lie far outside the usual range, so window places not yet filled do
    // not win the comparisons. For the same reason m above mx means that no pair has been folded
    // in yet.
    windowMin.fill(100.0f);
    windowMax.fill(-100.0f);
    float m = 100.0f;
    float mx = -100.0f;
    const int32_t columns =
        limitedCount(int32_t(float(int32_t(w)) * ratio), (maxPoints - 1 - pointCount) / 2);
    const int32_t first = pointCount;
    int32_t forward = first;
    int32_t backward = first + 2 * columns - 1;
    float x = 0.5f;
    float accumulated = 0.0f;
    auto pair = [values](int32_t index, float& lo, float& hi)
    {
        lo = readAt<float>(values, 8 * index);
        hi = readAt<float>(values, 8 * index + 4);
    };
    // Runs one step past the last pair: that extra step reads nothing and only emits the column
    // still being gathered. The two cursors must not cross, which bounds the writes.
    for (int32_t q = 0; q <= pairs && forward < backward; ++q)
    {
        float lo = 0.0f;
        float hi = 0.0f;
        const bool flush = q == pairs;
        if (!flush) pair(q, lo, hi);
        accumulated += advance;
        // A column is emitted only once a pair was folded into it; the first pair starts the first one.
        if ((accumulated < columnStep || m > mx) && !flush)
        {
            m = std::min(m, lo);
            mx = std::max(mx, hi);
            continue;
        }
        float low = m - taps[tapCount - 1];
        float high = mx + taps[tapCount - 1];
        for (int32_t t = 0; t < tapCount - 1; ++t)
        {
            low = std::min(low, windowMin[size_t(t)] - taps[t]);
            high = std::max(high, windowMax[size_t(t)] + taps[t]);
        }
        // The oldest column drops out and the one just finished takes the last place, where it
        // widens the following columns.
        for (int32_t t = 0; t < tapCount - 2; ++t)
        {
            windowMin[size_t(t)] = windowMin[size_t(t + 1)];
            windowMax[size_t(t)] = windowMax[size_t(t + 1)];
        }
        windowMin[size_t(tapCount - 2)] = m;
        windowMax[size_t(tapCount - 2)] = mx;
        points[size_t(forward++)] = {x, (1.0f - high) * h + 0.5f};
        points[size_t(backward--)] = {x, (1.0f - low) * h + 0.5f};
        x += columnStep;
        // The pair that completed the column was not part of it, so it opens the next one.
        m = lo;
        mx = hi;
        accumulated -= columnStep;
    }
    // Columns the data did not reach close the band where it ended.
    const int32_t made = forward - first;
    if (made <= 0) return;
    // Moves the lower edge up against the upper one when fewer columns were made than planned.
    // With 100 planned and 90 made, the entries from first + 110 to first + 199 move to first +
    // 90, and 180 points remain.
    std::copy(points.begin() + (backward + 1), points.begin() + (first + 2 * columns),
              points.begin() + forward);
    pointCount = first + 2 * made;
}

void ZQ_View_DataGraph::calcPointCloud()
{
    int32_t size = 0;
    const uint8_t* data = block(portPoints, size);
    if (!getParamInfo(portPoints)) ZQ_STD::logPrintf("GraphType == GraphType_PointCloud but no parameter");
    if (!data)
    {
        idle = true;
        return;
    }
    // A pair is eight bytes: the block holds size / 8 of them.
    const int32_t pairs = std::min(size / 8, int32_t(maxPoints));
    for (int32_t k = 0; k < pairs; ++k)
    {
        const float x = readAt<float>(data, 8 * k);
        const float y = readAt<float>(data, 8 * k + 4);
        // Points outside the range are dropped rather than moved to the edge; NaN fails the
        // comparisons and is dropped too. The range -100 to 100 maps to the full width and height,
        // so 0 is the centre and 50 lies at three quarters.
        if (x > -100.0f && x < 100.0f && y > -100.0f && y < 100.0f)
            addPoint(bounds.w * x * 0.005f + bounds.w * 0.5f, bounds.h * y * 0.005f + bounds.h * 0.5f);
    }
    curvePoints[0] = pointCount;
    // Kind 0 makes renderOffscreen set single pixels instead of drawing a line.
    pathKind = 0;
}
