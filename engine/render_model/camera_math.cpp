// Camera maths: left-handed view and projection, and world/screen conversions.
#include "engine/render_model/camera_math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sl {

PixelRect cameraPixelRect(const CameraView& camera, ScreenSize screen) {
    const ViewportRect& vp = camera.viewport;
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    // The viewport is measured from the bottom but the result from the top, so the top edge is
    // what remains above the rectangle. A lower half (y 0, height 0.5) on 720 pixels starts at row
    // 360.
    return {vp.x * w, (1.0f - vp.y - vp.height) * h, vp.width * w, vp.height * h};
}

glm::mat4 cameraWorldMatrix(const CameraView& camera) {
    return glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
}

glm::mat4 cameraViewMatrix(const CameraView& camera) {
    // The inverse of a rotation then translation: rotate back by the conjugate, then undo the position.
    const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(camera.rotation));
    // The right-hand factor acts on a point first: the camera's position is subtracted, then the
    // difference is turned into the camera's axes.
    return inverseRotation * glm::translate(glm::mat4(1.0f), -camera.position);
}

glm::mat4 cameraProjectionMatrix(const CameraView& camera, float aspect) {
    // These limits keep the matrix finite. The angle stays short of 180 degrees, where the tangent
    // of its half blows up, and the near plane stays above zero. The far plane stays beyond the
    // near one, since their difference is a divisor: near 0.3 with far 0 gives far 0.3003.
    const float fov = glm::radians(std::clamp(camera.verticalFovDegrees, 0.01f, 179.0f));
    const float nearPlane = std::max(camera.nearPlane, 1e-4f);
    const float farPlane = std::max(camera.farPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(fov, std::max(aspect, 1e-4f), nearPlane, farPlane);
}

static float viewportAspect(const CameraView& camera, ScreenSize screen) {
    const PixelRect rect = cameraPixelRect(camera, screen);
    // A viewport of no height has no ratio, so it counts as square.
    return rect.height > 0.0f ? rect.width / rect.height : 1.0f;
}

glm::mat4 cameraViewProjection(const CameraView& camera, ScreenSize screen) {
    return cameraProjectionMatrix(camera, viewportAspect(camera, screen)) * cameraViewMatrix(camera);
}

std::optional<ScreenPoint> worldToScreen(const CameraView& camera, ScreenSize screen, const glm::vec3& world) {
    const glm::vec4 view = cameraViewMatrix(camera) * glm::vec4(world, 1.0f);
    // In this projection clip.w equals view.z, so the test must come before the divide: zero would
    // divide by zero, and a negative depth would mirror the point onto the screen.
    if (view.z <= 0.0f) return std::nullopt;
    const glm::vec4 clip = cameraProjectionMatrix(camera, viewportAspect(camera, screen)) * view;
    const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    const PixelRect rect = cameraPixelRect(camera, screen);
    // NDC runs from -1 to 1 with Y up, pixels run down. On a full 1280 by 720 rectangle, NDC (0.5,
    // 0.5) lands at (960, 180).
    const glm::vec2 pixel{rect.x + (ndc.x * 0.5f + 0.5f) * rect.width,
                          rect.y + (0.5f - ndc.y * 0.5f) * rect.height};
    return ScreenPoint{pixel, view.z};
}

// The view-space direction (z = 1) under a pixel.
static glm::vec3 viewDirectionAt(const CameraView& camera, ScreenSize screen, const glm::vec2& pixel) {
    const PixelRect rect = cameraPixelRect(camera, screen);
    // Inverts the pixel mapping of worldToScreen. A rectangle without width or height gives 0, its
    // centre, instead of a division by zero.
    const float ndcX = rect.width > 0.0f ? ((pixel.x - rect.x) / rect.width) * 2.0f - 1.0f : 0.0f;
    const float ndcY = rect.height > 0.0f ? 1.0f - ((pixel.y - rect.y) / rect.height) * 2.0f : 0.0f;
    const float tanHalf = std::tan(glm::radians(camera.verticalFovDegrees) * 0.5f);
    // At 90 degrees tanHalf is 1, so the top right corner of a 16:9 viewport gives about (1.78, 1,
    // 1).
    return {ndcX * tanHalf * viewportAspect(camera, screen), ndcY * tanHalf, 1.0f};
}

glm::vec3 screenToWorld(const CameraView& camera, ScreenSize screen, const glm::vec2& pixel, float distance) {
    // Since the direction has z = 1, scaling it makes `distance` a depth along the forward axis,
    // not a length along the slanted ray. That matches ScreenPoint's distance.
    const glm::vec3 view = viewDirectionAt(camera, screen, pixel) * distance;
    return camera.position + camera.rotation * view;
}

ViewRay screenPointToRay(const CameraView& camera, ScreenSize screen, const glm::vec2& pixel) {
    const glm::vec3 direction = glm::normalize(camera.rotation * viewDirectionAt(camera, screen, pixel));
    return {camera.position, direction};
}

}  // namespace sl
