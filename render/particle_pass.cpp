// ParticlePass: the quad's corners come from gl_VertexID; each particle is one instance.
#include "render/particle_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/shader_sources.h"

namespace sl {

// Gathers the particles one camera can see into an instance array and draws them in a single call.
// The attribute layout is recorded once at start-up, and each draw only refills the buffer behind
// it. Blending and depth writes are put back after the draw for the passes that follow.
bool ParticlePass::initialize(bool gles, std::string* error) {
    if (!program_.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, gles, error)) return false;
    view_ = program_.uniform("uView");
    projection_ = program_.uniform("uProjection");
    fogColor_ = program_.uniform("uFogColor");
    fog_ = program_.uniform("uFog");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
    // A divisor of 1 advances the attribute once per instance, so the four strip vertices share
    // one particle's values.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

void ParticlePass::release() {
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &instanceBuffer_);
    }
    vertexArray_ = instanceBuffer_ = 0;
}

void ParticlePass::draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    // clear() keeps the capacity, so later draws rarely allocate.
    instances_.clear();
    for (const Particle& p : frame.particles) {
        if (!camera.visible(p.layer) || p.size <= 0.0f || p.color.a <= 0.0f) continue;
        if (!camera.sphereInFrustum(p.position, p.size)) continue;
        instances_.push_back({{p.position.x, p.position.y, p.position.z, p.size}, {p.color.r, p.color.g, p.color.b, p.color.a}});
    }
    if (instances_.empty()) return;
    stats.particles += static_cast<int>(instances_.size());
    program_.use();
    glUniformMatrix4fv(view_, 1, GL_FALSE, glm::value_ptr(camera.view));
    glUniformMatrix4fv(projection_, 1, GL_FALSE, glm::value_ptr(camera.projection));
    glUniform3fv(fogColor_, 1, glm::value_ptr(camera.fogColor));
    glUniform3fv(fog_, 1, glm::value_ptr(camera.fog));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Respecifying the whole store lets the driver hand out fresh memory instead of waiting for an
    // earlier camera's draw. The attribute pointers stay valid because the buffer's name is
    // unchanged.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

}  // namespace sl
