// A gameplay-like scene, already playing: the rig, a HUD with the look area, the zoom slider and the fire
// button, a wall and a target box on it. Everything is driven through pointer events on the 1280x720
// screen, as the window or the headless runner feeds them.
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "kit/gun_sway.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

TEST(RifleScenario, DragZoomAndHoldFireHitsTheTarget) {
    RigOptions o;
    o.withHud = true;
    // A target 8 m to the right of the wall's centre, on the scripted characters' layer.
    o.extraObjects = R"({"name": "Target", "layer": 15, "position": [8, 1.6, 29.3],
                         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
    RigWorld rig(o);
    std::vector<std::string> factor;
    std::vector<ShotRay> rays;
    const uint64_t t1 = SliderController::OnUpdateXFactor.subscribe([&](const std::string& s) { factor.push_back(s); });
    const uint64_t t2 = WeaponBehavior::onShotRay.subscribe([&](const ShotRay& r) { rays.push_back(r); });
    rig.settle();  // the level has been playing for a while
    ASSERT_EQ(rig.weapon().bulletsLeft, 5);

    // 1. Drag the view right onto the target: atan(8 / 29.05) is 15.4 degrees; unzoomed, 12 pixels a degree.
    const float yaw = glm::degrees(std::atan(8.f / 29.05f));
    const float pixels = yaw * 12.f;
    rig.pointerDown(0, {300, 400});
    rig.frames(1);
    for (int step = 1; step <= 10; ++step) {  // a finger moves over several frames
        rig.pointerMove(0, {300 + pixels * step / 10.f, 400});
        rig.frames(1);
    }
    rig.pointerUp(0, {300 + pixels, 400});
    rig.frames(1);
    EXPECT_NEAR(rig.look().rotationX, yaw, 1e-3f);

    // 2. Zoom all the way in with the slider on the right edge.
    rig.pointerDown(3, {kSliderX, kSliderPressY});
    rig.frames(1);
    for (int step = 1; step <= 8; ++step) {
        rig.pointerMove(3, {kSliderX, kSliderPressY + 60.f * step});
        rig.frames(1);
    }
    rig.pointerUp(3, {kSliderX, kSliderPressY + 480.f});
    rig.seconds(1.5);  // the view settles, the sway dies down, the scope is up
    ASSERT_FALSE(factor.empty());
    EXPECT_EQ(factor.back(), "6X");
    EXPECT_TRUE(rig.player().zoomed);
    EXPECT_TRUE(rig.object("HUD/Scope").activeSelf());
    EXPECT_NEAR(rig.sights().fieldOfView(), rig.zoom().zoomFOVUPGArr[0], 0.05f);
    EXPECT_EQ(rig.object("PlayerRigMain/LookRig/Breath/MainCamera/WeaponPivot").getComponent<GunSway>()->sway(),
              glm::vec2(0.f));

    // 3. Hold the fire button for half a second.
    const int updatesBefore = static_cast<int>(rig.bulletUpdates.size());
    rig.pointerDown(1, {1080, 190});
    rig.seconds(0.5);
    rig.pointerUp(1, {1080, 190});
    rig.frames(2);

    EXPECT_EQ(rig.shots, 1);
    ASSERT_EQ(static_cast<int>(rig.bulletUpdates.size()), updatesBefore + 1);
    EXPECT_EQ(rig.bulletUpdates.back(), std::make_pair(5, 4));
    ASSERT_EQ(rays.size(), 1u);
    ASSERT_TRUE(rays[0].hit);
    EXPECT_EQ(rays[0].object.get(), &rig.object("Target"));
    EXPECT_EQ(rays[0].layer, 15);
    EXPECT_EQ(rig.world().system<sl::AudioSystem>().playCount("rifle_shot"), 1);

    SliderController::OnUpdateXFactor.unsubscribe(t1);
    WeaponBehavior::onShotRay.unsubscribe(t2);
}

}  // namespace
}  // namespace rigtest
