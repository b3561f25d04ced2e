#include "weapon/zu_fps_touches_handler.h"

#include "rig_fixture.h"

namespace rigtest {
namespace {

TEST(LookArea, ASecondFingerNeitherTurnsTheViewNorMakesItJump) {
    RigOptions o;
    o.withHud = true;
    RigWorld rig(o);
    SmoothMouseLook& look = rig.look();
    rig.pointerDown(0, {400, 300});
    rig.frames(1);
    rig.pointerMove(0, {460, 300});
    rig.frames(1);
    ASSERT_NEAR(look.rotationX, 5.f, 1e-4f);

    // A second finger lands far away and moves: the view stays where the first finger left it.
    rig.pointerDown(1, {900, 550});
    rig.frames(1);
    rig.pointerMove(1, {700, 500});
    rig.frames(1);
    EXPECT_NEAR(look.rotationX, 5.f, 1e-4f);
    EXPECT_NEAR(look.rotationY, 0.f, 1e-4f);

    // The first finger goes on from its own last position.
    rig.pointerMove(0, {472, 300});
    rig.frames(1);
    EXPECT_NEAR(look.rotationX, 6.f, 1e-4f);

    // Once it lifts, the second finger takes over from where it is, without a jump.
    rig.pointerUp(0, {472, 300});
    rig.frames(1);
    rig.pointerMove(1, {710, 500});
    rig.frames(1);
    EXPECT_NEAR(look.rotationX, 6.f, 1e-4f);
    rig.pointerMove(1, {734, 500});
    rig.frames(1);
    EXPECT_NEAR(look.rotationX, 8.f, 1e-4f);
}

TEST(LookArea, TheFireButtonAndTheSliderAreNotPartOfIt) {
    RigOptions o;
    o.withHud = true;
    RigWorld rig(o);
    rig.pointerDown(0, {1080, 190});  // on the fire button
    rig.frames(1);
    rig.pointerMove(0, {1000, 190});
    rig.frames(1);
    EXPECT_EQ(rig.look().rotationX, 0.f);
    EXPECT_TRUE(rig.input().fireHoldUI);
    rig.pointerUp(0, {1000, 190});
    rig.frames(1);
    EXPECT_FALSE(rig.input().fireHoldUI);
}

}  // namespace
}  // namespace rigtest
