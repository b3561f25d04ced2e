// The spread of one ray of a shot, as plain arithmetic so it can be checked case by case.
//   spreadAmount: the hip spread, divided by 5 zoomed with a selectable-fire weapon in semi-automatic
//     mode and by 3 otherwise zoomed (a melee weapon is never "zoomed"); unzoomed, halved in
//     semi-automatic mode; then times 0.75 crouching.
//   recoilGrowth: 1 without recoil increase; with it, 1.2 for the first shotsBeforeRecoil shots of a
//     string and (shots past it + 1) ^ (1.2 / aimDirRecoilIncrease) after (1.2 when that exponent has no
//     meaning, an increase of 0).
//   sprayLocal: the ray in the weapon's own space for two draws r1, r2 in 0..1 (not normalised).
// Depends on: glm.
#pragma once

#include <glm/vec3.hpp>

struct SpreadInputs {
    float shotSpread = 0.f;
    bool zoomed = false;
    bool melee = false;
    bool semiAutoSelected = false;  // a selectable-fire weapon set to semi-automatic
    bool crouched = false;
    bool useRecoilIncrease = false;
    int bulletsJustFired = 0;
    int shotsBeforeRecoil = 4;
    float aimDirRecoilIncrease = 2.f;
};

float spreadAmount(const SpreadInputs& in);
float recoilGrowth(const SpreadInputs& in);
glm::vec3 sprayLocal(float growth, float spreadAmt, float r1, float r2);
