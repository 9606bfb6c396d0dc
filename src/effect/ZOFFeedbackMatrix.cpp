#include "effect/ZOFFeedbackMatrix.h"

#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFchannelParameters.h"
#include "effect/ZOFmainParameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
using namespace ZOF_Vec4Ops;
using V = ZOF_Vec4;

using ZOF::unit;

// Lane k of a routing's input and output is line k; `route` maps the gains and one sample of the four
// lines to the four feedback samples.
template <typename Route>
void runMatrix(const float* lines, float* feedback, ZOFfeedbackGains& gains, Route route)
{
    V gain = V::load(gains.gain);
    const V increment = V::load(gains.increment);
    for (int i = 0; i < unit; i += 4)
    {
        // Four samples of each line, turned into four samples of all lines.
        V s0 = V::load(lines + i), s1 = V::load(lines + unit + i), s2 = V::load(lines + 2 * unit + i),
          s3 = V::load(lines + 3 * unit + i);
        transpose(s0, s1, s2, s3);
        V* samples[4] = {&s0, &s1, &s2, &s3};
        for (V* s : samples)
        {
            gain = gain + increment;
            *s = route(gain, *s);
        }
        transpose(s0, s1, s2, s3);
        s0.store(feedback + i);
        s1.store(feedback + unit + i);
        s2.store(feedback + 2 * unit + i);
        s3.store(feedback + 3 * unit + i);
    }
    gain.store(gains.gain);
}
} // namespace

void matrixFourMono(const float* lines, float* feedback, ZOFfeedbackGains& gains, const ZOFmainParameters&)
{
    runMatrix(lines, feedback, gains, [](V g, V l) { return g * l; });
}

// The gain belongs to the source line.
void matrixDualPingpong(const float* lines, float* feedback, ZOFfeedbackGains& gains,
                        const ZOFmainParameters&)
{
    runMatrix(lines, feedback, gains, [](V g, V l) { return shuffle<1, 0, 3, 2>(g * l); });
}

void matrixQuadPingpong(const float* lines, float* feedback, ZOFfeedbackGains& gains,
                        const ZOFmainParameters&)
{
    runMatrix(lines, feedback, gains, [](V g, V l) { return shuffle<2, 0, 3, 1>(g * l); });
}

// Orthogonal rows of length sqrt(2), no normalisation: the write gain holds the level. The gain belongs
// to the destination line.
void matrixQuadPermute(const float* lines, float* feedback, ZOFfeedbackGains& gains, const ZOFmainParameters&)
{
    const V outerSign{_mm_setr_ps(1.0f, -1.0f, 1.0f, 1.0f)};
    const V innerSign{_mm_setr_ps(1.0f, 1.0f, -1.0f, -1.0f)};
    runMatrix(lines, feedback, gains,
              [&](V g, V l)
              { return g * outerSign * (shuffle<1, 0, 0, 1>(l) + innerSign * shuffle<2, 3, 3, 2>(l)); });
}

// The Householder reflection L - (sum / 2): orthogonal, gain 1.
void matrixQuadNetwork(const float* lines, float* feedback, ZOFfeedbackGains& gains, const ZOFmainParameters&)
{
    runMatrix(lines, feedback, gains,
              [](V g, V l)
              {
                  const V pairs = l + shuffle<1, 0, 3, 2>(l);
                  const V sum = pairs + shuffle<2, 3, 0, 1>(pairs);
                  return g * (l - V::broadcast(0.5f) * sum);
              });
}

// Lines 1 and 2 feed lines 3 and 4 at full level and have no feedback of their own.
void matrix12Into34(const float* lines, float* feedback, ZOFfeedbackGains& gains, const ZOFmainParameters&)
{
    const V upperPair{_mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1))};
    runMatrix(lines, feedback, gains, [&](V g, V l) { return upperPair & (g * l + shuffle<0, 1, 0, 1>(l)); });
}

// Row j holds 0.01 * "FB1".."FB4" of line j: how much of each line (by its own gain) enters line j.
void matrixUser(const float* lines, float* feedback, ZOFfeedbackGains& gains,
                const ZOFmainParameters& parameters)
{
    V column[4];
    for (int k = 0; k < 4; ++k)
    {
        alignas(16) float c[4];
        for (int j = 0; j < 4; ++j)
            c[j] = parameters.lineParameters[j]->feedback[k] * 0.01f;
        column[k] = V::load(c);
    }
    runMatrix(lines, feedback, gains,
              [&](V g, V l)
              {
                  const V p = g * l;
                  return column[0] * broadcastLane0(p) + column[1] * shuffle<1, 1, 1, 1>(p) +
                         column[2] * broadcastLane2(p) + column[3] * broadcastLane3(p);
              });
}

namespace
{
constexpr ZOFmatrixRoutine matrixRoutines[] = {matrixFourMono,    matrixDualPingpong, matrixQuadPingpong,
                                               matrixQuadPermute, matrixQuadNetwork,  matrix12Into34,
                                               matrixUser};

// Proportional: the same loss per second of delay, (m/100)^3 per second; below 10 per cent the law
// goes over to 0.001^t scaled by m/10, meeting the first at m = 10. Four lines' targets at once, as base
// 2 to the power of the seconds times log2 of the loss per second.
V proportionalTargets(float masterFeedback, const float* seconds)
{
    const float m = masterFeedback * 0.01f;
    const bool steep = m >= 0.1f;
    const float exponent = std::log2(steep ? m * m * m : 0.001f);
    const float scale = steep ? 1.0f : masterFeedback * 0.1f;
    return exp2Precise(V::load(seconds) * V::broadcast(exponent)) * V::broadcast(scale);
}
} // namespace

ZOFmatrixRoutine matrixRoutine(int32_t matrix)
{
    return matrix >= 0 && matrix < int32_t(std::size(matrixRoutines)) ? matrixRoutines[matrix]
                                                                      : matrixFourMono;
}

void setFeedbackGainTargets(ZOFfeedbackGains& gains, float masterFeedback, int32_t mode, const float* seconds,
                            int32_t samples, float* targets)
{
    const float inverse = samples > 0 ? 1.0f / float(samples) : 0.0f;
    const V target =
        mode == 1 ? V::broadcast(masterFeedback * 0.01f) : proportionalTargets(masterFeedback, seconds);
    target.store(targets);
    ((target - V::load(gains.gain)) * V::broadcast(inverse)).store(gains.increment);
}

namespace
{
constexpr float tailMargin = 0.25f;
constexpr float silence = 0.001f;

} // namespace

// The most one pass through the routing can raise a level, per unit of line gain: the spectral norm of
// the fixed routings, the largest row sum of the user matrix.
float feedbackRoutingBound(const ZOFmainParameters& parameters)
{
    if (parameters.matrix == 3) return std::sqrt(2.0f);
    if (parameters.matrix != 6) return 1.0f;
    float bound = 0.0f;
    for (int j = 0; j < 4; ++j)
    {
        float row = 0.0f;
        for (int k = 0; k < 4; ++k)
            row += std::fabs(parameters.lineParameters[j]->feedback[k]) * 0.01f;
        bound = std::max(bound, row);
    }
    return bound;
}

float feedbackTailSeconds(const ZOFtailInputs& inputs)
{
    if (!inputs.known) return 0.0f;
    const float* seconds = inputs.seconds;
    const float* targets = inputs.targets;
    const float bound = inputs.routingBound;
    float longest = 0.0f;
    // The slowest decay of any line, in natural-log units per second (negative while it decays).
    float slowest = -std::numeric_limits<float>::infinity();
    for (int k = 0; k < 4; ++k)
    {
        if (!(seconds[k] > 0.0f)) continue;
        longest = std::max(longest, seconds[k]);
        const float pass = std::fabs(targets[k]) * bound;
        if (!(pass < 1.0f)) return std::numeric_limits<float>::infinity();
        if (pass > 0.0f) slowest = std::max(slowest, std::log(pass) / seconds[k]);
    }
    const float decay = std::isfinite(slowest) ? std::log(silence) / slowest : 0.0f;
    // The first pass, and the one through lines 1 and 2 into 3 and 4, before the decay.
    return decay + 2.0f * longest + tailMargin;
}
