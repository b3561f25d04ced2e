// The rig's sights: the main camera's field of view, narrowed to the weapon's zoomFOV while the player is
// zoomed and back to defaultFov otherwise (approached at zoomSharpness per second of real time, so a zoom
// keeps its pace in slow motion), the weapon camera object (the view model's camera, hidden while looking
// through the scope), and the reloading flag the weapon sets and clears.
// Depends on: engine/core/component.h, engine/render_model/camera.h (the main camera's field of view).
//
// Document fields: "defaultFov" (60), "zoomSharpness" (18), "mainCamera" (a Camera's object),
// "weaponCameraObj" (object), "player" (the FPSPlayer), "weaponList" (the WeaponList).
#pragma once

#include "engine/core/component.h"

namespace sl {
class Camera;
}
class FPSPlayer;
class WeaponList;

class PlayerSights : public sl::Component {
    SL_COMPONENT(PlayerSights, sl::Component)
public:
    float defaultFov = 60.f;
    float zoomSharpness = 18.f;
    sl::Ref<sl::Camera> mainCamera;
    sl::ObjectRef weaponCameraObj;
    sl::Ref<FPSPlayer> player;
    sl::Ref<WeaponList> weaponList;

    bool reloading = false;

    // The field of view the main camera has now (also kept here for a rig without a camera).
    float fieldOfView() const { return fieldOfView_; }
    // The field of view the sights are heading for.
    float targetFieldOfView() const;

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    float fieldOfView_ = 60.f;
    bool initialised_ = false;
};
