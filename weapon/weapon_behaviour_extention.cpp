/*
 * Turns slider values into a zoom field of view, a breathing animation and a switch between scope
 * overlay and weapon camera. Binding looks up the weapon, then the player, then the sights, and
 * fixes the two numbers the slider handler scales by. Slider events set isZoom, while reload
 * events only hide or restore the picture. The late update compares the state last applied with
 * the state wanted now and corrects any difference.
 */
#include "weapon/weapon_behaviour_extention.h"

#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "kit/fps_player.h"
#include "kit/player_sights.h"
#include "weapon/input_control.h"
#include "weapon/slider_controller.h"
#include "weapon/touch_script_navy.h"
#include "weapon/weapon_behavior.h"

SL_DEFINE_COMPONENT(WeaponBehaviourExtention, sl::Component) {
    t.field("zoomFOVUPGArr", &WeaponBehaviourExtention::zoomFOVUPGArr);
    t.field("zoomScopeImage", &WeaponBehaviourExtention::zoomScopeImage);
    t.field("touchScriptNavy", &WeaponBehaviourExtention::touchScriptNavy);
    t.method("SliderController_onSliderValueChange", &WeaponBehaviourExtention::SliderController_onSliderValueChange);
}

namespace {
// Returns null when the rig, its first child or the child's Animation is missing, so callers test
// one pointer.
sl::Animation* breathAnimation(const TouchScriptNavy* navy) {
    if (!navy) return nullptr;
    sl::Transform* first = navy->transform().child(0);
    return first ? first->gameObject().getComponent<sl::Animation>() : nullptr;
}
}  // namespace

// Without a WeaponBehavior it returns with bound_ still false, so the next enable or slider event
// tries again.
void WeaponBehaviourExtention::bind() {
    weaponBehaviorComponent = getComponent<WeaponBehavior>();
    WeaponBehavior* weapon = weaponBehaviorComponent.get();
    if (!weapon) return;
    weapon->bindRig();
    fpsPlayer = weapon->playerObj;
    fpsPlayerScript = fpsPlayer ? fpsPlayer->getComponent<FPSPlayer>() : nullptr;
    // sights() reads through fpsPlayerScript, so the player must be stored before this call.
    const PlayerSights* s = sights();
    defaultZoom = (s ? s->defaultFov : 60.f) - 15.f;
    weapon->zoomFOV = defaultZoom;
    // With a default of 60 and a first entry of 20, defaultZoom is 45 and zoomDiff 25. An empty
    // array gives 0, and the slider then leaves the field of view at defaultZoom.
    zoomDiff = zoomFOVUPGArr.empty() ? 0.f : weapon->zoomFOV - zoomFOVUPGArr[0];
    bound_ = true;
}

void WeaponBehaviourExtention::onEnabled() {
    if (!bound_) bind();
    SliderController::onSliderValueChange.subscribe(this, &WeaponBehaviourExtention::SliderController_onSliderValueChange);
    WeaponBehavior::onReloadingWeapon.subscribe(this, &WeaponBehaviourExtention::WeaponBehavior_onReloadingWeapon);
}

void WeaponBehaviourExtention::onDisabled() {
    SliderController::onSliderValueChange.unsubscribe(this, &WeaponBehaviourExtention::SliderController_onSliderValueChange);
    WeaponBehavior::onReloadingWeapon.unsubscribe(this, &WeaponBehaviourExtention::WeaponBehavior_onReloadingWeapon);
}

PlayerSights* WeaponBehaviourExtention::sights() const {
    const FPSPlayer* player = fpsPlayerScript.get();
    return player ? player->sights.get() : nullptr;
}

InputControl* WeaponBehaviourExtention::input() const {
    const WeaponBehavior* weapon = weaponBehaviorComponent.get();
    return weapon ? weapon->InputComponent.get() : nullptr;
}

bool WeaponBehaviourExtention::scopeShown() const {
    const sl::GameObject* scope = zoomScopeImage.get();
    return scope && scope->activeSelf();
}

void WeaponBehaviourExtention::showScope(bool scope) {
    // Recorded even when there is no overlay; otherwise the late update would see a difference and
    // call again every frame.
    scopeApplied_ = scope;
    sl::GameObject* overlay = zoomScopeImage.get();
    if (!overlay) return;  // without an overlay neither it nor the weapon camera is switched
    overlay->setActive(scope);
    const PlayerSights* s = sights();
    if (sl::GameObject* weaponCamera = s ? s->weaponCameraObj.get() : nullptr) weaponCamera->setActive(!scope);
}

void WeaponBehaviourExtention::SliderController_onSliderValueChange(float value) {
    if (!bound_) bind();
    WeaponBehavior* weapon = weaponBehaviorComponent.get();
    InputControl* in = input();
    if (value > 0.f) {
        // Only the change from off to on starts the animation, so dragging the slider further does
        // not restart it.
        if (!isZoom) {
            isZoom = true;
            if (sl::Animation* breath = breathAnimation(touchScriptNavy.get()); breath && breath->exists("BreathEffect"))
                breath->play("BreathEffect");
        }
        if (in) in->zooming_now = true;
        // Continuing the 45 and 25 example, a value of 0.5 gives 32.5 and a value of 1 gives 20.
        if (weapon) weapon->zoomFOV = defaultZoom - zoomDiff * value;
        if (TouchScriptNavy* navy = touchScriptNavy.get()) navy->updateTouchDragWithSlider(value);
    } else {
        if (isZoom) {
            isZoom = false;
            if (sl::Animation* breath = breathAnimation(touchScriptNavy.get())) breath->stop("BreathEffect");
        }
        if (in) in->zooming_now = false;
    }
    const PlayerSights* s = sights();
    showScope(isZoom && !(s && s->reloading));
}

void WeaponBehaviourExtention::WeaponBehavior_onReloadingWeapon(bool startOrEnd) {
    if (startOrEnd) {
        showScope(false);  // the rifle is seen reloading
    } else {
        const InputControl* in = input();
        // If the slider went back to 0 during the reload, isZoom is false and the scope stays
        // hidden.
        if (in && in->zooming_now && isZoom) showScope(true);
    }
}

void WeaponBehaviourExtention::onLateUpdate() {
    // A reload cut short (a sprint, a hidden weapon) ends without its closing event: the scope follows the
    // reloading flag here, changing only when it should, so nothing else's weapon-camera state is touched.
    const PlayerSights* s = sights();
    // Must match the condition in the slider handler, or the two would undo each other. A slider
    // raised during a reload gives false here until the reloading flag clears, and then the scope
    // appears.
    const bool wanted = isZoom && !(s && s->reloading);
    if (wanted != scopeApplied_) showScope(wanted);
}
