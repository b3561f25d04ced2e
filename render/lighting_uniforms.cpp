// LightingUniforms: one place that knows the shared lighting uniforms' names.
#include "render/lighting_uniforms.h"

#include <glm/gtc/type_ptr.hpp>

namespace sl {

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
    glUniformMatrix4fv(shadowMatrix_, 1, GL_FALSE, glm::value_ptr(camera.shadowMatrix));
    glUniform1f(shadowNormalOffset_, camera.shadowNormalOffset);
    glUniform1i(shadowMap_, shadowUnit);
    glActiveTexture(GL_TEXTURE0 + shadowUnit);
    // An unshadowed view still has a depth texture bound to the shadow sampler's unit (none: unit left empty,
    // which the shader never samples when uShadowed is 0).
    glBindTexture(GL_TEXTURE_2D, camera.shadowMap);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(pointCount_, camera.pointCount);
    if (camera.pointCount > 0) {
        glUniform4fv(pointPositions_, camera.pointCount, glm::value_ptr(camera.pointPositions[0]));
        glUniform3fv(pointColors_, camera.pointCount, glm::value_ptr(camera.pointColors[0]));
    }
}

}  // namespace sl
