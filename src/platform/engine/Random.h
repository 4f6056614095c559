#pragma once

#include <array>
#include <cstdint>

namespace sr {

// The game's only source of randomness. Everything that must replay the same way from a seed (spawns,
// spread, loot) draws from one of these, so the algorithm is our own xoshiro128** and every mapping
// to a range is integer or IEEE arithmetic we control: the standard distributions give different
// numbers on different standard libraries, which would break replays across builds.
class Random {
public:
    // Everything the generator remembers; restoring it replays the same sequence.
    struct State {
        std::array<std::uint32_t, 4> words{};
        bool operator==(const State&) const = default;
    };

    explicit Random(std::uint64_t seed = 1) { this->seed(seed); }

    // Nearby seeds (1, 2, 3...) still give unrelated sequences: the seed is spread through splitmix64.
    void seed(std::uint64_t seed);

    std::uint32_t nextU32();

    // [minInclusive, maxExclusive), without modulo bias. An empty or inverted range gives
    // minInclusive, so range(0, count) is safe to call on an empty list's count.
    int range(int minInclusive, int maxExclusive);

    // [minInclusive, maxInclusive]: unlike the integer form, both ends can come out. With min > max the
    // result still lies between the two, the way lerp treats reversed ends.
    float range(float minInclusive, float maxInclusive);

    // [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    float value();

    State state() const { return state_; }
    void setState(const State& state) { state_ = state; }

private:
    State state_;
};

}  // namespace sr
