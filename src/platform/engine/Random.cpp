#include "platform/engine/Random.h"

#include <algorithm>

namespace sr {

namespace {

// 24 bits is what a float's significand holds, so every step of value() is exactly representable.
constexpr std::uint32_t kUnitSteps = (1u << 24) - 1;

std::uint32_t rotateLeft(std::uint32_t x, int bits) { return (x << bits) | (x >> (32 - bits)); }

std::uint64_t splitMix64(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::seed(std::uint64_t seed) {
    // splitmix64 is a bijection on its state, so its two consecutive outputs are never both zero and
    // the all-zero state (the one xoshiro can never leave) cannot come out of any seed.
    std::uint64_t mixer = seed;
    const std::uint64_t first = splitMix64(mixer);
    const std::uint64_t second = splitMix64(mixer);
    state_.words = {static_cast<std::uint32_t>(first),
                    static_cast<std::uint32_t>(first >> 32),
                    static_cast<std::uint32_t>(second),
                    static_cast<std::uint32_t>(second >> 32)};
}

std::uint32_t Random::nextU32() {
    auto& s = state_.words;
    const std::uint32_t result = rotateLeft(s[1] * 5u, 7) * 9u;
    const std::uint32_t shifted = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= shifted;
    s[3] = rotateLeft(s[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first: the span of the whole int range does not fit in an int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);

    // Lemire's multiply-and-reject: the high word of draw * span is uniform once the few low words
    // that would favour some results are rejected. The remainder is only computed when it can matter.
    std::uint64_t product = static_cast<std::uint64_t>(nextU32()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(nextU32()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(product >> 32));
}

float Random::range(float minInclusive, float maxInclusive) {
    const std::uint32_t step = nextU32() >> 8;
    // The ends are returned as given so they are reachable bit for bit, whatever rounding does below.
    if (step == 0) return minInclusive;
    if (step == kUnitSteps) return maxInclusive;

    // Double keeps max - min finite for any pair of floats. Each operation is its own statement so no
    // compiler may fuse them into an FMA, which would change the last bit on some targets.
    const double unit = static_cast<double>(step) / kUnitSteps;
    const double width = static_cast<double>(maxInclusive) - static_cast<double>(minInclusive);
    const double offset = width * unit;
    const double result = static_cast<double>(minInclusive) + offset;
    const double lo = std::min(minInclusive, maxInclusive);
    const double hi = std::max(minInclusive, maxInclusive);
    return static_cast<float>(std::clamp(result, lo, hi));
}

float Random::value() { return static_cast<float>(nextU32() >> 8) / static_cast<float>(kUnitSteps); }

}  // namespace sr
