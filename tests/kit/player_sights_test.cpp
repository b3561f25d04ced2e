/*
 * Holds and releases the zoom input over simulated time and checks the camera's field of view,
 * which eases between 60 and the weapon's zoomFOV.
 */
#include "kit/player_sights.h"

#include "kit_fixture.h"

namespace kittest {
namespace {

TEST_F(KitTest, TheSightsNarrowTheCameraToTheWeaponsZoomAndBack) {
    frames(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.f);
    input->zoom = true;
    seconds(0.05);
    EXPECT_LT(camera->fieldOfView, 60.f);
    EXPECT_GT(camera->fieldOfView, 20.f);  // on its way
    seconds(1.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 20.f);
    EXPECT_FLOAT_EQ(sights->fieldOfView(), 20.f);
    // Changed while the zoom is held, so the sights must keep reading the weapon's value, not one
    // stored when zooming began.
    guns[0]->zoomFOV = 30.f;  // the zoom slider moves the weapon's zoom
    seconds(1.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30.f);
    input->zoom = false;
    seconds(1.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.f);
}

TEST_F(KitTest, TheZoomKeepsItsPaceInSlowMotion) {
    frames(2);
    world.clock().setTimeScale(0.08);
    frames(1);
    input->zoom = true;
    seconds(1.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 20.f);
}

TEST_F(KitTest, WithoutEasingTheViewFollowsAtOnce) {
    // Zero sharpness means no easing, not no movement: one frame goes from 60 to 20.
    sights->zoomSharpness = 0.f;
    frames(2);
    input->zoom = true;
    frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 20.f);
}

}  // namespace
}  // namespace kittest
