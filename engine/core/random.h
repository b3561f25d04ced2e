// One seedable generator for everything random in a world, so a run with a given seed repeats exactly.
// Depends on: glm (vectors). The draws are the ones the game uses: a value in [0, 1] inclusive, an inclusive
// float range, an exclusive int range and points in or on the unit sphere.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace sl {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);

    // PCG32: small, fast and statistically sound; its output is identical on every platform. Inline: the
    // particle and laser effects draw hundreds of values a frame.
    uint32_t nextU32() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    float value() { return static_cast<float>(static_cast<double>(nextU32()) / 4294967295.0); }  // [0, 1], both ends included
    float range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * value(); }
    int range(int minInclusive, int maxExclusive);  // min when the range is empty
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();
    // Moves on as `draws` calls of nextU32() (or value(), or the float range()) would, in a few steps
    // whatever the count: an effect that draws only when it is seen keeps its stream where it would be.
    void skip(uint64_t draws);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace sl
