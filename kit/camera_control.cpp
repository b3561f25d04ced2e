/*
 * Finds the rig's CameraControl through the camera's tag, searching anew on each call.
 */
#include "kit/camera_control.h"

#include "engine/core/world.h"

SL_DEFINE_COMPONENT(CameraControl, sl::Component) {
    t.field("playerObj", &CameraControl::playerObj);
    t.field("weaponObj", &CameraControl::weaponObj);
}

// Null also when the tagged camera carries no CameraControl.
CameraControl* CameraControl::ofMainCamera(sl::World& world) {
    sl::GameObject* camera = world.findWithTag("MainCamera");
    return camera ? camera->getComponent<CameraControl>() : nullptr;
}
