#include "engine/core/random.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace sl {

void Random::setSeed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += 0x853c49e6748fea9bULL + seed;
    nextU32();
}

void Random::skip(uint64_t draws) {
    // The generator's state is an affine step s' = a*s + c; n steps compose into one affine map, built
    // by squaring (a*s + c applied twice is a*a*s + (a + 1)*c).
    uint64_t multiplier = 6364136223846793005ULL, increment = inc_;
    uint64_t totalMultiplier = 1, totalIncrement = 0;
    for (; draws > 0; draws >>= 1u) {
        if (draws & 1u) {
            totalMultiplier *= multiplier;
            totalIncrement = totalIncrement * multiplier + increment;
        }
        increment = (multiplier + 1) * increment;
        multiplier *= multiplier;
    }
    state_ = totalMultiplier * state_ + totalIncrement;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    return lo + static_cast<int>(nextU32() % span);
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = glm::length(p);
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace sl
