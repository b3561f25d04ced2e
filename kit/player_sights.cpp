/*
 * Eases one stored field of view toward a target and writes it to the main camera. Each late
 * update picks the target from the player's zoom flag and the weapon in hand, moves the stored
 * value, then copies it to the camera if there is one.
 */
#include "kit/player_sights.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "kit/fps_player.h"
#include "kit/rig_weapon.h"
#include "kit/weapon_list.h"

SL_DEFINE_COMPONENT(PlayerSights, sl::Component) {
    t.field("defaultFov", &PlayerSights::defaultFov);
    t.field("zoomSharpness", &PlayerSights::zoomSharpness);
    t.field("mainCamera", &PlayerSights::mainCamera);
    t.field("weaponCameraObj", &PlayerSights::weaponCameraObj);
    t.field("player", &PlayerSights::player);
    t.field("weaponList", &PlayerSights::weaponList);
}

void PlayerSights::onEnabled() {
    // Seeded once only, so enabling the component again continues from the current value.
    if (!initialised_) {
        fieldOfView_ = defaultFov;
        initialised_ = true;
    }
}

float PlayerSights::targetFieldOfView() const {
    const FPSPlayer* p = player.get();
    const WeaponList* list = weaponList.get();
    const RigWeapon* weapon = list ? list->currentWeaponComponent() : nullptr;
    if (p && p->zoomed && weapon && weapon->canZoom) return weapon->zoomFOV;
    return defaultFov;
}

void PlayerSights::onLateUpdate() {
    const float target = targetFieldOfView();
    const float dt = static_cast<float>(world().clock().unscaledDeltaTime());
    if (zoomSharpness <= 0.f) {
        fieldOfView_ = target;  // no easing asked for: follow at once
    } else {
        // The exponential makes the pace independent of frame rate: at sharpness 18 and dt 1/60
        // the step is 1 - e^-0.3, about 26% of the gap, so 60 heading for 55 becomes about 58.7.
        fieldOfView_ += (target - fieldOfView_) * (1.f - std::exp(-zoomSharpness * dt));
        if (std::fabs(target - fieldOfView_) < 0.01f) fieldOfView_ = target;
    }
    if (sl::Camera* camera = mainCamera.get()) camera->fieldOfView = fieldOfView_;
}
