// LightingUniforms: one place that knows the shared lighting uniforms' names.
#include "render/lighting_uniforms.h"

#include <array>

#include <glm/gtc/type_ptr.hpp>

namespace sl {

// Looks up the lighting uniforms of one linked program and later fills them from a camera's
// context. locate() must run first for that program, and the program must be in use when apply()
// or setPointLights() is called, since glUniform calls write to the current one. A uniform that
// the program lacks has location -1, which GL ignores, so the same code serves shader variants
// that leave parts out. apply() sends all the camera's point lights; setPointLights() can then
// narrow them for a single draw.
void LightingUniforms::locate(const ShaderProgram& program) {
    toLight_ = program.uniform("uToLight");
    lightColor_ = program.uniform("uLightColor");
    ambient_ = program.uniform("uAmbient");
    groundAmbient_ = program.uniform("uGroundAmbient");
    cameraPosition_ = program.uniform("uCameraPosition");
    fogColor_ = program.uniform("uFogColor");
    fog_ = program.uniform("uFog");
    shadowed_ = program.uniform("uShadowed");
    shadowMap_ = program.uniform("uShadowMap");
    shadowMatrix_ = program.uniform("uShadowMatrix");
    shadowNormalOffset_ = program.uniform("uShadowNormalOffset");
    pointCount_ = program.uniform("uPointCount");
    pointPositions_ = program.uniform("uPointPosition");
    pointColors_ = program.uniform("uPointColor");
}

void LightingUniforms::apply(const CameraPassContext& camera, int shadowUnit) const {
    glUniform3fv(toLight_, 1, glm::value_ptr(camera.toLight));
    glUniform3fv(lightColor_, 1, glm::value_ptr(camera.lightColor));
    glUniform3fv(ambient_, 1, glm::value_ptr(camera.ambient));
    glUniform3fv(groundAmbient_, 1, glm::value_ptr(camera.groundAmbient));
    glUniform3fv(cameraPosition_, 1, glm::value_ptr(camera.position));
    glUniform3fv(fogColor_, 1, glm::value_ptr(camera.fogColor));
    glUniform3fv(fog_, 1, glm::value_ptr(camera.fog));
    glUniform1i(shadowed_, camera.shadowMap != 0 ? 1 : 0);
    // GL_FALSE because glm already stores matrices column by column, as GL expects.
    glUniformMatrix4fv(shadowMatrix_, 1, GL_FALSE, glm::value_ptr(camera.shadowMatrix));
    glUniform1f(shadowNormalOffset_, camera.shadowNormalOffset);
    glUniform1i(shadowMap_, shadowUnit);
    glActiveTexture(GL_TEXTURE0 + shadowUnit);
    // An unshadowed view still has a depth texture bound to the shadow sampler's unit (none: unit left empty,
    // which the shader never samples when uShadowed is 0).
    glBindTexture(GL_TEXTURE_2D, camera.shadowMap);
    // Back to unit 0, so that later texture binds by the caller do not replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(pointCount_, camera.pointCount);
    // With no lights the arrays keep their old contents; the count of 0 is what tells the shader
    // to skip them.
    if (camera.pointCount > 0) {
        glUniform4fv(pointPositions_, camera.pointCount, glm::value_ptr(camera.pointPositions[0]));
        glUniform3fv(pointColors_, camera.pointCount, glm::value_ptr(camera.pointColors[0]));
    }
}

// Packs the chosen lights to the front of the arrays, since the shader is given just a count. With
// three lights and mask 0b101, lights 0 and 2 land in slots 0 and 1 and the count is 2. The values
// stay in the program until set again, so a draw with another mask needs its own call.
void LightingUniforms::setPointLights(const CameraPassContext& camera, uint32_t mask) const {
    std::array<glm::vec4, CameraPassContext::kMaxPointLights> positions{};
    std::array<glm::vec3, CameraPassContext::kMaxPointLights> colors{};
    int count = 0;
    for (int k = 0; k < camera.pointCount; ++k) {
        // Bit k refers to the camera's own light order, so the mask must have been worked out from
        // this same camera.
        if ((mask & (1u << k)) == 0) continue;
        positions[static_cast<size_t>(count)] = camera.pointPositions[static_cast<size_t>(k)];
        colors[static_cast<size_t>(count)] = camera.pointColors[static_cast<size_t>(k)];
        ++count;
    }
    glUniform1i(pointCount_, count);
    if (count > 0) {
        glUniform4fv(pointPositions_, count, glm::value_ptr(positions[0]));
        glUniform3fv(pointColors_, count, glm::value_ptr(colors[0]));
    }
}

}  // namespace sl
