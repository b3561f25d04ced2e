// What every pass needs to know about the camera being drawn and the frame's light and fog.
// Internal to render/.
#pragma once

#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/gl.h"

namespace sl {

struct CameraPassContext {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;
    float focalPixels = 1.0f;  // pixels covered by one unit seen across at a distance of one unit
    std::array<glm::vec4, 6> frustumPlanes{};  // inward normals: dot(n, p) + w >= 0 inside

    // Lighting and fog, already in the form the shaders take.
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};
    glm::vec3 lightColor{0.0f};
    glm::vec3 ambient{0.0f};        // from the sky, on faces turned up
    glm::vec3 groundAmbient{0.0f};  // bounced off the ground, on faces turned down
    glm::vec3 fogColor{0.0f};
    glm::vec3 fog{0.0f};  // start, 1 / (end - start), enabled (0 or 1)
    float drawDistance = 1e9f;  // scenery beyond this is skipped (people never are)
    bool trilinearTextures = true;  // false: textures read from their nearest mip level only

    // The sun's shadow map (0: no shadows) and the matrix from world space into its texture and depth.
    GLuint shadowMap = 0;
    glm::mat4 shadowMatrix{1.0f};
    float shadowNormalOffset = 0.0f;  // metres along the normal before the look-up, against self-shadowing
    float shadowRadius = 0.0f;        // metres from the shadow box's centre to its sides

    // The point lights for this view: position and 1 / range, colour times intensity.
    static constexpr int kMaxPointLights = 8;
    int pointCount = 0;
    std::array<glm::vec4, kMaxPointLights> pointPositions{};
    std::array<glm::vec3, kMaxPointLights> pointColors{};

    bool visible(uint8_t layer) const { return layer < 32 && (cullingMask & (1u << layer)) != 0; }
    bool sphereInFrustum(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& plane : frustumPlanes) {
            if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) return false;
        }
        return true;
    }
};

}  // namespace sl
