// The sun's view for one camera's shadow map: an orthographic box along the light, centred on the part of
// the world the camera looks at, snapped to a grid of whole texels so the shadows' edges do not crawl as it
// turns and the box stays put through small turns.
// Internal to render/; plain maths, no GL.
#pragma once

#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace sl {

struct ShadowView {
    glm::mat4 viewProjection{1.0f};  // world to the map's clip space
    glm::mat4 textureMatrix{1.0f};   // world to the map's texture coordinates and depth (0..1)
    glm::vec3 focus{0.0f};
    float radius = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float minCasterRadius = 0.0f;  // metres: rigid scenery with a smaller bounding sphere casts no shadow

    bool visible(uint8_t layer) const { return layer < 32 && (cullingMask & (1u << layer)) != 0; }
    bool largeEnoughToCast(float boundingRadius) const { return boundingRadius >= minCasterRadius; }
    // Whether a bounding sphere can throw a shadow into the box (tall things outside it still can).
    bool reaches(const glm::vec3& centre, float boundingRadius) const {
        const glm::vec3 d = centre - focus;
        return d.x * d.x + d.z * d.z <= (radius * 1.5f + boundingRadius) * (radius * 1.5f + boundingRadius);
    }
};

// Texels of the map per cell of the grid the box's centre is snapped to.
constexpr int kShadowSnapTexels = 48;

// `toLight` points at the sun (unit length); `fovDegrees` is the camera's vertical field of view: a narrow
// scope's box lies farther ahead, around what it is aimed at.
ShadowView fitShadowView(const glm::vec3& cameraPosition, const glm::vec3& cameraForward, float fovDegrees,
                         const glm::vec3& toLight, float radius, int mapSize);

}  // namespace sl
