// fitShadowView: where the sun's shadow box goes for a camera.
#include "render/shadow_view.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

namespace sl {

ShadowView fitShadowView(const glm::vec3& cameraPosition, const glm::vec3& cameraForward, float fovDegrees,
                         const glm::vec3& toLight, float radius, int mapSize) {
    ShadowView view;
    view.radius = radius;
    // The visible width at distance D is 2 D tan(fov / 2): the box sits where that width fills it, never
    // nearer than its own radius (so the ground at the camera's feet is covered unzoomed).
    const float halfTan = std::tan(glm::radians(std::clamp(fovDegrees, 1.0f, 120.0f)) * 0.5f);
    const float ahead = std::clamp(radius * 0.5f / halfTan, radius * 0.8f, 400.0f);
    glm::vec3 forward = cameraForward;
    if (glm::length(forward) < 1e-4f) forward = {0, 0, 1};
    glm::vec3 focus = cameraPosition + glm::normalize(forward) * ahead;

    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // A right-handed look-at matrix works for an orthographic depth map: only the box's size and depth
    // range matter, and the texture matrix below undoes whatever handedness it has.
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), -toLight, up);
    // Snap the focus to a grid of whole texels in the light's plane (and along the light), a few metres a
    // cell: the texels stay where they are in the world, so the shadows' edges do not crawl, and the box
    // (and with it the cached map of the still casters) stays put while the camera turns a little. The box
    // is then off the view's centre by at most half a cell, a small part of its radius.
    const float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
    const float cell = texel * static_cast<float>(kShadowSnapTexels);
    glm::vec3 inLight = glm::vec3(lightView * glm::vec4(focus, 1.0f));
    inLight = glm::round(inLight / cell) * cell;
    focus = glm::vec3(glm::inverse(lightView) * glm::vec4(inLight, 1.0f));
    view.focus = focus;

    const float depth = radius * 4.0f + 200.0f;  // room for buildings and towers behind the box along the light
    lightView = glm::lookAt(focus + toLight * (depth * 0.5f), focus, up);
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth);
    view.viewProjection = projection * lightView;
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    view.textureMatrix = bias * view.viewProjection;
    return view;
}

}  // namespace sl
