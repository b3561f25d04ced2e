/*
 * Plain functions of their arguments: growth and spread multiply into sideways offsets, which
 * sprayLocal sets against a forward length of 1.
 */
#include "weapon/spray_direction.h"

#include <cmath>

float spreadAmount(const SpreadInputs& in) {
    float base = in.shotSpread;
    if (in.zoomed && !in.melee) base /= in.semiAutoSelected ? 5.f : 3.f;
    else if (!in.zoomed && in.semiAutoSelected) base *= 0.5f;
    return base * (in.crouched ? 0.75f : 1.f);
}

float recoilGrowth(const SpreadInputs& in) {
    if (!in.useRecoilIncrease) return 1.f;
    // With 4 shots before recoil and an increase of 2, a count of 6 gives 3 ^ 0.6, about 1.93.
    if (in.bulletsJustFired > in.shotsBeforeRecoil && in.aimDirRecoilIncrease != 0.f)
        return std::pow(static_cast<float>(in.bulletsJustFired - in.shotsBeforeRecoil + 1), 1.2f / in.aimDirRecoilIncrease);
    return 1.2f;
}

glm::vec3 sprayLocal(float growth, float spreadAmt, float r1, float r2) {
    return {growth * spreadAmt * (1.f - 2.f * r1), growth * spreadAmt * (1.f - 2.f * r2), 1.f};
}
