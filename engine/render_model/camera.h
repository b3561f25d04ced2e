// A camera on an object: it looks down its object's +Z axis from the object's position.
// Depends on: engine/core component, render_frame.h (CameraView), camera_math.h, render_scene.h.
//
// Document fields: "fieldOfView" (vertical, degrees), "nearClipPlane", "farClipPlane", "depth" (cameras draw
// in increasing depth: a weapon camera with a higher depth draws over the main one), "cullingMask" (bit n
// set draws layer n; -1 draws all), "clearFlags" ("sky", "solidColor", "depth", "nothing"),
// "backgroundColor", "rect" ([x, y, width, height] of the screen, 0..1 from the bottom-left).
// A disabled camera, or one on an inactive object, draws nothing.
//
// Screen points here are in pixels with the origin at the BOTTOM-LEFT and Y up, like the UI's pointer
// positions; z is the distance along the camera's forward axis.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class Camera : public Component {
    SL_COMPONENT(Camera, Component)

public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int cullingMask = -1;
    CameraClear clearFlags = CameraClear::Sky;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* main(World& world);

    // This camera's view as the renderer takes it, from its object's current world pose.
    CameraView view() const;
    ScreenSize screenSize() const;

    // World point to screen pixels (bottom-left origin) and distance ahead; z <= 0 is behind the camera.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // Screen pixels (bottom-left origin) and a distance ahead (z) to the world point there.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    // The ray from the camera through a screen pixel (bottom-left origin).
    ViewRay screenPointToRay(const glm::vec2& screen) const;

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
