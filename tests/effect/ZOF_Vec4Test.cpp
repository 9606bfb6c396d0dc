#include "effect/ZOF_Vec4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace ZOF_Vec4Ops;

TEST(ZOF_Vec4Test, FastExpFollowsTheExponential)
{
    for (float x = -20.0f; x <= 20.0f; x += 0.37f)
    {
        float got = fastExp(ZOF_Vec4::broadcast(x)).lane(2);
        EXPECT_NEAR(got, std::exp(x), std::exp(x) * 0.015) << x;
    }
    EXPECT_EQ(fastExp(ZOF_Vec4::broadcast(0.0f)).lane(0), 1.0f);
}

TEST(ZOF_Vec4Test, LaneArithmetic)
{
    const float a[4] = {1.0f, 4.0f, -2.0f, 9.0f};
    const float b[4] = {1.0f, 2.0f, 3.0f, 9.0f};
    ZOF_Vec4 va = ZOF_Vec4::load(a), vb = ZOF_Vec4::load(b);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(reciprocal(va).lane(i), 1.0f / a[i]) << i;
        EXPECT_EQ(reciprocal(a[i]), 1.0f / a[i]) << i;
        EXPECT_EQ((va + vb).lane(i), a[i] + b[i]);
        EXPECT_EQ((va * vb).lane(i), a[i] * b[i]);
    }
    EXPECT_EQ(squareRoot(va).lane(1), 2.0f);
    EXPECT_EQ(broadcastLane0(va).lane(3), 1.0f);
    EXPECT_EQ(broadcastLane2(va).lane(0), -2.0f);
    EXPECT_EQ(broadcastLane3(va).lane(1), 9.0f);

    ZOF_Vec4 equal = equalMask(va, vb), lessEqual = lessOrEqualMask(va, vb);
    auto bits = [](ZOF_Vec4 v, int i) { return std::bit_cast<uint32_t>(v.lane(i)); };
    EXPECT_EQ(bits(equal, 0), 0xffffffffu);
    EXPECT_EQ(bits(equal, 1), 0u);
    EXPECT_EQ(bits(lessEqual, 2), 0xffffffffu);
    EXPECT_EQ(bits(lessEqual, 1), 0u);
    EXPECT_EQ(bits(bitwiseNot(equal), 3), 0u);

    const int32_t ints[4] = {1, -2, 3, 100};
    ZOF_Vec4 vi = ZOF_Vec4::load(reinterpret_cast<const float*>(ints));
    EXPECT_EQ(intToFloat(addInt(vi, vi)).lane(3), 200.0f);
    EXPECT_EQ(intToFloat(subtractInt(vi, addInt(vi, vi))).lane(1), 2.0f);
    EXPECT_EQ(shiftLeft23(ZOF_Vec4::load(reinterpret_cast<const float*>(ints))).lane(0),
              std::bit_cast<float>(1 << 23));
}

TEST(ZOF_Vec4Test, TransposeTurnsRowsIntoColumns)
{
    float rows[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = float(r * 4 + c);
    ZOF_Vec4 a = ZOF_Vec4::load(rows[0]), b = ZOF_Vec4::load(rows[1]), c = ZOF_Vec4::load(rows[2]),
             d = ZOF_Vec4::load(rows[3]);
    transpose(a, b, c, d);
    ZOF_Vec4 out[4] = {a, b, c, d};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(out[r].lane(col), rows[col][r]);
}

TEST(ZOF_Vec4Test, MixPairChoosesItsGainsByIndex)
{
    float a[16], b[16], out[16];
    for (int i = 0; i < 16; ++i)
    {
        a[i] = float(i + 1);
        b[i] = -2.0f * float(i);
    }
    struct Case
    {
        int index;
        float gA, gB;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0.707f, 0.707f}, {3, 0, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
    {
        mixPair16(out, a, b, c.index);
        for (int i = 0; i < 16; ++i)
            ASSERT_FLOAT_EQ(out[i], a[i] * c.gA + b[i] * c.gB) << c.index << ":" << i;
    }
}

// Several lines from one bus: on a bus at +0 every index gives +0, as each pair would; -0 and sound
// go through the pairs.
TEST(ZOF_Vec4Test, MixPairsGiveWhatEachPairWould)
{
    const int32_t indices[] = {0, 1, 2, 3, 4, -1};
    constexpr int32_t count = 6;
    for (const float bus : {0.0f, -0.0f, 0.5f})
        for (const int sounding : {0, 1, 2}) // both, a alone, b alone
        {
            float a[16], b[16];
            for (int i = 0; i < 16; ++i)
            {
                a[i] = sounding == 2 ? 0.0f : bus;
                b[i] = sounding == 1 ? 0.0f : bus * float(i + 1);
            }
            float out[count][16], want[16];
            mixPairs16(out, indices, count, a, b);
            for (int32_t k = 0; k < count; ++k)
            {
                mixPair16(want, a, b, indices[k]);
                for (int i = 0; i < 16; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(out[k][i]), std::bit_cast<uint32_t>(want[i]))
                        << bus << " " << sounding << " index " << indices[k] << ":" << i;
            }
        }
}
