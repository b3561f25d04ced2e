/*
 * Checks the arithmetic that scatters a shot: the spread for the current stance and weapon mode,
 * the growth of recoil within a string of shots, and the local direction made from two draws. The
 * functions are called directly with plain inputs and need no rig. The draws are passed in as
 * arguments, so each result is exact and repeatable.
 */
#include "weapon/spray_direction.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(SprayDirection, TheSpreadFollowsTheZoomTheFireModeAndTheStance) {
    struct Case {
        const char* what;
        bool zoomed, melee, semi, crouched;
        float expected;  // of a hip spread of 0.6
    } cases[] = {
        {"hip", false, false, false, false, 0.6f},
        {"hip, semi-automatic", false, false, true, false, 0.3f},
        {"zoomed", true, false, false, false, 0.2f},
        {"zoomed, semi-automatic", true, false, true, false, 0.12f},
        {"zoomed melee weapon: no zoom bonus", true, true, false, false, 0.6f},
        {"zoomed melee weapon, semi-automatic: no halving either", true, true, true, false, 0.6f},
        {"crouched at the hip", false, false, false, true, 0.45f},
        {"crouched, zoomed, semi-automatic", true, false, true, true, 0.09f},
    };
    // The factors combine: crouching takes three quarters of whatever the other settings give, so
    // 0.6 becomes 0.45 and the zoomed semi-automatic 0.12 becomes 0.09.
    for (const Case& k : cases) {
        SpreadInputs in;
        in.shotSpread = 0.6f;
        in.zoomed = k.zoomed;
        in.melee = k.melee;
        in.semiAutoSelected = k.semi;
        in.crouched = k.crouched;
        EXPECT_NEAR(spreadAmount(in), k.expected, 1e-6f) << k.what;
    }
}

TEST(SprayDirection, RecoilGrowsOnlyPastTheFirstShotsOfAString) {
    SpreadInputs in;
    EXPECT_FLOAT_EQ(recoilGrowth(in), 1.f);  // no recoil increase
    in.useRecoilIncrease = true;
    in.shotsBeforeRecoil = 4;
    in.aimDirRecoilIncrease = 2.f;
    struct Case {
        int fired;
        float expected;
    } cases[] = {{0, 1.2f}, {4, 1.2f}, {5, std::pow(2.f, 0.6f)}, {8, std::pow(5.f, 0.6f)}};
    // Past the limit the base is fired - shotsBeforeRecoil + 1, so 5 shots give 2 and 8 give 5. Up
    // to and including the fourth shot the growth stays at 1.2.
    for (const Case& k : cases) {
        in.bulletsJustFired = k.fired;
        EXPECT_NEAR(recoilGrowth(in), k.expected, 1e-5f) << k.fired;
    }
    in.aimDirRecoilIncrease = 0.f;  // no exponent to take: the string's first growth stays
    in.bulletsJustFired = 9;
    EXPECT_FLOAT_EQ(recoilGrowth(in), 1.2f);
}

// A draw of 0.5 is the centre, and 0 and 1 reach opposite edges at the product of the first two
// arguments, 2 * 0.1 = 0.2.
TEST(SprayDirection, TheTwoDrawsSpanTheSpreadOnBothAxes) {
    EXPECT_EQ(sprayLocal(1.f, 0.1f, 0.5f, 0.5f), glm::vec3(0.f, 0.f, 1.f));
    EXPECT_EQ(sprayLocal(2.f, 0.1f, 0.f, 1.f), glm::vec3(0.2f, -0.2f, 1.f));
    const glm::vec3 v = sprayLocal(1.f, 0.1f, 0.25f, 0.75f);
    EXPECT_NEAR(v.x, 0.05f, 1e-6f);
    EXPECT_NEAR(v.y, -0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(v.z, 1.f);  // not normalised
}

}  // namespace
