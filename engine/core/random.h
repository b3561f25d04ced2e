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

    uint32_t nextU32();
    float value();                          // [0, 1], both ends included
    float range(float minInclusive, float maxInclusive);
    int range(int minInclusive, int maxExclusive);  // min when the range is empty
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace sl
