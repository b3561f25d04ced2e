/*
 * Drives the zoom slider of a full test rig with its HUD and checks what the rifle in hand, the
 * player, the cameras and the scope object make of it. A drag raises the slider's class-wide
 * event, the extension on the current rifle answers by setting the zoom input and the field of
 * view, and the scope then replaces the weapon camera. Simulated time has to pass between a drag
 * and the checks on the view, because the zoom starts after a delay and the view eases to its
 * value. Reloads interrupt this path, and the last tests check that the scope returns and that
 * subscriptions come and go with the extension.
 */
#include "weapon/weapon_behaviour_extention.h"

#include <cmath>

#include "engine/motion/animation.h"
#include "engine/render_model/camera.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

RigOptions withHud(int weapon = 1) {
    RigOptions o;
    o.withHud = true;
    o.firstWeapon = weapon;
    return o;
}

sl::GameObject& scope(RigWorld& rig) { return rig.object("HUD/Scope"); }
sl::GameObject& weaponCamera(RigWorld& rig) { return rig.object("PlayerRigMain/LookRig/Breath/MainCamera/WeaponCamera"); }
sl::Animation& breath(RigWorld& rig) {
    return *rig.object("PlayerRigMain/LookRig/Breath").getComponent<sl::Animation>();
}

TEST(ZoomSlider, AtTheTopEachRifleShowsItsFactorAndFullZoom) {
    struct Case {
        int weapon;
        int factor;  // the step value the gameplay manager gives the slider for this weapon
        const char* text;
    } cases[] = {{1, 6, "6X"}, {2, 7, "7X"}, {3, 9, "9X"}, {4, 11, "11X"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.weapon);
        RigWorld rig(withHud(k.weapon));
        // The factor is set by hand before the drag, since the text is made from it when the
        // slider moves: 6 at the top of the slider gives "6X".
        rig.slider()->sliderXFactorValue = k.factor;
        std::string shown;
        // The event belongs to the class and not to the rig, so it outlives this pass of the loop.
        // The handler holds a reference to the local string and has to be unsubscribed before that
        // string goes.
        const uint64_t token = SliderController::OnUpdateXFactor.subscribe([&](const std::string& t) { shown = t; });
        rig.dragSliderTo(1.f);
        rig.seconds(1.0);
        SliderController::OnUpdateXFactor.unsubscribe(token);

        const float fullZoom = rig.zoom().zoomFOVUPGArr.at(0);
        EXPECT_EQ(shown, k.text);
        EXPECT_TRUE(rig.input().zooming_now);
        EXPECT_TRUE(rig.player().zoomed);
        EXPECT_FLOAT_EQ(rig.weapon().zoomFOV, fullZoom);
        // The weapon's zoomFOV is the target and is compared exactly, while the two cameras ease
        // towards it, hence the tolerance after a second.
        EXPECT_NEAR(rig.sights().fieldOfView(), fullZoom, 0.02f);
        EXPECT_NEAR(rig.sights().mainCamera->fieldOfView, fullZoom, 0.02f);
        EXPECT_TRUE(scope(rig).activeSelf());
        EXPECT_FALSE(weaponCamera(rig).activeSelf());
        EXPECT_TRUE(breath(rig).isPlaying("BreathEffect"));
        // At full zoom the look's drag divisor is the document's zoomed one.
        EXPECT_FLOAT_EQ(rig.navy().ZoomedTouchDrag, rig.navy().defaultZoomedTouchDrag);
    }
}

TEST(ZoomSlider, BackAtZeroShowsOneXHidesTheScopeAndKeepsTheLastZoom) {
    RigWorld rig(withHud());
    std::string shown;
    const uint64_t token = SliderController::OnUpdateXFactor.subscribe([&](const std::string& t) { shown = t; });
    rig.dragSliderTo(0.5f);
    rig.seconds(1.0);
    const float halfZoom = rig.weapon().zoomFOV;
    // The zoom runs in a straight line from 45 at the bottom of the slider to the rifle's full
    // zoom at the top. If full zoom were 15, half way would give 45 - 30 * 0.5 = 30.
    EXPECT_NEAR(halfZoom, 45.f - (45.f - rig.zoom().zoomFOVUPGArr[0]) * 0.5f, 1e-3f);
    rig.dragSliderTo(0.f);
    rig.seconds(1.0);
    SliderController::OnUpdateXFactor.unsubscribe(token);
    EXPECT_EQ(shown, "1X");
    EXPECT_FALSE(rig.input().zooming_now);
    EXPECT_FALSE(rig.player().zoomed);
    EXPECT_FALSE(scope(rig).activeSelf());
    EXPECT_TRUE(weaponCamera(rig).activeSelf());
    EXPECT_FALSE(breath(rig).isPlaying("BreathEffect"));
    EXPECT_FLOAT_EQ(rig.weapon().zoomFOV, halfZoom);  // kept for the next zoom
    // The unzoomed view is 60, not the 45 where the slider's range starts, so returning to zero
    // has to leave the zoom altogether and not just reach the end of the range.
    EXPECT_NEAR(rig.sights().fieldOfView(), 60.f, 0.02f);
}

TEST(ZoomSlider, UpAndBackWithinTheZoomDelayLeavesTheViewUnzoomed) {
    RigWorld rig(withHud());
    // The test only means something while the delay is much longer than the few frames between the
    // two drags, so the value is pinned first.
    ASSERT_FLOAT_EQ(rig.player().zoomDelay, 0.4f);
    rig.dragSliderTo(0.6f);
    rig.dragSliderTo(0.f);  // three frames later: far inside the delay
    rig.seconds(1.0);
    EXPECT_FALSE(rig.player().zoomed);
    EXPECT_FALSE(scope(rig).activeSelf());
    EXPECT_TRUE(weaponCamera(rig).activeSelf());
    EXPECT_NEAR(rig.sights().fieldOfView(), 60.f, 0.02f);
}

TEST(ZoomSlider, JustAboveZeroTheLookIsNearlyAsFastAsUnzoomed) {
    RigWorld rig(withHud());
    rig.dragSliderTo(0.01f);
    const TouchScriptNavy& navy = rig.navy();
    // The divisor is blended by the slider's position. With 10 unzoomed and 40 zoomed, 0.01 would
    // give 10 + 30 * 0.01 = 10.3, under the bound of 11 below; a divisor that jumped straight to
    // 40 would fail.
    EXPECT_NEAR(navy.ZoomedTouchDrag, navy.UnZoomedTouchDrag + (navy.defaultZoomedTouchDrag - navy.UnZoomedTouchDrag) * 0.01f, 1e-4f);
    EXPECT_LT(navy.ZoomedTouchDrag, navy.UnZoomedTouchDrag * 1.1f);
}

TEST(ZoomSlider, AReloadShowsTheRifleForItsTimedPartThenTheScopeComesBack) {
    RigOptions o = withHud();
    // The override is keyed by the rifle's path in the rig, so the raw strings are split around
    // kWeaponsPath. One round in the clip makes the first shot empty it.
    o.rigOverrides = std::string(R"({")") + kWeaponsPath + R"(/Scout": {"components": [{"type": "WeaponBehavior", "bulletsLeft": 1}]}})";
    RigWorld rig(o);
    rig.settle();
    rig.dragSliderTo(1.f);
    rig.frames(2);
    ASSERT_TRUE(rig.player().zoomed);
    rig.setFireButton(true);
    rig.frames(1);
    rig.setFireButton(false);
    ASSERT_EQ(rig.shots, 1);
    rig.seconds(rig.weapon().fireRate + 0.1);  // the empty clip begins its reload
    ASSERT_EQ(rig.reloadingEvents, std::vector<bool>{true});
    EXPECT_FALSE(scope(rig).activeSelf());
    EXPECT_TRUE(weaponCamera(rig).activeSelf());
    EXPECT_FALSE(rig.player().zoomed);
    rig.dragSliderTo(0.8f);  // moving the slider during the reload does not bring the scope back early
    EXPECT_FALSE(scope(rig).activeSelf());
    EXPECT_FALSE(rig.player().zoomed);
    // The reload began during the earlier wait, so one whole reloadTime from here is enough to see
    // it end.
    rig.seconds(rig.weapon().reloadTime);
    ASSERT_EQ(rig.reloadingEvents, (std::vector<bool>{true, false}));
    EXPECT_TRUE(scope(rig).activeSelf());
    EXPECT_FALSE(weaponCamera(rig).activeSelf());
    EXPECT_TRUE(rig.player().zoomed);  // the slider is still up: the zoom comes back
}

TEST(ZoomSlider, AReloadCutShortBringsTheScopeBack) {
    RigOptions o = withHud();
    // Three rounds leave room for a reload by hand and give a count that shows later whether any
    // were loaded.
    o.rigOverrides = std::string(R"({")") + kWeaponsPath + R"(/Scout": {"components": [{"type": "WeaponBehavior", "bulletsLeft": 3}]}})";
    RigWorld rig(o);
    rig.settle();
    rig.dragSliderTo(1.f);
    rig.input().reloadHoldUI = true;  // a reload by hand, with rounds still in the clip
    rig.frames(1);
    rig.input().reloadHoldUI = false;
    ASSERT_EQ(rig.reloadingEvents, std::vector<bool>{true});
    ASSERT_FALSE(scope(rig).activeSelf());
    rig.walker().hideWeapon = true;  // putting the weapon away stops the reload: no closing event comes
    rig.frames(1);
    rig.walker().hideWeapon = false;
    rig.frames(2);
    // The list still holds only the opening event, so the scope's return below cannot depend on a
    // closing one. The unchanged three rounds show that the reload was dropped and not completed.
    EXPECT_EQ(rig.reloadingEvents, std::vector<bool>{true});
    EXPECT_EQ(rig.weapon().bulletsLeft, 3);
    EXPECT_TRUE(scope(rig).activeSelf());
    EXPECT_FALSE(weaponCamera(rig).activeSelf());
    EXPECT_TRUE(rig.player().zoomed);
}

TEST(ZoomSlider, TheExtensionListensOnlyWhileEnabled) {
    RigWorld rig(withHud());
    EXPECT_EQ(SliderController::onSliderValueChange.subscriberCount(), 1);  // the rifle in hand only
    WeaponBehaviourExtention& zoom = rig.zoom();
    zoom.setEnabled(false);
    EXPECT_EQ(SliderController::onSliderValueChange.subscriberCount(), 0);
    EXPECT_EQ(WeaponBehavior::onReloadingWeapon.subscriberCount(), 1);  // the fixture's own recorder
    // With nobody listening, the slider's event changes neither the zoom input nor the scope.
    rig.dragSliderTo(1.f);
    EXPECT_FALSE(rig.input().zooming_now);
    EXPECT_FALSE(scope(rig).activeSelf());
    zoom.setEnabled(true);
    EXPECT_EQ(SliderController::onSliderValueChange.subscriberCount(), 1);
    rig.dragSliderTo(0.5f);
    EXPECT_TRUE(rig.input().zooming_now);

    // Another rifle in hand: the first one's extension is off with its object.
    rig.weaponList().selectWeapon(2);
    // Still one and not two: the new rifle's extension has subscribed and the old one's has let
    // go. If both listened, one drag would be handled twice.
    EXPECT_EQ(SliderController::onSliderValueChange.subscriberCount(), 1);
    EXPECT_EQ(&rig.zoom(), rig.weaponList().currentWeaponObject()->getComponent<WeaponBehaviourExtention>());

    // Destroyed with the rig: nothing is left listening.
    rig.world().destroy(rig.object("PlayerRigMain"));
    rig.frames(1);
    // The count is kept by the class, so a subscription that outlived its component would still
    // show here after the rig is gone.
    EXPECT_EQ(SliderController::onSliderValueChange.subscriberCount(), 0);
}

}  // namespace
}  // namespace rigtest
