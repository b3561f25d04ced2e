// Camera: registration with the world's render scene and the screen conversions.
#include "engine/render_model/camera.h"

#include "engine/core/world.h"
#include "engine/render_model/render_field_traits.h"
#include "engine/render_model/render_scene.h"

namespace sl {

SL_DEFINE_COMPONENT(Camera, Component) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("rect", &Camera::rect);
}

void Camera::onEnabled() { world().system<RenderScene>().add(*this); }

void Camera::onDisabled() {
    // The lookup may find no render scene, in which case there is no list to leave.
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

Camera* Camera::main(World& world) {
    RenderScene* scene = world.findSystem<RenderScene>();
    if (!scene) return nullptr;
    // Order matters: with several cameras tagged alike, the one earliest in the scene's list wins.
    for (Camera* camera : scene->cameras()) {
        if (camera->gameObject().compareTag("MainCamera")) return camera;
    }
    return nullptr;
}

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.verticalFovDegrees = fieldOfView;
    v.nearPlane = nearClipPlane;
    v.farPlane = farClipPlane;
    v.depth = depth;
    v.clear = clearFlags;
    v.backgroundColor = backgroundColor;
    // The cast keeps the bits, so the default -1 becomes a mask with all 32 bits set.
    v.cullingMask = static_cast<uint32_t>(cullingMask);
    v.viewport = {rect.x, rect.y, rect.z, rect.w};
    return v;
}

ScreenSize Camera::screenSize() const {
    if (RenderScene* scene = world().findSystem<RenderScene>()) return scene->screenSize();
    // With no render scene the caller gets ScreenSize's defaults, 1280 by 720, so the conversions
    // below still have a usable height.
    return {};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const ScreenSize screen = screenSize();
    const CameraView v = view();
    // The conjugate undoes the camera's rotation, so local.z is the signed distance ahead. It is
    // tested before projecting, and a point behind returns that non-positive z with x and y
    // zeroed.
    const glm::vec3 local = glm::conjugate(v.rotation) * (world - v.position);
    if (local.z <= 0.0f) return {0.0f, 0.0f, local.z};
    const auto point = sl::worldToScreen(v, screen, world);
    // worldToScreen repeats the depth test through matrices, and rounding can differ very close to
    // the camera's plane, so its empty result is handled as well.
    if (!point) return {0.0f, 0.0f, local.z};
    // Flips from the top-left origin of camera_math to this class's bottom-left one: on a
    // 720-pixel-high screen, y 100 becomes 620.
    return {point->pixel.x, static_cast<float>(screen.height) - point->pixel.y, point->distance};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const ScreenSize size = screenSize();
    // The same flip in reverse, so a point from worldToScreenPoint can be passed straight back in,
    // its z serving as the distance.
    return sl::screenToWorld(view(), size, {screen.x, static_cast<float>(size.height) - screen.y}, screen.z);
}

ViewRay Camera::screenPointToRay(const glm::vec2& screen) const {
    const ScreenSize size = screenSize();
    return sl::screenPointToRay(view(), size, {screen.x, static_cast<float>(size.height) - screen.y});
}

}  // namespace sl
