#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_Random.h"
#include "foundation/ZQ_Simd.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

std::array<float, 4> lanes(const ZQ_Vec4& v)
{
    std::array<float, 4> result;
    simdStore(result.data(), v);
    return result;
}

// Lane masks as booleans: all bits set is true, all clear is false.
std::array<bool, 4> mask(const ZQ_Vec4& v)
{
    std::array<bool, 4> result;
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(lanes(v)[i]);
        EXPECT_TRUE(bits == 0 || bits == 0xffffffffu) << "lane " << i;
        result[i] = bits != 0;
    }
    return result;
}
} // namespace

TEST(NumericTest, RoundHalfUpRoundsHalvesTowardsPlusInfinity)
{
    const std::pair<float, float> cases[] = {{0.49f, 0.0f},   {0.5f, 1.0f},           {-0.5f, 0.0f},
                                             {-0.51f, -1.0f}, {2.5f, 3.0f},           {-2.5f, -2.0f},
                                             {7.0f, 7.0f},    {-infinity, -infinity}, {infinity, infinity}};
    for (auto [x, expected] : cases)
        EXPECT_EQ(roundHalfUp(x), expected) << x;
    EXPECT_TRUE(std::isnan(roundHalfUp(qnan)));
}

TEST(NumericTest, FastLog2IsExactAtPowersOfTwoAndCloseBetween)
{
    for (auto [x, expected] :
         {std::pair{1.0f, 0.0f}, {2.0f, 1.0f}, {0.5f, -1.0f}, {8.0f, 3.0f}, {1024.0f, 10.0f}})
        EXPECT_NEAR(fastLog2(x), expected, 1e-6f) << x;
    for (float x = 1e-5f; x < 1e5f; x *= 1.37f)
        EXPECT_NEAR(fastLog2(x), std::log2(x), 0.01f) << x;
    for (float x : {0.0f, -0.0f, -1.0f, -infinity})
        EXPECT_EQ(fastLog2(x), 0.0f) << x;
}

TEST(NumericTest, LanesAreSetSplatAndReadInOrder)
{
    const ZQ_Vec4 v = simdSet4(1, 2, 3, 4);
    EXPECT_EQ(lanes(v), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(simdFirstLane(v), 1.0f);
    EXPECT_EQ(lanes(simdSplat(5)), (std::array<float, 4>{5, 5, 5, 5}));
    EXPECT_EQ(lanes(simdSplatLane1(v)), (std::array<float, 4>{2, 2, 2, 2}));
    const float unaligned[5] = {9, 1, 2, 3, 4};
    EXPECT_EQ(lanes(simdLoad(unaligned + 1)), lanes(v));
}

TEST(NumericTest, ArithmeticWorksLaneByLane)
{
    const ZQ_Vec4 a = simdSet4(1, -2, 3, 8);
    const ZQ_Vec4 b = simdSet4(4, 5, -6, 2);
    EXPECT_EQ(lanes(simdAdd(a, b)), (std::array<float, 4>{5, 3, -3, 10}));
    EXPECT_EQ(lanes(simdSub(a, b)), (std::array<float, 4>{-3, -7, 9, 6}));
    EXPECT_EQ(lanes(simdMul(a, b)), (std::array<float, 4>{4, -10, -18, 16}));
    EXPECT_EQ(lanes(vec4Div(a, b)), (std::array<float, 4>{0.25f, -0.4f, -0.5f, 4}));
    EXPECT_EQ(lanes(simdAbs(simdSet4(-1, 2, -0.0f, -infinity))), (std::array<float, 4>{1, 2, 0, infinity}));
    EXPECT_FALSE(std::signbit(lanes(simdAbs(simdSplat(-0.0f)))[0]));
}

TEST(NumericTest, MinAndMaxReturnTheSecondOperandWhereANaNIs)
{
    const ZQ_Vec4 a = simdSet4(1, qnan, 5, qnan);
    const ZQ_Vec4 b = simdSet4(2, 3, qnan, qnan);
    const auto low = lanes(vec4Min(a, b));
    EXPECT_EQ(low[0], 1.0f);
    EXPECT_EQ(low[1], 3.0f);
    EXPECT_TRUE(std::isnan(low[2]));
    EXPECT_TRUE(std::isnan(low[3]));
    const auto high = lanes(simdMax(a, b));
    EXPECT_EQ(high[0], 2.0f);
    EXPECT_EQ(high[1], 3.0f);
    EXPECT_TRUE(std::isnan(high[2]));
}

TEST(NumericTest, ComparisonsGiveLaneMasksAndNaNIsOnlyNotEqual)
{
    const ZQ_Vec4 a = simdSet4(1, 2, 3, qnan);
    const ZQ_Vec4 b = simdSet4(2, 2, 1, 0);
    EXPECT_EQ(mask(vec4Greater(a, b)), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(mask(vec4Less(a, b)), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(mask(vec4LessEqual(a, b)), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(mask(vec4NotEqual(a, b)), (std::array<bool, 4>{true, false, true, true}));
    // A mask selects lanes through vec4And.
    EXPECT_EQ(lanes(vec4And(vec4Greater(a, b), a)), (std::array<float, 4>{0, 0, 3, 0}));
}

TEST(NumericTest, SignMaskCountsNegativeZeroAndNegativeNaN)
{
    EXPECT_EQ(vec4SignMask(simdSet4(-1, 2, -0.0f, 3)), 5);
    EXPECT_EQ(vec4SignMask(simdSet4(1, 2, 3, -qnan)), 8);
    EXPECT_EQ(vec4SignMask(simdSplat(-infinity)), 15);
}

// Correctly rounded, so that every processor gives the same bits: the estimate instructions do not.
TEST(NumericTest, ReciprocalAndRsqrtAreCorrectlyRounded)
{
    const float inputs[] = {4, 3, -0.1f, 1e6f, 0.7f, 1.0f / 3.0f, 6e-39f, 1.5e38f};
    for (int i = 0; i < 8; i += 4)
    {
        const auto reciprocal = lanes(simdReciprocal4(simdSet4(inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3])));
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(reciprocal[j], 1.0f / inputs[i + j]) << inputs[i + j];
    }
    const auto rsqrt = lanes(vec4Rsqrt(simdSet4(4, 16, 0.25f, 2)));
    const float exact[] = {0.5f, 0.25f, 2.0f, 1.0f / std::sqrt(2.0f)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rsqrt[i], exact[i]) << i;
}

TEST(RandomTest, SequenceStartsFromTheLoadStateAndIsShared)
{
    const ZQ_Random::State saved = ZQ_Random::getState();
    ZQ_Random::setState({0, 0});
    EXPECT_NEAR(ZQ_Random::drawUnit(), 0.49542f, 1e-5f);
    const ZQ_Random::State afterFirst = ZQ_Random::getState();
    EXPECT_EQ(afterFirst.s1, 0x3336a4c3u);
    EXPECT_EQ(afterFirst.s0, 0x333f69f2u);
    EXPECT_NEAR(ZQ_Random::drawUnit(), 0.28877f, 1e-5f);

    // Every form draws from the same words: the third value, three ways.
    const float third = 0.6260248f;
    const ZQ_Random::State beforeThird = ZQ_Random::getState();
    EXPECT_NEAR(ZQ_Random::drawOneToTwo(), 1.0f + third, 1e-6f);
    ZQ_Random::setState(beforeThird);
    EXPECT_NEAR(ZQ_Random::drawBipolar(), third * 2.0f - 1.0f, 1e-6f);
    ZQ_Random::setState(beforeThird);
    EXPECT_NEAR(ZQ_Random::drawUnit(), third, 1e-6f);
    ZQ_Random::setState(saved);
}

TEST(RandomTest, DrawsStayInTheirRanges)
{
    const ZQ_Random::State saved = ZQ_Random::getState();
    for (int i = 0; i < 10000; ++i)
    {
        const float raw = ZQ_Random::drawOneToTwo();
        ASSERT_GE(raw, 1.0f);
        ASSERT_LT(raw, 2.0f);
        const float bipolar = ZQ_Random::drawBipolar();
        ASSERT_GE(bipolar, -1.0f);
        ASSERT_LT(bipolar, 1.0f);
    }
    ZQ_Random::setState(saved);
}
