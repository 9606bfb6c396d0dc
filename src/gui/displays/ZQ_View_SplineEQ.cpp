/*
 * Turns port values into band records and band records into response curves. Incoming values pass
 * through setParameterValue, which converts them to the record's units and asks for a redraw;
 * painting then calls computeBandCurve, which derives filter coefficients from a record, evaluates
 * the response at sampled places and interpolates between them. The conversions come in inverse
 * pairs (Q and its position, frequency and x) that the mouse handlers share, so both directions
 * have to change together. The dragging and hovering flags close setParameterValue, so
 * followParameters has an effect only once both are cleared.
 */
#include "gui/displays/ZQ_View_SplineEQ.h"

#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_SvfCoefficients.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/displays/NaturalSpline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
using SplineEQ = ZQ_View_SplineEQ;

constexpr int32_t splineFloatTypes[] = {ZQ_PARAM_FLOAT};

// Lays the ports out by kind and then by band, at kind * 8 + band counted from 0, which
// setParameterValue relies on when it takes port % 8. Port 10, for example, is 1 * 8 + 2 and is
// named "Gain Band 3".
constexpr std::array<ZQ_PortDefinition, SplineEQ::numSplinePorts> makeSplinePorts()
{
    std::array<ZQ_PortDefinition, SplineEQ::numSplinePorts> made{};
    auto define = [&made](int32_t port, const char* base, int32_t band)
    {
        ZQ_PortDefinition& definition = made[size_t(port)];
        definition = {port, {}, 1, splineFloatTypes};
        int32_t at = 0;
        for (const char* c = base; *c; ++c)
            definition.name[at++] = *c;
        if (band == 0) return;
        for (const char* c = " Band "; *c; ++c)
            definition.name[at++] = *c;
        // A single digit is written, so this works for bands up to 9. The rest of the name stays
        // zero from the initialisation above, which terminates the string.
        definition.name[at] = char('0' + band);
    };
    const char* const bases[] = {"Freq", "Gain", "Q"};
    for (int32_t kind = 0; kind < 3; ++kind)
        for (int32_t band = 0; band < SplineEQ::portBandCount; ++band)
            define(kind * SplineEQ::portBandCount + band, bases[kind], band + 1);
    define(SplineEQ::portGlobalGain, "Global Gain", 0);
    define(SplineEQ::portSnapshotMorph, "Snapshot Morph", 0);
    define(SplineEQ::portMorphGain, "Morph Gain 1", 0);
    return made;
}

// Evaluated at compile time, so a name too long for its array stops the build instead of writing
// past the end.
constexpr std::array<ZQ_PortDefinition, SplineEQ::numSplinePorts> splinePorts = makeSplinePorts();

// The order must match the colour slots in the class, since a band's colour is found by adding its
// number to a slot: slot 15 plus band 2 is "HoveredHandle3".
constexpr char splineEQColours[27][32] = {
    "Background",      "Zero Line",       "Mixed Curve",     "Handle1",         "Handle2",
    "Handle3",         "Handle4",         "Curve1",          "Curve2",          "Curve3",
    "Curve4",          "Fill1",           "Fill2",           "Fill3",           "Fill4",
    "HoveredHandle1",  "HoveredHandle2",  "HoveredHandle3",  "HoveredHandle4",  "HoveredCurve1",
    "HoveredCurve2",   "HoveredCurve3",   "HoveredCurve4",   "HoveredFill1",    "HoveredFill2",
    "HoveredFill3",    "HoveredFill4",
};
constexpr char splineEQGraphics[1][32] = {"Background"};

constexpr float qRange = SplineEQ::highestQ - SplineEQ::lowestQ;
constexpr float gainRange = SplineEQ::highestGain - SplineEQ::lowestGain;

// The exponent of the Q port's curve, so that the middle (50) is Q 4.
float qExponent()
{
    // Solves 0.1 + 11.9 * 0.5^e = 4 for e, which gives about 1.61.
    static const float e = -std::log((4.0f - SplineEQ::lowestQ) / qRange) / std::log(2.0f);
    return e;
}

// tan on 0..pi/2, a rational approximation.
float tanApprox(float x)
{
    // The denominator reaches zero at 1.570797, just above pi/2, so callers must keep x below
    // that.
    return 0.7197523f * x * (x + 3.4828176f) * (x - 3.1587996f) * (x - 16.588167f) /
           ((x - 1.570797f) * (x - 5.3251066f) * (x + 9.960001f) * (x + 1.5766186f));
}

// log2 of the plot's frequency span, and of its lowest frequency.
float octaves()
{
    return fastLog2(SplineEQ::highestFrequency) - fastLog2(SplineEQ::lowestFrequency);
}

// The cutoff's approximation has its pole at half the rate.
constexpr float highestCutoff = 0.49f * SplineEQ::sampleRate;
} // namespace

// Positions outside 0..100 are clamped; 0 gives Q 0.1, 50 gives 4 and 100 gives 12.
float ZQ_View_SplineEQ::qOfPosition(float position)
{
    return lowestQ + qRange * std::pow(std::clamp(position, 0.0f, 100.0f) / 100.0f, qExponent());
}

// The clamp keeps the base of the power within 0..1, so a Q below the range yields 0 instead of
// NaN. Q 1 comes out near position 20.1.
float ZQ_View_SplineEQ::positionOfQ(float q)
{
    return 100.0f * std::pow(std::clamp((q - lowestQ) / qRange, 0.0f, 1.0f), 1.0f / qExponent());
}

// 440 Hz gives 69 and 55 Hz gives 33, which is why callers subtract 33 to get the frequency port's
// semitones above 55 Hz.
float ZQ_View_SplineEQ::freqToNote(float frequency)
{
    return 12.0f * (fastLog2(frequency) - fastLog2(440.0f)) + 69.0f;
}

// Equal steps in x are equal frequency ratios: the middle of the plot is about 632 Hz, the
// geometric mean of 20 and 20000. The width must not be zero; callers check that first.
float ZQ_View_SplineEQ::frequencyAt(float x, float width)
{
    return fastExp2(octaves() * x / width + fastLog2(lowestFrequency));
}

// The result counts from the plot's left edge, so handleOf adds plot.x to reach editor
// coordinates.
float ZQ_View_SplineEQ::freqToX(float frequency) const
{
    const float f = std::clamp(frequency, lowestFrequency, highestFrequency);
    return (fastLog2(f) - fastLog2(lowestFrequency)) * getPlot().w / octaves();
}

const ZQ_ControlDescription ZQ_View_SplineEQ::description =
    ZQ_ControlDescription("SplineEQ_View", 221, 117, 0x1700)
        .withPorts(splinePorts)
        .withColours(splineEQColours)
        .withGraphics(splineEQGraphics)
        .withWheel();

ZQ_View_SplineEQ::ZQ_View_SplineEQ(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds)
{
    nameAfterType(*this, "EQ_Spline_View");
    const std::array<std::pair<BandType, float>, 4> defaults = {
        {{BandType::LowShelf, 100.0f}, {BandType::Bell, 500.0f}, {BandType::Bell, 2000.0f},
         {BandType::HighShelf, 10000.0f}}};
    for (const auto& [type, frequency] : defaults)
    {
        const int32_t index = int32_t(bands.size());
        // The index equals the band's place in the vector and selects its ports: band 2 uses ports
        // 2, 10 and 18. Pitch and Q position are derived here so that they agree with frequency
        // and Q from the start.
        bands.push_back({type, frequency, freqToNote(frequency) - 33.0f, 0.0f, 1.0f, positionOfQ(1.0f), index});
    }
}

ZQ_Rect ZQ_View_SplineEQ::getPlot() const
{
    return {bounds.x + inset, bounds.y + inset, bounds.w - 2.0f * inset, bounds.h - 2.0f * inset};
}

void ZQ_View_SplineEQ::setParameterValue(int32_t port, const void* value)
{
    if (dragging || hovering || !value) return;
    ZQ_KitControl::setParameterValue(port, value);
    const float given = *static_cast<const float*>(value);
    // The remainder also yields a band for the global ports (24 gives 0), so the range test below
    // has to go with it.
    const int32_t band = port % portBandCount;
    // Bands beyond the records have ports but nothing to show.
    const bool recorded = port < portGlobalGain && band < int32_t(bands.size());
    if (recorded && port < portGain)
    {
        bands[size_t(band)].pitch = given;
        // Equals 55 * 2^(given / 12): 12 semitones give 110 Hz and 36 give 440 Hz.
        bands[size_t(band)].frequency = 110.0f * fastExp2(given / 12.0f - 1.0f);
    }
    else if (recorded && port < portQ)
        bands[size_t(band)].gain = given;
    else if (recorded)
    {
        bands[size_t(band)].q = qOfPosition(given);
        bands[size_t(band)].qPosition = given;
    }
    else if (port == portGlobalGain)
    {
        const float h = getPlot().h;
        // Simplifies to -given * h / 24, a vertical shift in pixels where up is negative: +6 dB on
        // a plot 120 high gives -30.
        globalGainOffset = h - (given - lowestGain) * h / gainRange - h / 2.0f;
    }
    else if (port == portSnapshotMorph)
    {
        ZQ_STD::logPrintf("MORPH: %f", double(given));
        morphPosition = given;
    }
    redraw();
}

// Goes through setParameterValue, so the values are converted as if they had just arrived. Ports
// without a parameter are skipped, and the reading stops at the global gain.
void ZQ_View_SplineEQ::followParameters()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (int32_t port = 0; port <= portGlobalGain; ++port)
        if (const ZQ_ParameterInfo* parameter = ports[port].parameter)
            setParameterValue(port, bridge->getParameterValuePtr(parameter->ParamID));
}

void ZQ_View_SplineEQ::send(int32_t port, float value)
{
    ParameterValueSet(port, &value);
}

// The highest gain lies at the plot's top and the lowest at its bottom: 6 dB on a plot 120 high is
// 30 pixels down, before the global gain shifts it.
ZQ_Point ZQ_View_SplineEQ::handleOf(const Band& band) const
{
    const ZQ_Rect plot = getPlot();
    const float y = plot.h - (band.gain - lowestGain) * plot.h / gainRange;
    return {freqToX(band.frequency) + plot.x, y + plot.y + globalGainOffset};
}

// The handle is set even when the plot has no area; the points are then left empty, which drawBand
// checks for. The global gain is not in the points, so painting has to add it.
void ZQ_View_SplineEQ::computeBandCurve(std::vector<ZQ_Point>& points, ZQ_Point& handle, const Band& band) const
{
    const ZQ_Rect plot = getPlot();
    const float w = plot.w, h = plot.h;
    handle = handleOf(band);
    points.clear();
    if (!(w > 0.0f && h > 0.0f)) return;

    // The filter's coefficients; the cutoff stays below the approximation's pole.
    const float a = std::clamp(band.frequency, 0.0f, highestCutoff) / sampleRate;
    const float g = tanApprox(std::numbers::pi_v<float> * a);
    // This is 10^(gain / 40), the square root of the linear gain: +12 dB gives about 2 where the
    // full amplitude ratio is about 4.
    const float A = std::pow(10.0f, band.gain * 0.025f);
    // Squeezes the Q range 0.1..12 into 0.1..2 for the shelves, so Q 1 becomes about 0.24; bells
    // take the Q unchanged.
    const float shelfQ = (band.q - lowestQ) * 1.9f / qRange + 0.1f;
    ZQ_SvfCoefficients c;
    switch (band.type)
    {
    case BandType::Bell:
        calcSvfCoefficients(c, 7, g, band.q, A);
        break;
    case BandType::LowShelf:
        calcSvfCoefficients(c, 5, g, shelfQ, A);
        break;
    case BandType::HighShelf:
        calcSvfCoefficients(c, 6, g, shelfQ, A);
        break;
    }

    // The handle's x among 201 evenly spaced ones; at a place of the grid the handle's stays.
    const float handleX = handle.x - plot.x;
    // The grid below ends at 99.5 % of the width, so the right edge is added here.
    std::vector<float> xs = {handleX, w};
    for (int32_t i = 0; i < 200; ++i)
        if (const float x = float(i) * w * 0.005f; x != handleX) xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    // A handle at the right edge equals w, which the loop's test does not catch. The spline needs
    // distinct, ascending x values.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    // The state-variable filter as a ratio of two quadratics in z, with m0, m1 and m2 weighting
    // its input, band and low outputs. As a check, at z = 1 the denominator is 4gg and the
    // numerator 4gg * (m0 + m2), so the gain at 0 Hz is m0 + m2.
    const float gg = c.g * c.g, gk = c.g * c.k;
    const std::complex<float> d2 = 1.0f + gk + gg, d1 = 2.0f * gg - 2.0f, d0 = 1.0f - gk + gg;
    const std::complex<float> n2 = c.m0 * (1.0f + gk + gg) + c.m1 * c.g + c.m2 * gg;
    const std::complex<float> n1 = c.m0 * (2.0f * gg - 2.0f) + 2.0f * c.m2 * gg;
    const std::complex<float> n0 = c.m0 * (1.0f - gk + gg) - c.m1 * c.g + c.m2 * gg;
    std::vector<ZQ_Point> samples;
    samples.reserve(xs.size());
    for (const float x : xs)
    {
        const float omega = 2.0f * std::numbers::pi_v<float> * frequencyAt(x, w) / sampleRate;
        // The response at a frequency is the transfer function on the unit circle; 12 kHz at the
        // 48 kHz rate lies a quarter turn round.
        const std::complex<float> z = std::polar(1.0f, omega);
        const float level = 20.0f * std::log10(std::abs(((n2 * z + n1) * z + n0) / ((d2 * z + d1) * z + d0)));
        samples.push_back({x, h - (level - lowestGain) * h / gainRange});
    }

    // One point per pixel between the first and the last sample.
    const ZQ_Point first = samples.front(), last = samples.back();
    const NaturalSpline spline(std::move(samples));
    points.push_back(first);
    for (float x = std::trunc(first.x); x < last.x; x += 1.0f)
        points.push_back({x, spline.at(x)});
    points.push_back(last);
    std::erase_if(points, [w](const ZQ_Point& p) { return p.x < 0.0f || p.x > w; });
}

bool ZQ_View_SplineEQ::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    using ZQ_ControlMenuItems::commandControlSpecific;
    // Dismissed menus and menu type 0 count as handled, as do control-specific entries of the edit
    // menu below; the rest goes to the base class.
    if (chosen == 0 || !entry || menuType == 0) return true;
    if (menuType == ZQ_ViewMan::editMenuType && ZQ_ControlMenuItems::commandOf(entry->value) == commandControlSpecific) return true;
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}
