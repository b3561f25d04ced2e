// Camera maths shared by the renderer and the engine: view and projection matrices for a CameraView, and the
// conversions between world points and screen pixels (origin top-left, Y down, like pointer positions).
// Depends on: glm. The projection is left-handed (view space looks down +Z) with depth mapped to -1..1.
#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render_model/render_frame.h"

namespace sl {

struct ScreenSize {
    int width = 1280;
    int height = 720;
};

// The camera's rectangle on the screen in pixels, origin top-left.
PixelRect cameraPixelRect(const CameraView& camera, ScreenSize screen);
glm::mat4 cameraWorldMatrix(const CameraView& camera);
glm::mat4 cameraViewMatrix(const CameraView& camera);
glm::mat4 cameraProjectionMatrix(const CameraView& camera, float aspect);
// Projection times view, with the aspect of the camera's viewport on this screen.
glm::mat4 cameraViewProjection(const CameraView& camera, ScreenSize screen);

struct ScreenPoint {
    glm::vec2 pixel;  // top-left origin
    float distance;   // along the camera's forward axis
};

// Where a world point lands on the screen; empty when it is behind the camera (or on its plane).
std::optional<ScreenPoint> worldToScreen(const CameraView& camera, ScreenSize screen, const glm::vec3& world);
// The world point at `distance` along the forward axis under the pixel `pixel`.
glm::vec3 screenToWorld(const CameraView& camera, ScreenSize screen, const glm::vec2& pixel, float distance);

struct ViewRay {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};
// The ray from the camera's position through a pixel.
ViewRay screenPointToRay(const CameraView& camera, ScreenSize screen, const glm::vec2& pixel);

}  // namespace sl
