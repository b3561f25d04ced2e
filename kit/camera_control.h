// On the main camera: where the rig's parts find each other (the player object and the weapons root)
// and the camera's own state that the weapon respects (a camera move in progress blocks shots).
// Depends on: engine/core/component.h.
//
// Document fields: "playerObj", "weaponObj" (object paths).
#pragma once

#include "engine/core/component.h"

class CameraControl : public sl::Component {
    SL_COMPONENT(CameraControl, sl::Component)
public:
    sl::ObjectRef playerObj;
    sl::ObjectRef weaponObj;
    bool rotating = false;           // the camera is being turned by a scripted move
    bool thirdPersonActive = false;  // the rig looks from behind the player (not used by this game)

    // The camera-control component of the main camera (the active object tagged "MainCamera"), or none.
    static CameraControl* ofMainCamera(sl::World& world);
};
