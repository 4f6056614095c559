/*
 * Checks a seeded generator at three levels: its raw 32-bit sequence against known and recorded
 * values, saving and restoring its state, and the mapping of raw draws onto integers and floats.
 * The mapping tests work in two ways. Some force one chosen draw through stateWhoseNextDrawIs, so
 * an end of a range is hit directly; others feed thousands of draws from a fixed seed and check
 * bounds, counts or averages. Integer ranges leave out their upper end, while float ranges include
 * both. With fixed seeds, even the statistical checks repeat the same draws on every run.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace sr {
namespace {

// The multiplicative inverse of an odd number modulo 2^32 (Newton's iteration doubles the correct
// bits each round: 5 rounds take 3 bits to 96).
std::uint32_t inverseOfOdd(std::uint32_t x) {
    // An odd number is its own inverse modulo 8 (3 * 3 = 9 = 8 + 1), which gives the three correct
    // bits to start from. An even x has no inverse modulo 2^32, so the result would be
    // meaningless.
    std::uint32_t inverse = x;
    for (int round = 0; round < 5; ++round) inverse *= 2u - x * inverse;
    return inverse;
}

// xoshiro128** outputs rotl(s1 * 5, 7) * 9, which can be run backwards: this builds a state whose next
// draw is exactly `draw`, so the ends of every mapping can be hit without millions of tries.
Random::State stateWhoseNextDrawIs(std::uint32_t draw) {
    // The steps are undone in reverse order: first the multiplication by 9, then the rotation
    // (right by 7 undoes left by 7), then the multiplication by 5.
    const std::uint32_t rotated = draw * inverseOfOdd(9u);
    const std::uint32_t timesFive = (rotated >> 7) | (rotated << 25);
    // Only the second word decides the next output, so the others are free. They are nonzero
    // because a draw of 0 makes the second word 0, and xoshiro never leaves an all-zero state.
    return {{0x12345678u, timesFive * inverseOfOdd(5u), 0x9abcdef0u, 0x0fedcba9u}};
}

// Each 64-bit splitmix64 output fills two state words, low half first: 0xe220a8397b1dcdaf becomes
// 0x7b1dcdaf, then 0xe220a839.
TEST(RandomSequence, MatchesPublishedVectorsOfItsParts) {
    // splitmix64 from 0 starts 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4; xoshiro128** from {1, 2, 3, 4}
    // starts 11520, 0, 5927040, 70819200. Matching both pins the algorithm, not just our own output.
    const Random::State expected{{0x7b1dcdafu, 0xe220a839u, 0xa1b965f4u, 0x6e789e6au}};
    EXPECT_EQ(Random(0).state(), expected);

    Random random;
    random.setState({{1u, 2u, 3u, 4u}});
    for (std::uint32_t value : {11520u, 0u, 5927040u, 70819200u}) EXPECT_EQ(random.nextU32(), value);
}

TEST(RandomSequence, GoldenValuesForSeedOne) {
    // Replays and recorded scenario runs depend on these: if they change, so does every seeded run.
    Random raw(1);
    for (std::uint32_t value :
         {0x650941bau, 0x54d30301u, 0x25d2f321u, 0x3fabdca9u, 0x2ab8e0a6u, 0xf9890067u, 0xe12b0ad9u, 0xa193d86au}) {
        EXPECT_EQ(raw.nextU32(), value);
    }
    // Each block starts again from seed 1, so the mappings see the same draws as the raw list. The
    // first, 0x650941ba, is about 0.3947 of 2^32, which gives 39 in 0 to 100.
    Random ints(1);
    for (int value : {39, 33, 14, 24, 16, 97, 87, 63, 66, 62}) EXPECT_EQ(ints.range(0, 100), value);
    Random units(1);
    for (std::uint32_t bits : {0x3eca1283u, 0x3ea9a607u, 0x3e174bcdu, 0x3e7eaf71u, 0x3e2ae381u, 0x3f798901u}) {
        // Comparing bit patterns makes a change in the last bit of rounding fail too, where a
        // tolerance would hide it.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(units.value()), bits);
    }
    Random floats(1);
    for (std::uint32_t bits : {0xbcda3721u, 0xbeafc1dfu, 0xbfa170a0u, 0xbf41a4b3u, 0xbf9531d0u, 0x4037eb41u}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(floats.range(-2.0f, 3.0f)), bits);
    }
}

TEST(RandomSequence, SameSeedSameSequenceAndReseedingRestarts) {
    Random a(42);
    Random b(42);
    Random neighbour(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t value = a.nextU32();
        EXPECT_EQ(b.nextU32(), value);
        differences += neighbour.nextU32() != value;
    }
    // Two unrelated sequences may agree on a draw by chance, so a few matches among the 100 are
    // allowed.
    EXPECT_GT(differences, 95);

    a.seed(42);
    const Random fresh(42);
    // Generator a has made 100 draws by now. Equal states show that seeding leaves nothing of them
    // behind.
    EXPECT_EQ(a.state(), fresh.state());
}

TEST(RandomSequence, RestoringStateReplaysTheSameDraws) {
    Random random(7);
    // Moves the generator off its seeded state, so that restoring cannot be confused with seeding
    // again.
    for (int i = 0; i < 5; ++i) random.nextU32();
    const Random::State saved = random.state();
    std::uint32_t first[10];
    for (auto& value : first) value = random.nextU32();
    random.setState(saved);
    for (std::uint32_t value : first) EXPECT_EQ(random.nextU32(), value);
}

TEST(RandomIntRange, StaysInsideAndReachesBothEnds) {
    struct Case {
        const char* name;
        int minInclusive;
        int maxExclusive;
        int lowest;
        int highest;
    };
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The upper bound is exclusive, so -3 to 0 yields -3 to -1. When no value fits between the
    // bounds, the result is the lower one.
    const Case cases[] = {
        {"single value", 0, 1, 0, 0},
        {"two values", 0, 2, 0, 1},
        {"empty range gives min", 5, 5, 5, 5},
        {"inverted range gives min", 3, 2, 3, 3},
        {"negative", -3, 0, -3, -1},
        {"around zero", -5, 5, -5, 4},
        {"at the bottom of int", kMin, kMin + 3, kMin, kMin + 2},
        {"at the top of int", kMax - 3, kMax, kMax - 3, kMax - 1},
    };
    Random random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The trackers start at the opposite extremes, so the first draw replaces both. Comparing
        // them with the exact ends then proves two things at once: nothing fell outside, and both
        // ends were reached.
        int seenLowest = kMax;
        int seenHighest = kMin;
        for (int draw = 0; draw < 2000; ++draw) {
            const int value = random.range(c.minInclusive, c.maxExclusive);
            seenLowest = std::min(seenLowest, value);
            seenHighest = std::max(seenHighest, value);
        }
        EXPECT_EQ(seenLowest, c.lowest);
        EXPECT_EQ(seenHighest, c.highest);
    }
}

// The span here is 2^32 - 1, which does not fit in an int, so maxExclusive - minInclusive in plain
// int arithmetic would overflow.
TEST(RandomIntRange, WholeIntRangeDoesNotOverflow) {
    Random random(3);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int draw = 0; draw < 1000; ++draw) {
        const int value = random.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(value, std::numeric_limits<int>::max());
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(RandomIntRange, HasNoModuloBias) {
    // A span of 3 * 2^30: reducing a 32-bit draw with % would make the first third twice as likely as
    // the others (half of all results instead of a third).
    const int lo = std::numeric_limits<int>::min();
    // The sum is done in 64 bits because 3 * 2^30 is beyond int. The result, -2^31 + 3 * 2^30 =
    // 2^30, fits again.
    const int hi = static_cast<int>(std::int64_t{lo} + 3 * (std::int64_t{1} << 30));
    const int firstThirdEnd = lo + (1 << 30);
    Random random(5);
    constexpr int kDraws = 30000;
    int inFirstThird = 0;
    for (int draw = 0; draw < kDraws; ++draw) inFirstThird += random.range(lo, hi) < firstThirdEnd;
    // The tolerance is wide enough for the scatter of 30000 draws, yet far from the 0.5 that a
    // biased mapping would give.
    EXPECT_NEAR(static_cast<double>(inFirstThird) / kDraws, 1.0 / 3.0, 0.02);

    int counts[3] = {};
    for (int draw = 0; draw < kDraws; ++draw) ++counts[random.range(0, 3)];
    for (int count : counts) EXPECT_NEAR(count, kDraws / 3, kDraws / 30);
}

TEST(RandomUnit, MapsTheTop24BitsOntoZeroToOneInclusive) {
    struct Case {
        const char* name;
        std::uint32_t draw;
        float expected;
    };
    // The top 24 bits run from 0 to 16777215, and dividing by that largest value instead of 2^24
    // lets the result reach 1. For example, 0x00000100 >> 8 is 1, which gives one step.
    constexpr float kStep = 1.0f / 16777215.0f;
    const Case cases[] = {
        {"zero", 0x00000000u, 0.0f},
        {"low bits are dropped", 0x000000ffu, 0.0f},
        {"first step above zero", 0x00000100u, kStep},
        {"last step is the float just below one", 0xfffffeffu, std::nextafter(1.0f, 0.0f)},
        {"all ones is exactly one", 0xffffffffu, 1.0f},
    };
    Random random;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        random.setState(stateWhoseNextDrawIs(c.draw));
        // The copy spends the draw in place of the original, proving that the built state yields
        // it before the mapping is judged.
        Random check = random;
        ASSERT_EQ(check.nextU32(), c.draw);
        EXPECT_EQ(random.value(), c.expected);
    }
}

TEST(RandomFloatRange, IncludesBothEndsExactly) {
    struct Case {
        const char* name;
        float minInclusive;
        float maxInclusive;
        std::uint32_t draw;
        float expected;
    };
    // The lowest draw stands for the first argument and the highest for the second, even when the
    // first is the larger: 3 to -1 starts at 3.
    const Case cases[] = {
        {"lowest draw gives min", -2.0f, 3.0f, 0x00000000u, -2.0f},
        {"highest draw gives max", -2.0f, 3.0f, 0xffffffffu, 3.0f},
        {"middle draw", -2.0f, 3.0f, 0x80000000u, 0.5f},
        {"reversed, lowest draw gives the first argument", 3.0f, -1.0f, 0x00000000u, 3.0f},
        {"reversed, highest draw gives the second argument", 3.0f, -1.0f, 0xffffffffu, -1.0f},
        {"ends that do not subtract exactly", 0.1f, 1e8f, 0xffffffffu, 1e8f},
        {"empty range", 5.0f, 5.0f, 0x12345678u, 5.0f},
    };
    Random random;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        random.setState(stateWhoseNextDrawIs(c.draw));
        EXPECT_NEAR(random.range(c.minInclusive, c.maxInclusive), c.expected, 1e-6f);
    }
}

TEST(RandomFloatRange, StaysWithinTheBoundsOverManyDraws) {
    struct Case {
        const char* name;
        float minInclusive;
        float maxInclusive;
    };
    // The distance from -kHuge to kHuge overflows a float to infinity, so scaling a draw by that
    // difference would leave the bounds.
    constexpr float kHuge = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"unit", 0.0f, 1.0f},
        {"negative to positive", -2.0f, 3.0f},
        {"reversed", 3.0f, -1.0f},
        {"tiny", 1.0f, 1.0000001f},
        {"every finite float", -kHuge, kHuge},
    };
    Random random(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reversed case passes its larger bound first, so the bounds are sorted before
        // comparing.
        const float lo = std::min(c.minInclusive, c.maxInclusive);
        const float hi = std::max(c.minInclusive, c.maxInclusive);
        for (int draw = 0; draw < 5000; ++draw) {
            const float value = random.range(c.minInclusive, c.maxInclusive);
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
        }
    }
}

TEST(RandomUnit, ValueStaysInUnitIntervalAndAveragesAHalf) {
    Random random(13);
    constexpr int kDraws = 20000;
    double sum = 0.0;
    for (int draw = 0; draw < kDraws; ++draw) {
        const float value = random.value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    // The mean of 20000 uniform values scatters by about 0.002, so 0.01 leaves room for chance but
    // still shows a skewed mapping.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

}  // namespace
}  // namespace sr
