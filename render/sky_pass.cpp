// SkyPass: a full-screen triangle at the far plane; each pixel's view direction picks its gradient colour.
#include "render/sky_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>
#include <glm/matrix.hpp>

#include "render/shader_sources.h"

namespace sl {

bool SkyPass::initialize(bool gles, std::string* error) {
    if (!program_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, gles, error)) return false;
    inverseViewProjection_ = program_.uniform("uInverseViewProjection");
    top_ = program_.uniform("uTop");
    horizon_ = program_.uniform("uHorizon");
    bottom_ = program_.uniform("uBottom");
    toLight_ = program_.uniform("uToLight");
    disc_ = program_.uniform("uDisc");
    discCos_ = program_.uniform("uDiscCos");
    haze_ = program_.uniform("uHaze");
    glGenVertexArrays(1, &emptyVertexArray_);
    return true;
}

void SkyPass::release() {
    if (emptyVertexArray_ != 0) glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
}

void SkyPass::draw(const SkyGradient& sky, const CameraPassContext& camera, RenderStats& stats) {
    glm::mat4 rotationOnly = camera.view;
    rotationOnly[3] = glm::vec4(0, 0, 0, 1);
    const glm::mat4 inverse = glm::inverse(camera.projection * rotationOnly);
    program_.use();
    glUniformMatrix4fv(inverseViewProjection_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(top_, 1, glm::value_ptr(sky.top));
    glUniform3fv(horizon_, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(bottom_, 1, glm::value_ptr(sky.bottom));
    glUniform3fv(toLight_, 1, glm::value_ptr(camera.toLight));
    glUniform3fv(disc_, 1, glm::value_ptr(sky.disc));
    const bool disc = sky.discDegrees > 0.0f && camera.lightColor != glm::vec3(0.0f);
    glUniform1f(discCos_, disc ? std::cos(glm::radians(std::min(sky.discDegrees, 30.0f))) : 2.0f);
    // Fog thick enough to matter lies on the horizon as haze, so distant buildings melt into the sky.
    glUniform4f(haze_, camera.fogColor.r, camera.fogColor.g, camera.fogColor.b, camera.fog.z > 0.0f ? 0.7f : 0.0f);
    // At the far plane behind whatever the opaque meshes drew: only the uncovered pixels pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

}  // namespace sl
