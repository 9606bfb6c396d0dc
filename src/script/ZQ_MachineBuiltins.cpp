/*
 * Implements the script language's built-in functions as machine handlers and finds them by name.
 * Handlers take their arguments from consecutive registers, floats starting at the record's b and
 * ints at its a, and finish through m.next(). The small math functions only compute; the unary and
 * binary templates connect them to the registers. A new function needs a table row and a higher
 * count in the assertion.
 */
#include "script/ZQ_MachineBuiltins.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Random.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_MachineFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
using M = ZQ_MachineCompiler;

template <float (*F)(float)> bool unary(M& m)
{
    // A reference, so the result replaces the argument in its register.
    float& x = m.freg(m.current().b);
    x = F(x);
    return m.next();
}

template <float (*F)(float, float)> bool binary(M& m)
{
    const uint8_t b = m.current().b;
    // The second argument sits in the next float register; the result overwrites the first.
    m.freg(b) = F(m.freg(b), m.freg(static_cast<uint8_t>(b + 1)));
    return m.next();
}

float absolute(float x)
{
    return std::fabs(x);
}
float arcTangent(float x)
{
    return std::atan(x);
}
float cosine(float x)
{
    return std::cos(x);
}
float sine(float x)
{
    return std::sin(x);
}
float tangent(float x)
{
    return std::tan(x);
}
float hyperbolicTangent(float x)
{
    return std::tanh(x);
}
float naturalLog(float x)
{
    return std::log(x);
}
// Scales the natural logarithm by 1 / ln 2, worked out on the first call: 8 gives about 3.
float log2Float(float x)
{
    static const float factor = 1.0f / std::log(2.0f);
    return std::log(x) * factor;
}
float log10Float(float x)
{
    static const float factor = 1.0f / std::log(10.0f);
    return std::log(x) * factor;
}
float squareRoot(float x)
{
    // Negative input counts as 0, so the result is 0 and not NaN.
    return std::sqrt(x < 0.0f ? 0.0f : x);
}
float powerOfTwo(float x)
{
    return std::pow(2.0f, x);
}
// The range is -y to y: with y = 2, 5 becomes 2 and -5 becomes -2. A negative y yields -y.
float clampToRange(float x, float y)
{
    return std::max(std::min(x, y), -y);
}
float maximum(float x, float y)
{
    return std::max(x, y);
}
float minimum(float x, float y)
{
    return std::min(x, y);
}
float power(float x, float y)
{
    return std::pow(x, y);
}
float randomBetween(float x, float y)
{
    // A draw of 0.25 between 2 and 6 gives 3.
    return x + (y - x) * ZQ_Random::drawUnit(); // the process-wide generator the LFOs share
}

// Floats and ints are counted separately, so the fourth argument is the second int, i(1).
bool paramTest(M& m)
{
    const auto& r = m.current();
    const auto f = [&m, &r](int k) { return static_cast<double>(m.freg(static_cast<uint8_t>(r.b + k))); };
    const auto i = [&m, &r](int k) { return m.ireg(static_cast<uint8_t>(r.a + k)); };
    ZQ_STD::logPrintf("paramTest( %.2f, %d, %.2f, %d, %d, %.2f )\n", f(0), i(0), f(1), i(1), i(2), f(2));
    return m.next();
}

// The signature starts with the result letter, and the number is its length: clamp takes two
// arguments and has 3.
constexpr ZQ_MachineFunction kBuiltins[] = {
    {"abs", "FF", 2, unary<absolute>, nullptr},      {"atan", "FF", 2, unary<arcTangent>, nullptr},
    {"cos", "FF", 2, unary<cosine>, nullptr},        {"clamp", "FFF", 3, binary<clampToRange>, nullptr},
    {"ln", "FF", 2, unary<naturalLog>, nullptr},     {"log2", "FF", 2, unary<log2Float>, nullptr},
    {"log10", "FF", 2, unary<log10Float>, nullptr},  {"max", "FFF", 3, binary<maximum>, nullptr},
    {"min", "FFF", 3, binary<minimum>, nullptr},     {"pow", "FFF", 3, binary<power>, nullptr},
    {"pow2", "FF", 2, unary<powerOfTwo>, nullptr},   {"rand", "FFF", 3, binary<randomBetween>, nullptr},
    {"sin", "FF", 2, unary<sine>, nullptr},          {"sqrt", "FF", 2, unary<squareRoot>, nullptr},
    {"tan", "FF", 2, unary<tangent>, nullptr},       {"tanh", "FF", 2, unary<hyperbolicTangent>, nullptr},
    {"paramTest", "FFIFIIF", 7, paramTest, nullptr},
};
static_assert(std::size(kBuiltins) == 17, "the language has 17 built-in functions");
} // namespace

// The name must match exactly, including case; null means there is no such built-in. The row is
// static and stays valid for the whole run.
const ZQ_MachineFunction* findBuiltinFunction(const char* name)
{
    for (const ZQ_MachineFunction& row : kBuiltins)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}
