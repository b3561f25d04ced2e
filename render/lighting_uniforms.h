// The uniforms every lit scene shader shares (sun, hemisphere ambient, shadow map, point lights, fog),
// looked up once per program and set from a camera's pass context. Internal to render/.
#pragma once

#include <cstdint>

#include "render/camera_pass_context.h"
#include "render/shader_program.h"

namespace sl {

// The texture unit the sun's shadow map is bound to in every lit program (their own textures use unit 0).
constexpr int kShadowUnit = 3;

class LightingUniforms {
public:
    void locate(const ShaderProgram& program);
    // Binds the shadow map to texture unit `shadowUnit`; the caller's own textures use other units.
    // Every one of the camera's point lights included.
    void apply(const CameraPassContext& camera, int shadowUnit) const;
    // Only the camera's point lights whose bit is set in `mask` (bit k: the k-th), in their order.
    void setPointLights(const CameraPassContext& camera, uint32_t mask) const;

private:
    GLint toLight_ = -1, lightColor_ = -1, ambient_ = -1, groundAmbient_ = -1, cameraPosition_ = -1, fogColor_ = -1,
          fog_ = -1, shadowed_ = -1, shadowMap_ = -1, shadowMatrix_ = -1, shadowNormalOffset_ = -1, pointCount_ = -1,
          pointPositions_ = -1, pointColors_ = -1;
};

}  // namespace sl
